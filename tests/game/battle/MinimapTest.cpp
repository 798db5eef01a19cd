#include "game/battle/Minimap.h"

#include "engine/core/Matrix.h"
#include "engine/core/Rng.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/resources/HgeRef.h"
#include "engine/presentation/scene/DynamicTexture.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/TextureRef.h"
#include "game/model/map/LevelGenerator.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/map/MapSetting.h"
#include "tests/engine/presentation/SceneFixture.h"
#include "tests/game/model/map/MapFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using testsupport::MakeNode;
using testsupport::Place;

/// One cell of a hand-made map object: its offset, obstacle value and height (state 0).
struct ElementSpec
{
    CellPoint offset;
    int obstacle = 0;
    int16_t height = 0;
};

/// A map object of the given type whose elements each show a node of their own.
IntrusivePtr<MapObject> MakeObject(int type, const std::vector<ElementSpec>& elements)
{
    IntrusivePtr<MapObject> object = MakeIntrusive<MapObject>();
    object->SetName("object");
    object->SetType(type);
    for (const ElementSpec& spec : elements)
    {
        IntrusivePtr<MapElement> element = MakeIntrusive<MapElement>();
        element->SetPosition(spec.offset.x, spec.offset.y);
        MapElementState state;
        state.obstacleType = spec.obstacle;
        state.height = spec.height;
        state.node = MakeNode();
        // Doors and containers have more states; the same look serves for all of them.
        const int states = type == MapObject::kTypeDoor ? 2 : type == MapObject::kTypeContainer ? 3 : 1;
        for (int i = 0; i < states; ++i)
            element->AddState(state);
        EXPECT_TRUE(object->AddElement(element));
    }
    return object;
}

/// The picture's pixels as the graphics library holds them after the painting ended.
std::vector<uint32_t> ReadBack(const DynamicTexture& texture)
{
    HgeRef hge;
    const int count = texture.GetTextureWidth() * texture.GetTextureHeight();
    const uint32_t* data = hge->Texture_Lock(texture.GetTexture(), true);
    std::vector<uint32_t> pixels(data, data + count);
    hge->Texture_Unlock(texture.GetTexture());
    return pixels;
}

uint32_t PixelAt(const std::vector<uint32_t>& pixels, const DynamicTexture& texture, int x, int y)
{
    return pixels[static_cast<size_t>(y * texture.GetTextureWidth() + x)];
}

/// The colour of the last keyframe of the node; 0 with a failure when it has none.
uint32_t LastKeyframeColor(const Node& node)
{
    if (node.GetKeyframes().empty())
    {
        ADD_FAILURE() << "no keyframe";
        return 0;
    }
    return node.GetKeyframes().back()->GetColor();
}

class MinimapTest : public testsupport::SceneFixture
{
};

