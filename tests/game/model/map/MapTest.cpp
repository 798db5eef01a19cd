/*
 * Exercises Map: the obstacle grid built from placed items and their states, item lookup by cell
 * and id, the line test, zone sources and the zone grid, and the hover texts of items. Most
 * objects are built in code by MakeObject, where each element carries one obstacle value per
 * state, and are placed through Place. A few tests take the door and fourstates prototypes from
 * the fixture repository instead. Map cell values reflect new item states and flags only after
 * MarkDirty, so tests that change either call it before reading cells again. Cells off the map
 * read 4.
 */
#include "game/model/map/Map.h"

#include "engine/core/Matrix.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/map/MapViewHook.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/game/model/map/MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <random>
#include <vector>

namespace {

using testsupport::LogCapture;
using testsupport::Place;

/// An object of the given type whose elements hold, per state, the given obstacle values.
IntrusivePtr<MapObject> MakeObject(int type, const std::vector<std::pair<CellPoint, std::vector<int>>>& elements,
                                   const std::string& name = "object")
{
    // Elements are added in the order given, and each element's states in the order of its values,
    // so values[i] is the obstacle value of state i. Every AddElement call is expected to succeed.
    IntrusivePtr<MapObject> object = MakeIntrusive<MapObject>();
    object->SetName(name);
    object->SetType(type);
    for (const auto& [cell, values] : elements)
    {
        IntrusivePtr<MapElement> element = MakeIntrusive<MapElement>();
        element->SetPosition(cell.x, cell.y);
        for (int value : values)
        {
            MapElementState state;
            state.obstacleType = value;
            element->AddState(state);
        }
        EXPECT_TRUE(object->AddElement(element));
    }
    return object;
}

class MapTest : public testsupport::MapFixture
{
};

// Cells inside start at 0. The cells just off the left, right and bottom edges read 4.
TEST_F(MapTest, NewMapIsFreeInsideAndFourOutside)
{
    Map map(6, 4);
    for (int16_t y = 0; y < 4; ++y)
        for (int16_t x = 0; x < 6; ++x)
            EXPECT_EQ(map.GetCellValue(CellPoint(x, y)), 0);
    EXPECT_EQ(map.GetCellValue(CellPoint(-1, 0)), 4);
    EXPECT_EQ(map.GetCellValue(CellPoint(6, 0)), 4);
    EXPECT_EQ(map.GetCellValue(CellPoint(0, 4)), 4);
}

// Where items overlap, the larger value wins: at (1, 1) 3 beats 2, at (2, 1) 2 beats 1, and at (3,
// 1) the -1 marker is the only value. At (0, 0) a lone marker reads -1.
TEST_F(MapTest, OverlappingItemsKeepTheLargerValueAndMarkersOnlyWhileKept)
{
    Map map(5, 5);
    Place(map, MakeObject(0, {{CellPoint(0, 0), {3}}, {CellPoint(1, 0), {1}}}), CellPoint(1, 1));
    Place(map, MakeObject(0, {{CellPoint(0, 0), {2}}, {CellPoint(1, 0), {2}}, {CellPoint(2, 0), {-1}}}), CellPoint(1, 1));
    Place(map, MakeObject(0, {{CellPoint(0, 0), {-1}}}), CellPoint(0, 0));
    EXPECT_EQ(map.GetCellValue(CellPoint(1, 1)), 3);
    EXPECT_EQ(map.GetCellValue(CellPoint(2, 1)), 2);
    EXPECT_EQ(map.GetCellValue(CellPoint(3, 1)), -1);
    EXPECT_EQ(map.GetCellValue(CellPoint(0, 0)), -1);

    // A marker from a later item replaces a larger value only while markers are kept.
    Place(map, MakeObject(0, {{CellPoint(0, 0), {-1}}}), CellPoint(1, 1));
    EXPECT_EQ(map.GetCellValue(CellPoint(1, 1)), -1);
    // With threshold 1 the 2 at (2, 1) stays as it is, and both markers stay too.
    IntrusivePtr<Matrix> kept = map.GetObstacleGrid(1);
    EXPECT_EQ(kept->At(1, 1), -1);
    EXPECT_EQ(kept->At(2, 1), 2);
    EXPECT_EQ(kept->At(3, 1), -1);

    // Dropping markers takes effect only after a rebuild. Afterwards (1, 1) falls back to the 3
    // beneath its marker, and cells that held only a marker read 0.
    map.SetKeepMarkerCells(false);
    map.MarkDirty();
    EXPECT_EQ(map.GetCellValue(CellPoint(1, 1)), 3);
    EXPECT_EQ(map.GetCellValue(CellPoint(3, 1)), 0);
    EXPECT_EQ(map.GetCellValue(CellPoint(0, 0)), 0);
    // Threshold 3 zeroes the 2 at (2, 1) and keeps the 3 at (1, 1).
    IntrusivePtr<Matrix> grid = map.GetObstacleGrid(3);
    EXPECT_EQ(grid->At(1, 1), 3);
    EXPECT_EQ(grid->At(2, 1), 0); // below the threshold
}

// The element at (1, 1) of an item placed at (2, 2) would land on (3, 3), off the 3 by 3 map. It
// is skipped, and the item's cell at (2, 2) still gets its value.
TEST_F(MapTest, ItemCellsOutsideTheMapAreSkipped)
{
    Map map(3, 3);
    Place(map, MakeObject(0, {{CellPoint(0, 0), {2}}, {CellPoint(1, 1), {2}}}), CellPoint(2, 2));
    EXPECT_EQ(map.GetCellValue(CellPoint(2, 2)), 2);
    EXPECT_EQ(map.GetObstacleGrid(0)->At(2, 2), 2);
}

// Both chests are type 2. The one in state 0 blocks only while idle containers block, and the one
// in state 1 keeps blocking after the flag is cleared.
TEST_F(MapTest, IdleContainersBlockOnlyWhileTheFlagIsSet)
{
    Map map(4, 4);
    const IntrusivePtr<MapObject> chest = MakeObject(2, {{CellPoint(0, 0), {2, 2, 2}}});
    Place(map, chest, CellPoint(0, 0), 0);
    Place(map, chest, CellPoint(2, 2), 1);
    EXPECT_EQ(map.GetCellValue(CellPoint(0, 0)), 2);
    map.SetIdleContainersBlock(false);
    map.MarkDirty();
    EXPECT_EQ(map.GetCellValue(CellPoint(0, 0)), 0);
    EXPECT_EQ(map.GetCellValue(CellPoint(2, 2)), 2);
}

// SetState changes the item at once, but the map keeps the closed value 3 until MarkDirty forces a
// rebuild. After the rebuild the cell reads the open value 0.
TEST_F(MapTest, StateChangesReachTheGridAtTheNextRebuild)
{
    Map map(4, 4);
    const IntrusivePtr<MapItem> door = Place(map, MakeObject(1, {{CellPoint(0, 0), {3, 0}}}), CellPoint(1, 1));
    EXPECT_EQ(map.GetCellValue(CellPoint(1, 1)), 3);
    EXPECT_TRUE(door->SetState(1, 0));
    EXPECT_EQ(door->GetState(), 1);
    EXPECT_EQ(map.GetCellValue(CellPoint(1, 1)), 3); // not dirty yet
    map.MarkDirty();
    EXPECT_EQ(map.GetCellValue(CellPoint(1, 1)), 0);
}

// A door built with two states allows 0 and 1. Both 3 and -2 are refused, leave the item in state
// 0, and are logged with the value asked for.
TEST_F(MapTest, InvalidStateIsRefusedAndLogged)
{
    LogCapture log;
    IntrusivePtr<MapItem> door = MakeIntrusive<MapItem>(CellPoint(0, 0), MakeObject(1, {{CellPoint(0, 0), {3, 0}}}));
    EXPECT_FALSE(door->SetState(3, 0));
    EXPECT_EQ(door->GetState(), 0);
    EXPECT_TRUE(log.Contains("Invalid MapItemState: 3"));
    EXPECT_FALSE(door->SetState(-2, 0));
    EXPECT_TRUE(log.Contains("Invalid MapItemState: -2"));
}

TEST_F(MapTest, ElementWithoutTheNewStateKeepsThePreviousRecord)
{
    // Element (0, 0) has two states; element (1, 0) only one, so in state 1 it keeps state 0's value.
    IntrusivePtr<MapItem> door =
        MakeIntrusive<MapItem>(CellPoint(0, 0), MakeObject(1, {{CellPoint(0, 0), {3, 0}}, {CellPoint(1, 0), {2}}}));
    EXPECT_TRUE(door->SetState(1, 0));
    // The item's own cell grid follows the new state at once, without any map rebuild.
    EXPECT_EQ(door->GetCellGrid()->At(0, 0), 0);
    EXPECT_EQ(door->GetCellGrid()->At(1, 0), 2);
}

// An item builds element nodes only once it is placed. A state change with a fade time rebuilds
// the node with fade keyframes, and a state without a node removes the item's nodes.
TEST_F(MapTest, PlacedItemsBuildNodesThatFadeIn)
{
    const IntrusivePtr<MapObject> container = Repository().FindObject("fourstates");
    ASSERT_TRUE(container);
    Map map(10, 10);
    // Sets the map size the view hook works with before the item is placed and builds its node.
    MapViewHook::Get().SetMap(10, 10, nullptr);
    IntrusivePtr<MapItem> item = MakeIntrusive<MapItem>(CellPoint(2, 3), container);
    EXPECT_TRUE(item->GetElementNodes().empty()); // not visual before it is placed
    map.PlaceItem(item, 0);
    ASSERT_EQ(item->GetElementNodes().size(), 1u);
    const IntrusivePtr<Node>& node = item->GetElementNodes()[0]->GetNode();
    // Cell (2, 3) of a 10 x 10 map: fx = -3, fy = -2 -> ((fx + fy + 1) * 30, (fy - fx) * 15).
    EXPECT_FLOAT_EQ(node->GetPosition().x, -120.0f);
    EXPECT_FLOAT_EQ(node->GetPosition().y, 15.0f);
    // z adds the element's zofs of 1.5 to -15.
    EXPECT_FLOAT_EQ(node->GetPosition().z, 1.5f - 15.0f);
    EXPECT_TRUE(node->IsVivid());
    EXPECT_TRUE(node->GetKeyframes().empty());
    EXPECT_EQ(container->GetElements()[0]->GetNodeIndex(), 0);

    // With a fade time of 300, the node gets keyframes at Now() + 200 and Now() + 300 with
    // different colours. The last of them lands at the fade time.
    EXPECT_TRUE(item->SetState(1, 300));
    ASSERT_EQ(item->GetElementNodes().size(), 1u);
    const IntrusivePtr<Node>& faded = item->GetElementNodes()[0]->GetNode();
    ASSERT_EQ(faded->GetKeyframes().size(), 2u);
    EXPECT_EQ(faded->GetKeyframes()[0]->GetTime(), Now() + 200);
    EXPECT_EQ(faded->GetKeyframes()[0]->GetColor(), 0x00FFFFFFu);
    EXPECT_EQ(faded->GetKeyframes()[1]->GetTime(), Now() + 300);
    EXPECT_EQ(faded->GetKeyframes()[1]->GetColor(), 0xFFFFFFFFu);

    EXPECT_TRUE(item->SetState(0, 50));
    ASSERT_EQ(item->GetElementNodes()[0]->GetNode()->GetKeyframes().size(), 1u); // only the last one

    EXPECT_TRUE(item->SetState(2, 0)); // state 2 has no node
    EXPECT_TRUE(item->GetElementNodes().empty());
}

// The door placed at (4, 4) is found at (5, 4) when the last argument is false. When it is true
// the search is shifted by the zone offset, so the door is found at (6, 4) but not at (4, 4). With
// the middle argument 0 the door is not found at all.
TEST_F(MapTest, FindItemAtUsesTheDoorsZoneOffset)
{
    const IntrusivePtr<MapObject> door = Repository().FindObject("door");
    ASSERT_TRUE(door);
    Map map(10, 10);
    IntrusivePtr<MapItem> item = Place(map, door, CellPoint(4, 4));
    item->SetId(77);
    EXPECT_EQ(map.FindItemAt(CellPoint(5, 4), 1, false), item);
    EXPECT_FALSE(map.FindItemAt(CellPoint(5, 4), 0, false));
    EXPECT_EQ(map.FindItemAt(CellPoint(6, 4), 1, true), item); // offset (1, 0) in state 0
    EXPECT_FALSE(map.FindItemAt(CellPoint(4, 4), 1, true));
    EXPECT_EQ(map.FindItemById(77), item);
    EXPECT_FALSE(map.FindItemById(78));
    // Removing the item also takes it out of the id lookup.
    map.RemoveItem(item);
    EXPECT_FALSE(map.FindItemById(77));
}

// Only a is returned. It lies exactly 5 from (0, 0), while b lies about 5.66 away, so the radius
// is inclusive.
TEST_F(MapTest, ItemsNearUseTheCellDistance)
{
    Map map(10, 10);
    const IntrusivePtr<MapObject> object = MakeObject(0, {{CellPoint(0, 0), {1}}});
    IntrusivePtr<MapItem> a = Place(map, object, CellPoint(3, 4));
    IntrusivePtr<MapItem> b = Place(map, object, CellPoint(4, 4));
    const std::vector<IntrusivePtr<MapItem>> near = map.GetItemsNear(CellPoint(0, 0), 5.0f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], a);
}

