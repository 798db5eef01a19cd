#pragma once

#include "engine/core/XMLLoader.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/presentation/SceneFixture.h"
#include "tests/support/TestEnvironment.h"

#include <string>

namespace testsupport {

/// Places a new item of `object` at `cell` in `state` on the map (visual, no fade).
inline IntrusivePtr<MapItem> Place(Map& map, const IntrusivePtr<MapObject>& object, CellPoint cell, int state = 0)
{
    IntrusivePtr<MapItem> item = MakeIntrusive<MapItem>(cell, object);
    EXPECT_TRUE(item->SetState(state, 0));
    map.PlaceItem(item, 0);
    return item;
}

/// Map tests run on the scene fixture's stepped clock (map items build scene nodes) with a fresh
/// prototype repository reading the fixture folder beside the tests.
class MapFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        MapPrototypeRepository::DestroyInstance();
        // The fixture folder is named by its absolute path, not as a resource under data/.
        platform::AddAbsoluteFolder(SourceDir());
        platform::AddAbsoluteFolder(TestFolder());
        MapPrototypeRepository::Instance().SetFolder(SourceDir() + "/tests/game/model/map/fixtures/prototype");
    }

    void TearDown() override
    {
        MapPrototypeRepository::DestroyInstance();
        NodeManager::DestroyInstance();
        SceneFixture::TearDown();
    }

    static MapPrototypeRepository& Repository() { return MapPrototypeRepository::Instance(); }

    /// A fixture node file beside the tests, by its absolute path.
    static std::string FixtureNode(const std::string& name)
    {
        return SourceDir() + "/tests/game/model/map/fixtures/object/" + name + ".xml";
    }

    /// The root element of an XML text, written to the test's folder and read back as the game reads
    /// its files; null when it does not parse.
    static IntrusivePtr<XMLElement> ParseXml(const std::string& text)
    {
        const std::string path = TestFolder() + "/element.xml";
        if (!WriteTextFile(path, text))
            return nullptr;
        IntrusivePtr<XMLElement> root = MakeIntrusive<XMLLoader>(path)->Execute(true, false, 0);
        if (!root || root->GetChildren().empty())
            return nullptr;
        return root->GetChildren().front().element;
    }
};

} // namespace testsupport
