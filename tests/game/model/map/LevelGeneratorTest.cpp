/*
 * Checks GenerateMap against MapSetting values built in memory. It covers compound placement
 * driven by a seeded Rng, the ground values written for doors and chain walls, the dynamic objects
 * created for typed items, and the generation check value. Generate seeds an Rng, runs GenerateMap
 * and asserts that the map's check value equals the Rng's final seed, so each test can count draws
 * through kSeedAfter. MakeObject, Group, Groups and Chain assemble prototypes and compounds
 * without XML, and the closing MapCompoundTest exercises SplitWallRun on its own.
 */
#include "game/model/map/LevelGenerator.h"

#include "engine/core/Matrix.h"
#include "engine/core/Rng.h"
#include "game/model/map/MapSetting.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/game/model/map/MapFixture.h"
#include "tests/game/model/map/RecordingMapView.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using testsupport::LogCapture;

// The generator after SetSeed(1) draws 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, ...;
// the seed after the n-th draw:
constexpr uint32_t kSeedAfter[] = {1u,          2745024u,   3357800067u, 415139642u, 3884216597u,
                                   3403800452u, 1030492215u, 752224798u, 1924036713u, 1766988168u};
/// The seed after 1 + 2 * 10000 draws from 1: one try, then the whole start search of a chain.
constexpr uint32_t kSeedAfterChainSearch = 2369559008u;

// Builds a width x height block of elements at local cells (x, y), each starting with one state
// that carries the given obstacle type. The value returned by AddElement is discarded.
IntrusivePtr<MapObject> MakeObject(const std::string& name, int type, int width, int height, int obstacle)
{
    IntrusivePtr<MapObject> object = MakeIntrusive<MapObject>();
    object->SetName(name);
    object->SetType(type);
    for (int16_t y = 0; y < height; ++y)
        for (int16_t x = 0; x < width; ++x)
        {
            IntrusivePtr<MapElement> element = MakeIntrusive<MapElement>();
            element->SetPosition(x, y);
            MapElementState state;
            state.obstacleType = obstacle;
            element->AddState(state);
            // Only objects with a nonzero type get a second, default state. The door test uses
            // type 1, which yields a dynamic object.
            if (type != 0)
                element->AddState(MapElementState{});
            (void)object->AddElement(element);
        }
    return object;
}

// A chance of 1.0 lets the group pass on any draw, since a group passes when its draw divided by
// 1,000,000 is at most its chance (see GroupChancesCompareWithTheSmallDraws).
MapCompoundGroup Group(std::vector<IntrusivePtr<MapObject>> objects, float chance = 1.0f, CellPoint offset = {})
{
    MapCompoundGroup group;
    group.objects = std::move(objects);
    group.chance = chance;
    group.offset = offset;
    return group;
}

class LevelGeneratorTest : public testsupport::MapFixture
{
protected:
    // Bundles everything one GenerateMap call produces, so tests can compare two runs field by
    // field.
    struct Result
    {
        IntrusivePtr<Map> map;
        IntrusivePtr<Matrix> ground;
        std::vector<IntrusivePtr<MapDynamicObject>> dynamic;
        uint32_t check = 0;
    };

    static Result Generate(const MapSetting& setting, uint32_t seed)
    {
        Rng rng;
        rng.SetSeed(seed);
        Result result;
        // GenerateMap fills result.dynamic with the dynamic objects it creates and writes the
        // ground grid through the pointer.
        result.map = GenerateMap(setting, rng, result.dynamic, &result.ground);
        result.check = result.map->GetGenerationCheckValue();
        // Every test relies on this equality: the check value is the Rng's seed after the last
        // draw, so kSeedAfter[n] means exactly n draws were made.
        EXPECT_EQ(result.check, rng.GetSeed());
        return result;
    }