// The line test skips the target cell but tests the start and every cell between. A value of 2
// blocks at threshold 1 but not at threshold 2. When the line is blocked, the first blocking cell
// is written to the out parameter.
TEST_F(MapTest, LineTestsSkipTheTargetAndRespectTheDistance)
{
    Map map(10, 10);
    Place(map, MakeObject(0, {{CellPoint(0, 0), {2}}}), CellPoint(5, 5));
    Place(map, MakeObject(0, {{CellPoint(0, 0), {2}}}), CellPoint(2, 1));
    CellPoint blocking(-1, -1);
    EXPECT_TRUE(map.IsLineFree(CellPoint(4, 5), CellPoint(5, 5), 10.0f, 1, &blocking)); // adjacent: target ignored
    EXPECT_FALSE(map.IsLineFree(CellPoint(5, 5), CellPoint(4, 5), 10.0f, 1, &blocking)); // from is tested
    EXPECT_EQ(blocking, CellPoint(5, 5));
    EXPECT_FALSE(map.IsLineFree(CellPoint(3, 5), CellPoint(7, 5), 10.0f, 1, &blocking));
    EXPECT_EQ(blocking, CellPoint(5, 5));
    EXPECT_TRUE(map.IsLineFree(CellPoint(3, 5), CellPoint(7, 5), 10.0f, 2));
    EXPECT_TRUE(map.IsLineFree(CellPoint(5, 5), CellPoint(5, 5), 0.0f, 0)); // no cell tested
    EXPECT_FALSE(map.IsLineFree(CellPoint(0, 0), CellPoint(0, 9), 8.5f, 1)); // too far, even when empty
    EXPECT_TRUE(map.IsLineFree(CellPoint(0, 0), CellPoint(0, 9), 9.0f, 1));
    // An end off the 10-wide map fails the line, even though the target cell is otherwise skipped.
    EXPECT_FALSE(map.IsLineFree(CellPoint(0, 0), CellPoint(10, 0), 100.0f, 1));
    // From (0, 0) to (4, 2): n = 8, step (4/7, 2/7); i = 3 and 4 round to (2, 1).
    EXPECT_FALSE(map.IsLineFree(CellPoint(0, 0), CellPoint(4, 2), 100.0f, 1, &blocking));
    EXPECT_EQ(blocking, CellPoint(2, 1));
}