TEST_F(MinimapTest, PicturePaintsObstaclesAndLeavesDoorsAndContainersTransparent)
{
    IntrusivePtr<Map> map = MakeIntrusive<Map>(6, 4);
    const auto plain = [&](CellPoint cell, int value) {
        Place(*map, MakeObject(MapObject::kTypePlain, {{CellPoint(0, 0), value, 0}}), cell);
    };
    plain(CellPoint(0, 0), 3);
    plain(CellPoint(1, 0), 1);
    plain(CellPoint(2, 0), 2);
    plain(CellPoint(3, 0), 5);
    plain(CellPoint(4, 0), -1); // a marker the map keeps in its grid
    // A door in a wall and a blocked door alone; an open container and an idle one.
    plain(CellPoint(0, 1), 3);
    Place(*map, MakeObject(MapObject::kTypeDoor, {{CellPoint(0, 0), 3, 2}}), CellPoint(0, 1));
    Place(*map, MakeObject(MapObject::kTypeDoor, {{CellPoint(0, 0), 3, 2}}), CellPoint(1, 1));
    Place(*map, MakeObject(MapObject::kTypeContainer, {{CellPoint(0, 0), 2, 1}}), CellPoint(2, 1), 1);
    Place(*map, MakeObject(MapObject::kTypeContainer, {{CellPoint(0, 0), 2, 1}}), CellPoint(3, 1), 0);
    // A two-cell object: both cells are painted.
    Place(*map, MakeObject(MapObject::kTypePlain, {{CellPoint(0, 0), 3, 2}, {CellPoint(1, 0), 1, 0}}), CellPoint(4, 3));

    const IntrusivePtr<Minimap> minimap = MakeIntrusive<Minimap>(map);
    ASSERT_EQ(minimap->GetMap(), map);
    const IntrusivePtr<DynamicTexture>& texture = minimap->GetTexture();
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->GetWidth(), 6);
    ASSERT_EQ(texture->GetHeight(), 4);
    EXPECT_FALSE(texture->IsDrawing());

    const std::map<std::pair<int, int>, uint32_t> expected = {
        {{0, 0}, 0xFFFFFF88u}, {{1, 0}, 0xFF777755u}, {{2, 0}, 0xFF777755u},
        {{3, 0}, 0xFFFFFF88u}, {{4, 0}, 0xFF777755u}, {{4, 3}, 0xFFFFFF88u},
        {{5, 3}, 0xFF777755u},
    };
    const std::vector<uint32_t> pixels = ReadBack(*texture);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const auto found = expected.find({x, y});
            EXPECT_EQ(PixelAt(pixels, *texture, x, y), found == expected.end() ? 0u : found->second)
                << "cell " << x << ", " << y;
        }

    // The battle's map no longer lets an idle container block in full.
    EXPECT_FALSE(map->GetIdleContainersBlock());
    EXPECT_EQ(map->GetCellValue(CellPoint(3, 1)), 0);
    EXPECT_EQ(map->GetCellValue(CellPoint(2, 1)), 2);

    // The sprite: one unit per cell, centred, white, carrying the picture.
    const IntrusivePtr<Node>& node = minimap->GetNode();
    ASSERT_TRUE(node);
    const SpriteInfo& info = node->GetSpriteInfo();
    EXPECT_FLOAT_EQ(info.width, 6.0f);
    EXPECT_FLOAT_EQ(info.height, 4.0f);
    EXPECT_FLOAT_EQ(info.anchorX, 3.0f);
    EXPECT_FLOAT_EQ(info.anchorY, 2.0f);
    for (uint32_t color : info.colors)
        EXPECT_EQ(color, 0xFFFFFFFFu);
    ASSERT_TRUE(node->GetTextureRef());
    EXPECT_EQ(node->GetTextureRef()->GetHandle(), texture->GetTexture());
}

TEST_F(MinimapTest, AMapWithoutBlockedCellsGivesATransparentPicture)
{
    IntrusivePtr<Map> map = MakeIntrusive<Map>(5, 7);
    const IntrusivePtr<Minimap> minimap = MakeIntrusive<Minimap>(map);
    ASSERT_TRUE(minimap->GetTexture());
    const std::vector<uint32_t> pixels = ReadBack(*minimap->GetTexture());
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(PixelAt(pixels, *minimap->GetTexture(), x, y), 0u) << x << ", " << y;
}