    // Id 1 and the given size, with no compounds and no background.
    static IntrusivePtr<MapSetting> Setting(int16_t width, int16_t height)
    {
        IntrusivePtr<MapSetting> setting = MakeIntrusive<MapSetting>();
        setting->SetId(1);
        setting->SetSize(width, height);
        return setting;
    }

    // maxCount is the number of tries: each try costs one draw of its own, as the three-try count
    // in FootprintThatDoesNotFitFailsBeforeAnyPositionIsDrawn shows.
    static void AddCompound(MapSetting& setting, const IntrusivePtr<MapCompound>& compound, int maxCount = 1)
    {
        setting.AddCompound(MapSettingCompound{compound, 1, maxCount});
    }

    static IntrusivePtr<MapCompound> Groups(std::vector<MapCompoundGroup> groups)
    {
        IntrusivePtr<MapCompound> compound = MakeIntrusive<MapCompound>();
        compound->SetName("groups");
        for (const MapCompoundGroup& group : groups)
            compound->AddGroup(group);
        return compound;
    }

    // The chain has at most four segments and only the left and right wall kinds. Corner kinds
    // stay unset unless a test sets them.
    static IntrusivePtr<MapCompound> Chain(const IntrusivePtr<MapObject>& left, const IntrusivePtr<MapObject>& right)
    {
        IntrusivePtr<MapCompound> compound = MakeIntrusive<MapCompound>();
        compound->SetName("chain");
        compound->SetMaxSegmentCount(4);
        compound->SetWallKind(MapCompound::WallLeft, left);
        compound->SetWallKind(MapCompound::WallRight, right);
        return compound;
    }

    testsupport::RecordingMapView m_view;
};

// With no compounds, nothing is drawn, so the check value stays at the seed of 1. The view is
// still set up once with the map size.
TEST_F(LevelGeneratorTest, SettingWithoutCompoundsKeepsTheSeedAndSetsUpTheView)
{
    const IntrusivePtr<MapSetting> setting = Setting(20, 15);
    const Result result = Generate(*setting, 1);
    EXPECT_EQ(result.check, 1u);
    EXPECT_TRUE(result.map->GetItems().empty());
    EXPECT_TRUE(result.dynamic.empty());
    EXPECT_FALSE(result.map->GetKeepMarkerCells());
    ASSERT_EQ(m_view.m_setUps.size(), 1u);
    EXPECT_EQ(m_view.m_setUps[0].width, 20);
    EXPECT_EQ(m_view.m_setUps[0].height, 15);
}

// The background's two decoration copies cost two draws each, as in LevelBackgroundTest, so the
// check value moves to kSeedAfter[4] although no compound exists.
TEST_F(LevelGeneratorTest, CheckValueFollowsTheBackgroundDraws)
{
    const IntrusivePtr<XMLElement> element = ParseXml("<background><ground>" + FixtureNode("ground") +
                                                      "</ground><groundelement><node>" + FixtureNode("decor") +
                                                      "</node><maxcount>2</maxcount></groundelement></background>");
    ASSERT_TRUE(element);
    const IntrusivePtr<MapSetting> setting = Setting(20, 15);
    setting->SetBackground(MakeIntrusive<LevelBackground>(*element, "background.xml"));
    EXPECT_EQ(Generate(*setting, 1).check, kSeedAfter[4]);
}

TEST_F(LevelGeneratorTest, OneCellGroupLandsWhereTheDrawsSay)
{
    // Draws: 41 (the try), 18467 (the group's chance), 6334 (the object), 26500 -> y = 26500 % 6 + 1 = 5,
    // 19169 -> x = 19169 % 6 + 1 = 6 on a 10 x 10 map (remainders of 10 - 1 - 3).
    const IntrusivePtr<MapObject> post = MakeObject("post", 0, 1, 1, 2);
    const IntrusivePtr<MapSetting> setting = Setting(10, 10);
    AddCompound(*setting, Groups({Group({post})}));
    const Result result = Generate(*setting, 1);
    ASSERT_EQ(result.map->GetItems().size(), 1u);
    // The cell value takes the placed element's obstacle type of 2.
    EXPECT_EQ(result.map->GetItems()[0]->GetCell(), CellPoint(6, 5));
    EXPECT_EQ(result.map->GetCellValue(CellPoint(6, 5)), 2);
    // Five draws: the try, the chance, the object, and then y and x.
    EXPECT_EQ(result.check, kSeedAfter[5]);
    EXPECT_TRUE(result.dynamic.empty());
}