// Lines longer than 16383 cells take more than 32767 steps: the count must not wrap, or the line would
// test no cell at all and pass through the blocker.
TEST_F(MapTest, LinesOfEveryLengthTestTheirCells)
{
    // The map is 32767 cells wide, the widest an int16_t side allows, with a single blocker at x =
    // 100.
    Map map(std::numeric_limits<int16_t>::max(), 1);
    Place(map, MakeObject(0, {{CellPoint(0, 0), {2}}}), CellPoint(100, 0));
    for (const int16_t end : {int16_t{16383}, int16_t{16384}, int16_t{20000}, int16_t{32766}})
    {
        SCOPED_TRACE(end);
        CellPoint blocking(-1, -1);
        EXPECT_FALSE(map.IsLineFree(CellPoint(0, 0), CellPoint(end, 0), 1.0e6f, 1, &blocking));
        EXPECT_EQ(blocking, CellPoint(100, 0));
        // Starting just past the blocker, the rest of the row is free. So the failures above come
        // from the blocker and not from the line's length.
        EXPECT_TRUE(map.IsLineFree(CellPoint(101, 0), CellPoint(end, 0), 1.0e6f, 1));
    }
}

// The second negative-radius source replaces the first, so only (3, 3) remains. Sources with a
// positive radius add up, and one at x = 10, off the 10-wide map, is not added.
TEST_F(MapTest, NegativeRadiusZoneSourcesMoveInsteadOfMultiplying)
{
    Map map(10, 10);
    map.AddZoneSource(CellPoint(1, 1), -5.0f, 2);
    map.AddZoneSource(CellPoint(3, 3), -5.0f, 2);
    ASSERT_EQ(map.GetZoneSourceCount(), 1u);
    EXPECT_EQ(map.GetZoneSources()[0].cell, CellPoint(3, 3));
    map.AddZoneSource(CellPoint(1, 1), 3.0f, 2);
    map.AddZoneSource(CellPoint(3, 3), 3.0f, 2);
    EXPECT_EQ(map.GetZoneSourceCount(), 3u);
    map.AddZoneSource(CellPoint(10, 3), 3.0f, 2);
    EXPECT_EQ(map.GetZoneSourceCount(), 3u);
    map.ClearZoneSources();
    EXPECT_EQ(map.GetZoneSourceCount(), 0u);
}

