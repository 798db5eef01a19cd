/*
 * Checks how LevelBackground reads its XML settings and how Build paints roads and roadsides into
 * a ground grid, scatters decorations and hands the result to the view. Each test parses a
 * <background> snippet through Read, seeds an Rng with 1 so the draws are known, and runs Build on
 * a zero-filled Matrix. It then compares the grid rows, the final seed against kSeedAfter, and the
 * setups recorded by m_view. In the grids, 2 marks a road cell, 3 a roadside cell and 0 an
 * untouched cell.
 */
#include "game/model/map/LevelBackground.h"

#include "engine/core/Matrix.h"
#include "engine/core/Rng.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/game/model/map/MapFixture.h"
#include "tests/game/model/map/RecordingMapView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::LogCapture;

// The generator after SetSeed(1) draws 41, 18467, 6334, 26500, 19169, 15724, 11478, ...; the seed after
// the n-th draw:
constexpr uint32_t kSeedAfter[] = {1u, 2745024u, 3357800067u, 415139642u, 3884216597u, 3403800452u,
                                   1030492215u, 752224798u};

// MapFixture supplies ParseXml and FixtureNode; m_view keeps one entry per view setup, and the
// tests read each entry's width, height and background.
class LevelBackgroundTest : public testsupport::MapFixture
{
protected:
    // A parse failure is reported through EXPECT_TRUE and yields null, so each caller asserts on
    // the result before using it. "background.xml" is passed as the source name.
    IntrusivePtr<LevelBackground> Read(const std::string& children)
    {
        const IntrusivePtr<XMLElement> element = ParseXml("<background>" + children + "</background>");
        EXPECT_TRUE(element);
        return element ? MakeIntrusive<LevelBackground>(*element, "background.xml") : nullptr;
    }

    // Build draws nothing when the ground text is empty (see
    // EmptyGroundTextDrawsNothingButStillSetsUpTheView), so every test that expects output
    // includes this element.
    std::string Ground() const { return "<ground>" + FixtureNode("ground") + "</ground>"; }

    // Seed 1 yields the draw sequence listed above kSeedAfter, which lets each expected position
    // be traced by hand.
    static Rng SeededRng()
    {
        Rng rng;
        rng.SetSeed(1);
        return rng;
    }

    // Filling with 0 means any nonzero cell after Build was written by Build.
    static Matrix EmptyGround(int32_t width, int32_t height)
    {
        Matrix ground(width, height);
        ground.Fill(0);
        return ground;
    }

    /// Rows of the ground grid as digits.
    static std::vector<std::string> Rows(const Matrix& ground)
    {
        // Each row is read left to right and becomes one string, so a single comparison checks a
        // whole horizontal line of cells.
        std::vector<std::string> rows;
        for (int32_t y = 0; y < ground.GetHeight(); ++y)
        {
            std::string row;
            for (int32_t x = 0; x < ground.GetWidth(); ++x)
                row += static_cast<char>('0' + ground.At(x, y));
            rows.push_back(row);
        }
        return rows;
    }

    testsupport::RecordingMapView m_view;
};

// With no children, the reader falls back to the concrete ground path, a way thickness of 2 and an
// empty enabled-tile list.
TEST_F(LevelBackgroundTest, DefaultsReadTheConcreteGroundAndNoRoads)
{
    const IntrusivePtr<LevelBackground> background = Read("");
    ASSERT_TRUE(background);
    EXPECT_EQ(background->GetGround(), "/object/levelgen/ground-concrete.xml");
    EXPECT_EQ(background->GetWayThickness(), 2);
    EXPECT_TRUE(background->GetEnabledTiles().empty());
}

// The first groundelement has a maxcount but no node, so it is dropped with a log line. The second
// has a node but no maxcount, so it is kept with maxCount 0.
TEST_F(LevelBackgroundTest, GroundElementsWithoutNodeAreDroppedAndMissingCountsAreZero)
{
    LogCapture log;
    const IntrusivePtr<LevelBackground> background =
        Read("<groundelement><maxcount>3</maxcount></groundelement><groundelement><node>a.xml</node></groundelement>");
    ASSERT_TRUE(background);
    ASSERT_EQ(background->GetGroundElements().size(), 1u);
    EXPECT_EQ(background->GetGroundElements()[0].maxCount, 0);
    EXPECT_TRUE(log.Contains("Empty ground element found"));
}