TEST_F(LevelGeneratorTest, GroupChancesCompareWithTheSmallDraws)
{
    const IntrusivePtr<MapObject> a = MakeObject("a", 0, 1, 1, 2);
    const IntrusivePtr<MapObject> b = MakeObject("b", 0, 1, 1, 2);
    {
        // 0.018467 > 0.01: group a is skipped without drawing its object; b draws 6334 and 26500, then
        // y = 19169 % 6 + 1 = 6 and x = 15724 % 6 + 1 = 5.
        const IntrusivePtr<MapSetting> setting = Setting(10, 10);
        // The six draws are the try, the failed chance of a (18467), the chance of b (6334), b's
        // object, then y and x.
        AddCompound(*setting, Groups({Group({a}, 0.01f), Group({b}, 0.5f)}));
        const Result result = Generate(*setting, 1);
        ASSERT_EQ(result.map->GetItems().size(), 1u);
        EXPECT_EQ(result.map->GetItems()[0]->GetPrototype(), b);
        EXPECT_EQ(result.map->GetItems()[0]->GetCell(), CellPoint(5, 6));
        EXPECT_EQ(result.check, kSeedAfter[6]);
    }
    {
        // 0.018467 <= 0.02: a draws 6334, b draws 26500 and 19169; y = 15724 % 6 + 1 = 5, x = 11478 % 6 + 1 = 1.
        const IntrusivePtr<MapSetting> setting = Setting(10, 10);
        AddCompound(*setting, Groups({Group({a}, 0.02f), Group({b})}));
        const Result result = Generate(*setting, 1);
        ASSERT_EQ(result.map->GetItems().size(), 2u);
        EXPECT_EQ(result.map->GetItems()[0]->GetPrototype(), a);
        EXPECT_EQ(result.map->GetItems()[0]->GetCell(), CellPoint(1, 5));
        // Both groups land on the same cell because the position is drawn once per try, after
        // every group's chance and object. That makes seven draws in all.
        EXPECT_EQ(result.map->GetItems()[1]->GetCell(), CellPoint(1, 5));
        EXPECT_EQ(result.check, kSeedAfter[7]);
    }
}

TEST_F(LevelGeneratorTest, FootprintThatDoesNotFitFailsBeforeAnyPositionIsDrawn)
{
    // A 3 x 3 object on a 6 x 6 map leaves 6 - 3 - 3 = 0 for the remainder: each of the three tries
    // draws the try, the group's chance and its object, and nothing more.
    const IntrusivePtr<MapSetting> setting = Setting(6, 6);
    AddCompound(*setting, Groups({Group({MakeObject("block", 0, 3, 3, 3)})}), 3);
    const Result result = Generate(*setting, 1);
    EXPECT_TRUE(result.map->GetItems().empty());
    // Three tries at three draws each make nine draws.
    EXPECT_EQ(result.check, kSeedAfter[9]);
}