// Each cell takes the largest value among the sources that see it within their radius. A cell that
// is still below 1 then gets 1 if it lies in an area's circle and in sight of that area's origin.
// The wall of three cells at x = 4 blocks sight past it.
TEST_F(MapTest, ZoneGridTakesTheBestSourceInSightAndThenTheAreas)
{
    Map map(9, 3);
    Place(map, MakeObject(0, {{CellPoint(0, 0), {2}}, {CellPoint(0, 1), {2}}, {CellPoint(0, 2), {2}}}),
          CellPoint(4, 0));
    map.AddZoneSource(CellPoint(1, 1), 2.0f, 3);
    map.AddZoneSource(CellPoint(2, 1), 1.0f, 5);
    map.AddZoneSource(CellPoint(8, 1), -1.0f, 7); // covers nothing
    // The area's origin is (8, 1), and its circle of radius 1 is centred on (7, 1).
    const IntrusivePtr<Matrix> grid = map.BuildZoneGrid({VisibilityArea{CellPoint(8, 1), 7, 1, 1}});
    EXPECT_EQ(grid->At(0, 1), 3);
    // (1, 1) is within reach of both sources and takes the larger value, 5. (3, 1) is reached only
    // by the radius-1 source at (2, 1).
    EXPECT_EQ(grid->At(1, 1), 5);
    EXPECT_EQ(grid->At(3, 1), 5);
    EXPECT_EQ(grid->At(3, 0), 0); // 2.24 from (1, 1) and 1.41 from (2, 1): beyond both radii
    EXPECT_EQ(grid->At(4, 1), 0); // 3 and 2 away
    EXPECT_EQ(grid->At(8, 1), 1);
    EXPECT_EQ(grid->At(7, 0), 1);
    EXPECT_EQ(grid->At(6, 0), 0); // outside the area's circle
}