TEST_F(MinimapTest, MapCellTestIsTrueFromObstacleValueOneAndOutsideTheMap)
{
    IntrusivePtr<Map> map = MakeIntrusive<Map>(4, 4);
    Place(*map, MakeObject(MapObject::kTypePlain, {{CellPoint(0, 0), 1, 0}}), CellPoint(1, 0));
    Place(*map, MakeObject(MapObject::kTypePlain, {{CellPoint(0, 0), 3, 0}}), CellPoint(2, 0));
    Place(*map, MakeObject(MapObject::kTypePlain, {{CellPoint(0, 0), -1, 0}}), CellPoint(3, 0));
    const Minimap minimap(map);
    const struct
    {
        CellPoint cell;
        bool blocked;
    } cases[] = {
        {CellPoint(0, 0), false}, {CellPoint(1, 0), true},  {CellPoint(2, 0), true},
        {CellPoint(3, 0), false}, {CellPoint(-1, 0), true}, {CellPoint(0, 4), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(minimap.MapCellTest(c.cell), c.blocked) << c.cell.x << ", " << c.cell.y;
}

// The battle refuses such maps; the minimap must neither divide by their size nor allocate for them.
TEST_F(MinimapTest, NullOrEmptyMapsCountAsNoMap)
{
    const struct
    {
        int16_t width;
        int16_t height;
    } sizes[] = {{0, 0}, {-5, 0}, {0, -1}, {-3, -3}};
    for (const auto& size : sizes)
    {
        IntrusivePtr<Map> map = MakeIntrusive<Map>(size.width, size.height);
        Minimap minimap(map);
        EXPECT_FALSE(minimap.GetMap()) << size.width << " x " << size.height;
        EXPECT_FALSE(minimap.GetNode());
        EXPECT_FALSE(minimap.GetTexture());
        EXPECT_FALSE(minimap.CloneNode());
        EXPECT_TRUE(minimap.MapCellTest(CellPoint(0, 0)));
        map->AddZoneSource(CellPoint(0, 0), 3.0f, 1);
        minimap.UpdateSeeThrough();
        // The refused map keeps the container rule it came with.
        EXPECT_TRUE(map->GetIdleContainersBlock());
    }
    Minimap none(nullptr);
    EXPECT_FALSE(none.GetMap());
    EXPECT_TRUE(none.MapCellTest(CellPoint(0, 0)));
    none.UpdateSeeThrough();

    // Long on one side only: a map, but no cell to paint.
    Minimap line(MakeIntrusive<Map>(4, 0));
    EXPECT_TRUE(line.GetMap());
    EXPECT_TRUE(line.GetNode());
    EXPECT_FALSE(line.GetTexture());
}

TEST_F(MinimapTest, CloneNodeCopiesTheSpriteWithItsChildren)
{
    const Minimap minimap(MakeIntrusive<Map>(8, 3));
    minimap.GetNode()->AddChild(MakeNode(1, 2, 0));
    const IntrusivePtr<Node> copy = minimap.CloneNode();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, minimap.GetNode());
    EXPECT_FLOAT_EQ(copy->GetSpriteInfo().width, 8.0f);
    EXPECT_FLOAT_EQ(copy->GetSpriteInfo().height, 3.0f);
    ASSERT_TRUE(copy->GetTextureRef());
    EXPECT_EQ(copy->GetTextureRef()->GetHandle(), minimap.GetTexture()->GetTexture());
    const std::vector<IntrusivePtr<HierarchyNode>> children = copy->GetChildSnapshot();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_NE(children.front().Get(), minimap.GetNode()->GetChildSnapshot().front().Get());
}

// A zone source hides a tall part when it stands where the part rises on the screen: on the cells
// (c.x + k, c.y - k) for k = 1 to the part's height.
TEST_F(MinimapTest, SeeThroughCases)
{
    const CellPoint c(5, 5);
    const struct
    {
        const char* name;
        int type;
        std::vector<ElementSpec> elements;
        CellPoint source;
        /// Expected hidden flag per element.
        std::vector<bool> hidden;
    } cases[] = {
        {"one behind a part of height 1", 0, {{CellPoint(0, 0), 3, 1}}, CellPoint(6, 4), {true}},
        {"two behind a part of height 1", 0, {{CellPoint(0, 0), 3, 1}}, CellPoint(7, 3), {false}},
        {"two behind a part of height 2", 0, {{CellPoint(0, 0), 3, 2}}, CellPoint(7, 3), {true}},
        {"three behind a part of height 2", 0, {{CellPoint(0, 0), 3, 2}}, CellPoint(8, 2), {false}},
        {"on the part's own cell", 0, {{CellPoint(0, 0), 3, 2}}, CellPoint(5, 5), {false}},
        {"in front of the part", 0, {{CellPoint(0, 0), 3, 2}}, CellPoint(4, 6), {false}},
        {"beside the screen column", 0, {{CellPoint(0, 0), 3, 2}}, CellPoint(6, 5), {false}},
        {"above, off the diagonal", 0, {{CellPoint(0, 0), 3, 2}}, CellPoint(5, 4), {false}},
        {"behind a flat part", 0, {{CellPoint(0, 0), 3, 0}}, CellPoint(6, 4), {false}},
        {"behind a door", MapObject::kTypeDoor, {{CellPoint(0, 0), 3, 2}}, CellPoint(6, 4), {false}},
        {"behind a container", MapObject::kTypeContainer, {{CellPoint(0, 0), 2, 1}}, CellPoint(6, 4), {false}},
        // One tall part hides the object's every tall part, never its flat ones.
        {"behind one part of a wall",
         0,
         {{CellPoint(0, 0), 3, 1}, {CellPoint(1, 0), 0, 0}, {CellPoint(0, 1), 3, 2}},
         CellPoint(6, 4),
         {true, false, true}},
        {"behind another part of the wall",
         0,
         {{CellPoint(0, 0), 3, 1}, {CellPoint(1, 0), 0, 0}, {CellPoint(0, 1), 3, 2}},
         CellPoint(7, 4),
         {true, false, true}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        IntrusivePtr<Map> map = MakeIntrusive<Map>(12, 12);
        const IntrusivePtr<MapItem> item = Place(*map, MakeObject(test.type, test.elements), c);
        map->AddZoneSource(test.source, 5.0f, 1);
        Minimap minimap(map);
        minimap.UpdateSeeThrough();

        const std::vector<IntrusivePtr<MapItemNode>>& parts = item->GetElementNodes();
        ASSERT_EQ(parts.size(), test.hidden.size());
        for (size_t i = 0; i < parts.size(); ++i)
        {
            EXPECT_EQ(parts[i]->IsHidden(), test.hidden[i]) << "part " << i;
            const Node& node = *parts[i]->GetNode();
            if (test.hidden[i])
            {
                ASSERT_EQ(node.GetKeyframes().size(), 1u);
                EXPECT_EQ(node.GetKeyframes().front()->GetTime(), Now() + 200);
                EXPECT_EQ(LastKeyframeColor(node), 0x65FFFFFFu);
            }
            else
                EXPECT_TRUE(node.GetKeyframes().empty()) << "part " << i;
        }
    }
}

// The scene updates its nodes every frame; the see-through update runs only when the zone sources
// or the map objects change.
TEST_F(MinimapTest, PartsComeBackAtTheNextUpdateAndTheCoverAfterFiveSeconds)
{
    IntrusivePtr<Map> map = MakeIntrusive<Map>(12, 12);
    const IntrusivePtr<MapObject> shack = MakeObject(MapObject::kTypePlain, {{CellPoint(0, 0), 3, 1}});
    shack->SetCoverNode(MakeNode());
    const IntrusivePtr<MapItem> item = Place(*map, shack, CellPoint(5, 5));
    Node& part = *item->GetElementNodes().front()->GetNode();
    Node& cover = *item->GetCoverNode();
    Minimap minimap(map);
    const auto frame = [&] {
        part.Update();
        cover.Update();
    };
    const auto moveSource = [&](CellPoint cell) {
        map->ClearZoneSources();
        map->AddZoneSource(cell, 5.0f, 1);
        minimap.UpdateSeeThrough();
        frame();
    };
    frame();
    ASSERT_EQ(part.GetAlpha(), 0xFF);
    ASSERT_EQ(cover.GetAlpha(), 0xFF);

    // Hidden: the part fades within 200 ms, the cover goes and stays away until 5000 ms on.
    const int64_t hiddenAt = Now();
    moveSource(CellPoint(6, 4));
    EXPECT_EQ(item->GetLastHiddenTime(), static_cast<uint64_t>(hiddenAt));
    ASSERT_EQ(cover.GetKeyframes().size(), 2u);
    EXPECT_EQ(cover.GetKeyframes()[0]->GetTime(), hiddenAt + 200);
    EXPECT_EQ(cover.GetKeyframes()[0]->GetColor(), 0x00FFFFFFu);
    EXPECT_EQ(cover.GetKeyframes()[1]->GetTime(), hiddenAt + 5000);
    EXPECT_EQ(cover.GetKeyframes()[1]->GetColor(), 0x00FFFFFFu);
    Advance(100);
    frame();
    EXPECT_GT(part.GetAlpha(), 0x65);
    EXPECT_LT(part.GetAlpha(), 0xFF);
    Advance(100);
    frame();
    EXPECT_EQ(part.GetAlpha(), 0x65);
    EXPECT_EQ(cover.GetAlpha(), 0);

    // The source moves away: the part comes back within 400 ms at the next update, the cover stays
    // away.
    Advance(800);
    moveSource(CellPoint(1, 1));
    EXPECT_FALSE(item->GetElementNodes().front()->IsHidden());
    EXPECT_EQ(part.GetKeyframes().back()->GetTime(), Now() + 400);
    EXPECT_EQ(LastKeyframeColor(part), 0xFFFFFFFFu);
    Advance(400);
    frame();
    EXPECT_EQ(part.GetAlpha(), 0xFF);
    EXPECT_EQ(cover.GetAlpha(), 0);
    EXPECT_EQ(item->GetLastHiddenTime(), static_cast<uint64_t>(hiddenAt));

    // Exactly 5000 ms after the hiding an update changes nothing yet; the first update after it
    // brings the cover back within 400 ms.
    Advance(hiddenAt + 5000 - Now());
    moveSource(CellPoint(2, 1));
    EXPECT_EQ(cover.GetAlpha(), 0);
    EXPECT_EQ(item->GetLastHiddenTime(), static_cast<uint64_t>(hiddenAt));
    Advance(1);
    moveSource(CellPoint(1, 1));
    EXPECT_EQ(item->GetLastHiddenTime(), 0u);
    ASSERT_EQ(cover.GetKeyframes().size(), 1u);
    EXPECT_EQ(cover.GetKeyframes().front()->GetTime(), Now() + 400);
    EXPECT_EQ(LastKeyframeColor(cover), 0xFFFFFFFFu);
    Advance(400);
    frame();
    EXPECT_EQ(cover.GetAlpha(), 0xFF);

    // Later updates leave both alone.
    Advance(10000);
    moveSource(CellPoint(2, 1));
    EXPECT_FALSE(cover.HasFutureKeyframes());
    EXPECT_FALSE(part.HasFutureKeyframes());
    EXPECT_EQ(cover.GetAlpha(), 0xFF);
    EXPECT_EQ(part.GetAlpha(), 0xFF);
}

TEST_F(MinimapTest, HidingAgainKeepsTheCoverAwayFiveSecondsFromTheLastTime)
{
    IntrusivePtr<Map> map = MakeIntrusive<Map>(12, 12);
    const IntrusivePtr<MapObject> shack = MakeObject(MapObject::kTypePlain, {{CellPoint(0, 0), 3, 1}});
    shack->SetCoverNode(MakeNode());
    const IntrusivePtr<MapItem> item = Place(*map, shack, CellPoint(5, 5));
    Minimap minimap(map);
    map->AddZoneSource(CellPoint(6, 4), 5.0f, 1);
    minimap.UpdateSeeThrough();
    Advance(3000);
    minimap.UpdateSeeThrough();
    const int64_t last = Now();
    map->ClearZoneSources();
    Advance(4000); // 7000 ms after the first hiding, 4000 after the last
    minimap.UpdateSeeThrough();
    EXPECT_EQ(item->GetLastHiddenTime(), static_cast<uint64_t>(last));
    EXPECT_EQ(item->GetCoverNode()->GetKeyframes().back()->GetTime(), last + 5000);
    Advance(1001);
    minimap.UpdateSeeThrough();
    EXPECT_EQ(item->GetLastHiddenTime(), 0u);
    EXPECT_EQ(LastKeyframeColor(*item->GetCoverNode()), 0xFFFFFFFFu);
}

TEST_F(MinimapTest, AnObjectWithoutCoverNodeKeepsItsLastHiddenTimeAtZero)
{
    IntrusivePtr<Map> map = MakeIntrusive<Map>(12, 12);
    const IntrusivePtr<MapItem> item =
        Place(*map, MakeObject(MapObject::kTypePlain, {{CellPoint(0, 0), 3, 1}}), CellPoint(5, 5));
    map->AddZoneSource(CellPoint(6, 4), 5.0f, 1);
    Minimap minimap(map);
    minimap.UpdateSeeThrough();
    EXPECT_TRUE(item->GetElementNodes().front()->IsHidden());
    EXPECT_EQ(item->GetLastHiddenTime(), 0u);
}

/// The village of the data set (setting 3, 64 x 64), generated as a battle does.
class MinimapVillageTest : public testsupport::SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        ASSERT_TRUE(testsupport::EnterProgramFolder());
        MapPrototypeRepository::DestroyInstance();
    }

    void TearDown() override
    {
        MapPrototypeRepository::DestroyInstance();
        NodeManager::DestroyInstance();
        SceneFixture::TearDown();
    }
};