// Over 100 seeds, the positions cover 1 through W - 4 and 1 through H - 4. This matches remainder
// + 1 with a modulus of size - 1 - 3, for example 12 - 4 = 8 for x.
TEST_F(LevelGeneratorTest, OneCellPositionsStayInsideTheBand)
{
    const IntrusivePtr<MapObject> post = MakeObject("post", 0, 1, 1, 0);
    const IntrusivePtr<MapSetting> setting = Setting(12, 9);
    AddCompound(*setting, Groups({Group({post})}), 5);
    std::set<int> xs;
    std::set<int> ys;
    for (uint32_t seed = 1; seed <= 100; ++seed)
    {
        const Result result = Generate(*setting, seed);
        for (const IntrusivePtr<MapItem>& item : result.map->GetItems())
        {
            xs.insert(item->GetCell().x);
            ys.insert(item->GetCell().y);
        }
    }
    EXPECT_EQ(*xs.begin(), 1);
    EXPECT_EQ(*xs.rbegin(), 8); // W - 4
    EXPECT_EQ(*ys.begin(), 1);
    EXPECT_EQ(*ys.rbegin(), 5); // H - 4
}

TEST_F(LevelGeneratorTest, DoorsAndContainersMarkTheirGroundAndKeepTerrainCompoundsAway)
{
    const IntrusivePtr<MapObject> door = MakeObject("door", 1, 1, 1, 0);
    const IntrusivePtr<MapObject> post = MakeObject("post", 0, 1, 1, 1);
    IntrusivePtr<MapCompound> posts = Groups({Group({post})});
    // The posts accept only cells whose ground is 0, which keeps them off the door's cell once its
    // ground reads 5.
    posts->AddNeedGround(0);
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        const IntrusivePtr<MapSetting> setting = Setting(8, 8);
        AddCompound(*setting, Groups({Group({door})}));
        AddCompound(*setting, posts, 30);
        const Result result = Generate(*setting, seed);
        ASSERT_FALSE(result.map->GetItems().empty());
        const IntrusivePtr<MapItem>& placedDoor = result.map->GetItems()[0];
        ASSERT_EQ(placedDoor->GetPrototype(), door);
        // The door compound is added first, so its item comes first, and its cell's ground is
        // marked 5.
        EXPECT_EQ(result.ground->At(placedDoor->GetCell()), 5);
        ASSERT_EQ(result.dynamic.size(), 1u);
        // The typed door yields one dynamic object of kind 1 in state 0 at the door's cell, with
        // id 0.
        EXPECT_EQ(result.dynamic[0]->GetKind(), 1);
        EXPECT_EQ(result.dynamic[0]->GetState(), 0);
        EXPECT_EQ(result.dynamic[0]->GetCell(), placedDoor->GetCell());
        EXPECT_EQ(result.dynamic[0]->GetId(), 0u);
        std::set<std::pair<int, int>> cells;
        for (size_t i = 1; i < result.map->GetItems().size(); ++i)
        {
            const CellPoint cell = result.map->GetItems()[i]->GetCell();
            EXPECT_FALSE(cell == placedDoor->GetCell()) << "seed " << seed;
            EXPECT_TRUE(cells.insert({cell.x, cell.y}).second) << "two posts on one cell, seed " << seed;
        }
    }
}

// Covers determinism: the same seed must reproduce the check value, every item cell and every
// ground cell.
TEST_F(LevelGeneratorTest, SameSeedSameMapOtherSeedOtherCheck)
{
    const IntrusivePtr<MapSetting> setting = Setting(30, 30);
    AddCompound(*setting, Groups({Group({MakeObject("post", 0, 1, 1, 2)})}), 10);
    AddCompound(*setting, Chain(MakeObject("pole", 0, 1, 3, 3), MakeObject("plank", 0, 3, 1, 3)), 2);
    const Result first = Generate(*setting, 99);
    const Result again = Generate(*setting, 99);
    EXPECT_EQ(first.check, again.check);
    ASSERT_EQ(first.map->GetItems().size(), again.map->GetItems().size());
    for (size_t i = 0; i < first.map->GetItems().size(); ++i)
        EXPECT_EQ(first.map->GetItems()[i]->GetCell(), again.map->GetItems()[i]->GetCell());
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x)
            EXPECT_EQ(first.ground->At(x, y), again.ground->At(x, y));
    // A neighbouring seed gives a different check value for this setting.
    EXPECT_NE(Generate(*setting, 100).check, first.check);
}