// The zone grid on maps strewn with obstacles of every value equals the line test of each cell from
// each source and area, worked out here cell by cell; also after obstacles are taken away and
// others placed, when the grid must follow the new obstacles.
TEST_F(MapTest, ZoneGridAgreesWithTheLineTestOfEveryCell)
{
    // A fixed seed keeps the random maps the same on every run, so a failing round can be run
    // again exactly.
    constexpr int16_t kWidth = 41;
    constexpr int16_t kHeight = 29;
    std::mt19937 random(20261215);
    const auto pick = [&random](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    const auto cellAnywhere = [&pick] {
        return CellPoint(static_cast<int16_t>(pick(kWidth)), static_cast<int16_t>(pick(kHeight)));
    };
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE(round);
        Map map(kWidth, kHeight);
        std::vector<IntrusivePtr<MapItem>> items;
        const auto placeSome = [&](int count) {
            for (int i = 0; i < count; ++i)
                items.push_back(Place(map, MakeObject(0, {{CellPoint(0, 0), {pick(4)}}, {CellPoint(1, 0), {pick(4)}}}),
                                      cellAnywhere()));
        };
        // Rounds place 20 items in round 0 up to 185 in round 11. Each item has two cells with
        // obstacle values from 0 to 3, so markers are never produced here.
        placeSome(20 + 15 * round);
        for (int i = 0; i < 5; ++i)
            map.AddZoneSource(cellAnywhere(), static_cast<float>(pick(30)) * 0.5f, static_cast<int16_t>(1 + pick(6)));
        std::vector<VisibilityArea> areas;
        for (int i = 0; i < 4; ++i)
        {
            const CellPoint centre = cellAnywhere();
            // Area radii run from 0 to 4. The centre and origin are picked separately, so an
            // origin may lie outside its own circle.
            areas.push_back(VisibilityArea{cellAnywhere(), centre.x, centre.y, static_cast<int16_t>(pick(5))});
        }

        const auto expectAgreement = [&] {
            const IntrusivePtr<Matrix> grid = map.BuildZoneGrid(areas);
            for (int16_t y = 0; y < kHeight; ++y)
                for (int16_t x = 0; x < kWidth; ++x)
                {
                    const CellPoint cell(x, y);
                    int32_t expected = 0;
                    for (const ZoneSource& source : map.GetZoneSources())
                        if (map.IsLineFree(source.cell, cell, source.radius, 1))
                            expected = std::max<int32_t>(expected, source.value);
                    for (const VisibilityArea& area : areas)
                    {
                        const int dx = x - area.centreX;
                        const int dy = y - area.centreY;
                        // Areas add 1 only to cells that no source reached. The limit of 10000
                        // means only sight from the origin decides, never distance.
                        if (expected < 1 && dx * dx + dy * dy <= area.radius * area.radius &&
                            map.IsLineFree(area.origin, cell, 10000.0f, 1))
                            expected = 1;
                    }
                    // ASSERT_EQ returns from the lambda at the first mismatch, so one wrong grid
                    // reports a single cell rather than every cell.
                    ASSERT_EQ(grid->At(cell), expected) << "cell " << x << ", " << y;
                }
        };
        expectAgreement();
        // Removing every second item and placing ten more checks that the next BuildZoneGrid
        // follows the changed obstacles.
        for (size_t i = 0; i < items.size(); i += 2)
            map.RemoveItem(items[i]);
        placeSome(10);
        expectAgreement();
    }
}