TEST_F(LevelBackgroundTest, TilesWithoutTheirEndPiecesAreDisabled)
{
    LogCapture log;
    const IntrusivePtr<LevelBackground> background =
        Read("<way_u>u.xml</way_u><way_h>h.xml</way_h><way_ul>ul.xml</way_ul><way_udl>udl.xml</way_udl>"
             "<way_v>v.xml</way_v>");
    ASSERT_TRUE(background);
    // way_ul lacks way_l; way_udl lacks way_l (and way_d); way_h and way_v need no end piece.
    EXPECT_EQ(background->GetEnabledTiles(), (std::vector<int>{4, 5}));
    EXPECT_TRUE(log.Contains("LevelBackground: way element disabled: ul.xml"));
    EXPECT_TRUE(log.Contains("LevelBackground: way element disabled: udl.xml"));
    // A disabled tile reads back as an empty path.
    EXPECT_EQ(background->GetRoadTile(LevelBackground::WayUDL), "");
}

// With no road tiles, Build leaves every cell at 0 but still scatters maxcount copies of the
// decoration and sets up the view once, with a background node.
TEST_F(LevelBackgroundTest, WithoutTilesOnlyTheDecorationsDraw)
{
    const IntrusivePtr<LevelBackground> background =
        Read(Ground() + "<groundelement><node>" + FixtureNode("decor") + "</node><maxcount>2</maxcount></groundelement>");
    ASSERT_TRUE(background);
    Rng rng = SeededRng();
    Matrix ground = EmptyGround(50, 50);
    background->Build(rng, ground);
    // Two copies at two draws each make four draws.
    EXPECT_EQ(rng.GetSeed(), kSeedAfter[4]); // two draws per copy
    for (const std::string& row : Rows(ground))
        EXPECT_EQ(row, std::string(50, '0'));
    ASSERT_EQ(m_view.m_setUps.size(), 1u);
    EXPECT_EQ(m_view.m_setUps[0].width, 50);
    ASSERT_TRUE(m_view.m_setUps[0].background);
    // Copies at (b mod W, a mod H): (18467 % 50, 41 % 50) = (17, 41) and (26500 % 50, 6334 % 50) = (0, 34).
    const IntrusivePtr<NodeChildren> children = m_view.m_setUps[0].background->GetChildren();
    ASSERT_TRUE(children);
    std::vector<Vector3> positions;
    for (const IntrusivePtr<HierarchyNode>& child : *children)
        positions.push_back(StaticPointerCast<Node>(child)->GetPosition());
    ASSERT_EQ(positions.size(), 2u);
    // Cell (17, 41): fx = -8, fy = 16 -> (270, 360); cell (0, 34): fx = -25, fy = 9 -> (-450, 510).
    const bool firstIsA = positions[0].x == 270.0f;
    const Vector3 a = positions[firstIsA ? 0 : 1];
    const Vector3 b = positions[firstIsA ? 1 : 0];
    EXPECT_FLOAT_EQ(a.x, 270.0f);
    EXPECT_FLOAT_EQ(a.y, 360.0f);
    EXPECT_FLOAT_EQ(a.z, -1.0f);
    EXPECT_FLOAT_EQ(b.x, -450.0f);
    EXPECT_FLOAT_EQ(b.y, 510.0f);
}

TEST_F(LevelBackgroundTest, HorizontalRoadCrossesTheWholeMapWithItsRoadsides)
{
    const IntrusivePtr<LevelBackground> background =
        Read(Ground() + "<way_h>" + FixtureNode("tile") + "</way_h>");
    ASSERT_TRUE(background);
    Rng rng = SeededRng();
    Matrix ground = EmptyGround(50, 50);
    background->Build(rng, ground);
    // Draws 41 and 18467 put the crossing at (16 + trunc(0.000041 * 16), trunc(0.018467 * 16) + 16) =
    // (16, 16); 6334 picks the only tile. The road covers rows 14..18, the roadsides 12, 13, 19 and 20.
    EXPECT_EQ(rng.GetSeed(), kSeedAfter[3]);
    const std::vector<std::string> rows = Rows(ground);
    for (int y = 0; y < 50; ++y)
    {
        // Rows within two of 16 are road and the next two rows on each side are roadside. Because
        // the road spans the full width, every row is uniform.
        const char expected = (y >= 14 && y <= 18) ? '2' : (y >= 12 && y <= 20) ? '3' : '0';
        EXPECT_EQ(rows[static_cast<size_t>(y)], std::string(50, expected)) << "row " << y;
    }
}