TEST_F(MinimapVillageTest, GeneratedVillagePaintsWallsAndClutterButNotDoorsOrContainers)
{
    const IntrusivePtr<MapSetting> setting = MapPrototypeRepository::Instance().FindSetting(3);
    ASSERT_TRUE(setting);
    ASSERT_EQ(setting->GetWidth(), 64);
    ASSERT_EQ(setting->GetHeight(), 64);

    // The first seed whose village has a door and a container.
    IntrusivePtr<Map> map;
    for (uint32_t seed = 1; seed < 50 && !map; ++seed)
    {
        Rng rng;
        rng.SetSeed(seed);
        std::vector<IntrusivePtr<MapDynamicObject>> dynamicObjects;
        IntrusivePtr<Map> candidate = GenerateMap(*setting, rng, dynamicObjects);
        bool door = false;
        bool container = false;
        for (const IntrusivePtr<MapItem>& item : candidate->GetItems())
        {
            door |= item->GetPrototype()->GetType() == MapObject::kTypeDoor;
            container |= item->GetPrototype()->GetType() == MapObject::kTypeContainer;
        }
        if (door && container)
            map = candidate;
    }
    ASSERT_TRUE(map) << "no seed gave a village with a door and a container";

    const Minimap minimap(map);
    ASSERT_TRUE(minimap.GetTexture());
    const DynamicTexture& texture = *minimap.GetTexture();
    ASSERT_EQ(texture.GetWidth(), 64);
    ASSERT_EQ(texture.GetHeight(), 64);
    const std::vector<uint32_t> pixels = ReadBack(texture);

    // What each cell must show, from the placed objects' own records: a door or container on a cell
    // clears it; otherwise the highest plain obstacle there decides (markers are not kept once the
    // map is generated).
    std::vector<int> highest(64 * 64, 0);
    std::vector<bool> cleared(64 * 64, false);
    for (const IntrusivePtr<MapItem>& item : map->GetItems())
    {
        const MapObject& object = *item->GetPrototype();
        for (const IntrusivePtr<MapElement>& element : object.GetElements())
        {
            const CellPoint cell = item->GetCell() + CellPoint(element->GetX(), element->GetY());
            if (!map->IsInside(cell))
                continue;
            const size_t index = static_cast<size_t>(cell.y * 64 + cell.x);
            if (object.GetType() == MapObject::kTypeDoor || object.GetType() == MapObject::kTypeContainer)
                cleared[index] = true;
            else
                highest[index] = std::max(highest[index], element->GetState(0).obstacleType);
        }
    }
    int walls = 0;
    int low = 0;
    int doorsAndContainers = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const size_t index = static_cast<size_t>(y * 64 + x);
            uint32_t want = 0;
            if (cleared[index])
                ++doorsAndContainers;
            else if (highest[index] >= 3)
                want = Minimap::kWallColor;
            else if (highest[index] >= 1)
                want = Minimap::kLowObstacleColor;
            walls += want == Minimap::kWallColor;
            low += want == Minimap::kLowObstacleColor;
            EXPECT_EQ(PixelAt(pixels, texture, x, y), want) << "cell " << x << ", " << y;
        }
    EXPECT_GT(walls, 20);
    EXPECT_GT(low, 0);
    EXPECT_GT(doorsAndContainers, 1);
}

} // namespace