// A NaN radius becomes 0 and covers only the source's own cell. Infinite and huge radii are
// limited to 10, which reaches all 24 cells of the 6 by 4 map, and 9.5 is kept and reaches them
// too. -inf is kept and covers nothing.
TEST_F(MapTest, ZoneRadiiBeyondTheMapAreClampedAndNaNCountsAsZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Row
    {
        float radius;
        float kept;    // the source's radius
        int covered;   // cells of the 6 x 4 map the source's value reaches
    };
    const Row rows[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 1},
        {inf, 10.0f, 24},
        {1e30f, 10.0f, 24},
        {3e9f, 10.0f, 24},
        {9.5f, 9.5f, 24},
        {-inf, -inf, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.radius);
        Map map(6, 4);
        map.AddZoneSource(CellPoint(2, 1), row.radius, 4);
        ASSERT_EQ(map.GetZoneSourceCount(), 1u);
        EXPECT_EQ(map.GetZoneSources()[0].radius, row.kept);
        const IntrusivePtr<Matrix> grid = map.BuildZoneGrid({});
        int covered = 0;
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 6; ++x)
                covered += grid->At(x, y) == 4 ? 1 : 0;
        EXPECT_EQ(covered, row.covered);
    }
}

TEST_F(MapTest, HintTextsNameDoorsAndContainersByState)
{
    // An idle container (even a bag) and a plain object have no hover text.
    const IntrusivePtr<MapObject> bag = MakeObject(2, {{CellPoint(0, 0), {0, 0, 0}}}, "bag");
    const IntrusivePtr<MapObject> plain = MakeObject(0, {{CellPoint(0, 0), {1}}});
    IntrusivePtr<MapItem> item = MakeIntrusive<MapItem>(CellPoint(0, 0), bag);
    EXPECT_EQ(item->GetHintText(), "");
    IntrusivePtr<MapItem> other = MakeIntrusive<MapItem>(CellPoint(0, 0), plain);
    EXPECT_EQ(other->GetHintText(), "");

    // A language of the test's own gives each key a text of its own.
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    const std::string folder = testsupport::TestFolder() + "/work";
    ASSERT_TRUE(testsupport::WriteTextFile(
        folder + "/data/language/English_1252.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy><hint><door_opened>door open</door_opened>"
        "<door_closed>door shut</door_closed><container_opened>chest open</container_opened>"
        "<container_closed>chest shut</container_closed><temp_container>bag</temp_container></hint></hierarchy>\n"));
    std::filesystem::current_path(folder);
    LanguageManager::DestroyInstance();
    struct Case
    {
        IntrusivePtr<MapObject> object;
        int state;
        const char* text;
    };
    // Door state 0 reads shut and state 1 reads open. Chest state 1 reads shut and state 2 reads
    // open. The same type 2 named bag shows the bag text in both states.
    const IntrusivePtr<MapObject> door = MakeObject(1, {{CellPoint(0, 0), {3, 0}}});
    const IntrusivePtr<MapObject> chest = MakeObject(2, {{CellPoint(0, 0), {2, 2, 2}}}, "chest");
    const Case cases[] = {
        {door, 0, "door shut"},   {door, 1, "door open"}, {chest, 1, "chest shut"},
        {chest, 2, "chest open"}, {bag, 1, "bag"},        {bag, 2, "bag"},
    };
    for (const Case& test : cases)
    {
        IntrusivePtr<MapItem> hinted = MakeIntrusive<MapItem>(CellPoint(0, 0), test.object);
        ASSERT_TRUE(hinted->SetState(test.state, 0));
        EXPECT_EQ(hinted->GetHintText(), test.text) << test.object->GetName() << " " << test.state;
    }
    // Destroying the manager again keeps this test's language out of later tests.
    LanguageManager::DestroyInstance();
    std::filesystem::current_path(previousFolder);
}

} // namespace
