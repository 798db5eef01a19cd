#pragma once

#include "game/model/map/MapPrototypeRepository.h"
#include "tests/engine/presentation/SceneFixture.h"
#include "tests/support/TestEnvironment.h"

#include <string>

namespace testsupport {

/// Map tests run on the scene fixture's stepped clock (map items build scene nodes) with a fresh
/// prototype repository reading the fixture folder beside the tests.
class MapFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        MapPrototypeRepository::DestroyInstance();
        MapPrototypeRepository::Instance().SetFolder(SourceDir() + "/tests/game/model/map/fixtures/prototype");
    }

    void TearDown() override
    {
        MapPrototypeRepository::DestroyInstance();
        SceneFixture::TearDown();
    }

    static MapPrototypeRepository& Repository() { return MapPrototypeRepository::Instance(); }
};

} // namespace testsupport