TEST_F(LevelBackgroundTest, CornerTileDrawsTwoArmsClippedAtTheEdges)
{
    const IntrusivePtr<LevelBackground> background =
        Read(Ground() + "<way_thickness>0</way_thickness><way_d>d.xml</way_d><way_r>r.xml</way_r>"
                        "<way_dr>" + FixtureNode("tile") + "</way_dr>");
    ASSERT_TRUE(background);
    Rng rng = SeededRng();
    // Way_d and way_r are present, so way_dr keeps its end pieces and stays enabled. A thickness
    // of 0 makes each arm one cell wide, and the 9 x 7 grid puts the arms' ends at the right and
    // bottom edges.
    Matrix ground = EmptyGround(9, 7);
    background->Build(rng, ground);
    // Crossing (trunc(0.018467 * 3) + 3, 2 + trunc(0.000041 * 2)) = (3, 2); arms down and right, one
    // cell wide; roadsides two cells around every road cell.
    EXPECT_EQ(Rows(ground), (std::vector<std::string>{
                                "033333333",
                                "033333333",
                                "033222222",
                                "033233333",
                                "033233333",
                                "033233000",
                                "033233000",
                            }));
}

// An empty <ground> text makes Build log and stop before any draw. The road tile and decoration
// are then ignored, yet the view is still set up with the map size.
TEST_F(LevelBackgroundTest, EmptyGroundTextDrawsNothingButStillSetsUpTheView)
{
    LogCapture log;
    const IntrusivePtr<LevelBackground> background =
        Read("<ground></ground><way_h>h.xml</way_h><groundelement><node>d.xml</node><maxcount>4</maxcount></groundelement>");
    ASSERT_TRUE(background);
    Rng rng = SeededRng();
    Matrix ground = EmptyGround(12, 10);
    background->Build(rng, ground);
    EXPECT_TRUE(log.Contains("Level background node is not specified"));
    // An unchanged seed shows that no number was drawn before the ground check.
    EXPECT_EQ(rng.GetSeed(), 1u);
    for (const std::string& row : Rows(ground))
        EXPECT_EQ(row, std::string(12, '0'));
    // The view shows this map (without a background), not the previous battle's.
    ASSERT_EQ(m_view.m_setUps.size(), 1u);
    EXPECT_EQ(m_view.m_setUps[0].width, 12);
    EXPECT_EQ(m_view.m_setUps[0].height, 10);
    EXPECT_FALSE(m_view.m_setUps[0].background);
}

// A zero-width grid has no cell for decorations. Build logs this, draws nothing, and still sets up
// the view once.
TEST_F(LevelBackgroundTest, NoCellToScatterOnDrawsNothing)
{
    LogCapture log;
    const IntrusivePtr<LevelBackground> background =
        Read(Ground() + "<groundelement><node>" + FixtureNode("decor") + "</node><maxcount>3</maxcount></groundelement>");
    ASSERT_TRUE(background);
    Rng rng = SeededRng();
    Matrix ground = EmptyGround(0, 6);
    background->Build(rng, ground);
    EXPECT_EQ(rng.GetSeed(), 1u);
    EXPECT_TRUE(log.Contains("no cell to scatter ground elements on"));
    EXPECT_EQ(m_view.m_setUps.size(), 1u);
}

// Following the formula traced in the horizontal-road test, a draw d adds trunc(d / 1000000 * 16)
// to 16, which is 0 for any d below 62500. The four seeds, including the largest uint32 value, are
// expected to put the road through x = 16.
TEST_F(LevelBackgroundTest, CrossingOfAFiftyCellMapIsAlwaysAtSixteen)
{
    const IntrusivePtr<LevelBackground> background = Read(Ground() + "<way_v>" + FixtureNode("tile") + "</way_v>");
    ASSERT_TRUE(background);
    for (uint32_t seed : {1u, 77u, 123456789u, 0xFFFFFFFFu})
    {
        Rng rng;
        rng.SetSeed(seed);
        Matrix ground = EmptyGround(50, 50);
        // The same LevelBackground builds once per seed, so Build is expected to work when called
        // repeatedly on one instance.
        background->Build(rng, ground);
        // A vertical road of half-width 2 through x = 16.
        for (int x = 0; x < 50; ++x)
            EXPECT_EQ(ground.At(x, 0), (x >= 14 && x <= 18) ? 2 : (x >= 12 && x <= 20) ? 3 : 0) << x;
    }
}

} // namespace