// The chain needs ground 5, which an empty map never has, so every start candidate fails. After
// the try's draw, all 10000 candidates each draw two numbers, which ends at kSeedAfterChainSearch,
// and then the chain gives up with a log line.
TEST_F(LevelGeneratorTest, ChainStartSearchGivesUpAfterTenThousandTries)
{
    LogCapture log;
    IntrusivePtr<MapCompound> chain = Chain(MakeObject("pole", 0, 1, 3, 3), MakeObject("plank", 0, 3, 1, 3));
    chain->AddNeedGround(5); // no container ground on an empty map
    const IntrusivePtr<MapSetting> setting = Setting(20, 20);
    AddCompound(*setting, chain);
    const Result result = Generate(*setting, 1);
    EXPECT_TRUE(result.map->GetItems().empty());
    EXPECT_EQ(result.check, kSeedAfterChainSearch);
    EXPECT_TRUE(log.Contains("MapCompound chain: no start cell for the chain"));
}

TEST_F(LevelGeneratorTest, ChainsThatCannotHoldAWallFailBeforeAnyDraw)
{
    const IntrusivePtr<MapObject> pole = MakeObject("pole", 0, 1, 3, 3);
    const IntrusivePtr<MapObject> plank = MakeObject("plank", 0, 3, 1, 3);
    // An object with no elements gives a wall piece of width 0.
    IntrusivePtr<MapObject> hollow = MakeIntrusive<MapObject>();
    hollow->SetName("hollow");
    struct Case
    {
        int16_t width;
        int16_t height;
        IntrusivePtr<MapCompound> chain;
    };
    const Case cases[] = {
        {30, 30, Chain(nullptr, plank)}, // no wallleft
        {30, 30, Chain(pole, nullptr)},  // no wallright
        {30, 30, Chain(pole, hollow)},   // a piece of width 0
        {1, 30, Chain(pole, plank)},     // no start column
        {30, 2, Chain(pole, plank)},     // no start row
    };
    for (const Case& test : cases)
    {
        const IntrusivePtr<MapSetting> setting = Setting(test.width, test.height);
        AddCompound(*setting, test.chain, 2);
        const Result result = Generate(*setting, 1);
        EXPECT_TRUE(result.map->GetItems().empty());
        // With maxCount 2, each failing case costs only the two tries' own draws, so the check
        // proves the failure happens before any position is drawn.
        EXPECT_EQ(result.check, kSeedAfter[2]); // the two tries' own draws only
    }
}

TEST(MapCompoundTest, WallRunsSplitIntoPiecesAndGaps)
{
    struct Case
    {
        int32_t length;
        int32_t piece;
        int32_t pieces;
        int32_t rest;
    };
    const Case cases[] = {
        {10, 3, 3, 0}, {14, 3, 3, 4}, // four pieces with a rest of 1 give one piece up
        {13, 3, 3, 3}, {17, 3, 4, 4}, // and so do four or more with no rest
        {12, 3, 3, 2}, {15, 3, 4, 2}, // fewer than four pieces, or a rest of 2, stay as they are
        {5, 3, 1, 1},  {1, 3, 0, 0},  {0, 3, 0, -1}, {0, 1, -1, 0}, // a zero run places nothing
        {6, 1, 4, 1},                // 5 pieces, rest 0 -> 4 pieces, rest 1
    };
    for (const Case& test : cases)
    {
        // In every case below, pieces * piece + rest = length - 1. For example, 14 / 3 gives 13 =
        // 4 * 3 + 1, and with four pieces and a rest of 1 one piece is given up, leaving 3 pieces
        // and a rest of 4.
        const MapCompound::WallRun run = MapCompound::SplitWallRun(test.length, test.piece);
        EXPECT_EQ(run.pieces, test.pieces) << test.length << " / " << test.piece;
        EXPECT_EQ(run.rest, test.rest) << test.length << " / " << test.piece;
    }
}

TEST_F(LevelGeneratorTest, ChainStartBandOfAThreeRowMapStaysOnTheMap)
{
    // On a map 3 rows high the start band is rows 2 and 3; row 3 lies outside and is never a start
    // (it is not read at all), so a chain along row 2 is placed whenever one fits.
    LogCapture log;
    const IntrusivePtr<MapSetting> setting = Setting(40, 3);
    AddCompound(*setting, Chain(MakeObject("pole", 0, 1, 3, 3), MakeObject("plank", 0, 3, 1, 3)));
    int placed = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed)
    {
        const Result result = Generate(*setting, seed);
        for (const IntrusivePtr<MapItem>& item : result.map->GetItems())
        {
            EXPECT_EQ(item->GetCell().y, 2) << "seed " << seed;
            ++placed;
        }
    }
    EXPECT_GT(placed, 0);
    // No out-of-bounds matrix access is logged, so row 3 is never read.
    EXPECT_FALSE(log.Contains("Matrix: access to element out bounds"));
}

TEST_F(LevelGeneratorTest, MissingCornerObjectsLeaveCornersOpenWithoutChangingTheDraws)
{
    LogCapture log;
    const IntrusivePtr<MapObject> pole = MakeObject("pole", 0, 1, 3, 3);
    const IntrusivePtr<MapObject> plank = MakeObject("plank", 0, 3, 1, 3);
    const IntrusivePtr<MapObject> corner = MakeObject("corner", 0, 1, 1, 3);
    IntrusivePtr<MapCompound> bare = Chain(pole, plank);
    IntrusivePtr<MapCompound> full = Chain(pole, plank);
    for (MapCompound::EWallKind kind :
         {MapCompound::CornerLeft, MapCompound::CornerRight, MapCompound::CornerTop, MapCompound::CornerBottom})
        full->SetWallKind(kind, corner);
    int corners = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed)
    {
        const IntrusivePtr<MapSetting> withCorners = Setting(40, 40);
        AddCompound(*withCorners, full);
        const IntrusivePtr<MapSetting> without = Setting(40, 40);
        AddCompound(*without, bare);
        const Result a = Generate(*withCorners, seed);
        const Result b = Generate(*without, seed);
        // Equal check values show that placing corner objects draws no extra numbers.
        EXPECT_EQ(a.check, b.check);
        size_t cornerItems = 0;
        for (const IntrusivePtr<MapItem>& item : a.map->GetItems())
            cornerItems += item->GetPrototype() == corner ? 1u : 0u;
        // The maps differ only by the corner items; every other item matches in count.
        EXPECT_EQ(a.map->GetItems().size(), b.map->GetItems().size() + cornerItems);
        for (const IntrusivePtr<MapItem>& item : b.map->GetItems())
            EXPECT_TRUE(item->GetPrototype() == pole || item->GetPrototype() == plank);
        corners += static_cast<int>(cornerItems);
    }
    EXPECT_GT(corners, 0);
    EXPECT_TRUE(log.Contains("MapCompound chain: no map object for corner"));
}

TEST_F(LevelGeneratorTest, ChainWallsStandOnWallGround)
{
    const IntrusivePtr<MapSetting> setting = Setting(40, 40);
    AddCompound(*setting, Chain(MakeObject("pole", 0, 1, 3, 3), MakeObject("plank", 0, 3, 1, 3)));
    int placed = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        const Result result = Generate(*setting, seed);
        for (const IntrusivePtr<MapItem>& item : result.map->GetItems())
        {
            ++placed;
            // A piece starts one cell past a path point along its segment, inside the marked band.
            EXPECT_EQ(result.ground->At(item->GetCell()), 4) << "seed " << seed;
        }
    }
    // Guards against a pass with no placed item over all twenty seeds.
    EXPECT_GT(placed, 0);
}

} // namespace
