#include "game/battle/BattleGame.h"

#include "tests/game/battle/BattleStartFixture.h"

#include <gtest/gtest.h>

// The selection marker of a started battle as the battle screen moves the mouse over the map
// (without force): it marks an open cell, hides over a blocked one, stays put off the map, and the
// same cell again answers with what the marker shows.

namespace {

/// The marker's colour (its mesh in "/object/select.xml").
constexpr uint32_t kMarkerColour = 0x90FFD040u;

/// The village battle of the event tests (its start data from the test game server's coders), the
/// units not yet placed.
class BattleSelectionMarkerTest : public testsupport::BattleEventsFixture
{
protected:
    void SetUp() override
    {
        BattleEventsFixture::SetUp();
        StartBattle();
        ASSERT_TRUE(BattleGame::Instance().GetMap());
    }

    /// The selection marker under the map view's root.
    [[nodiscard]] static IntrusivePtr<Node> Marker()
    {
        IntrusivePtr<Node> marker;
        for (const IntrusivePtr<Node>& node : ChildrenOf(MapView::Instance().GetRoot()))
            if (node->GetSpriteInfo().colors[0] == kMarkerColour && node->GetLayer() == 3)
            {
                EXPECT_FALSE(marker) << "one marker";
                marker = node;
            }
        return marker;
    }

    /// The first cell of the map, row by row, that is (or is not) open.
    [[nodiscard]] static CellPoint FirstCell(bool open)
    {
        const CellPoint size = BattleGame::Instance().GetMapSize();
        for (int16_t y = 0; y < size.y; ++y)
            for (int16_t x = 0; x < size.x; ++x)
                if (BattleGame::Instance().IsCellOpen(CellPoint(x, y)) == open)
                    return CellPoint(x, y);
        ADD_FAILURE() << "no such cell";
        return CellPoint(0, 0);
    }

    static void ExpectMarkerAt(const Node& marker, CellPoint cell, bool visible)
    {
        const Vector2 point = MapView::Instance().CellToScreen(cell, false);
        EXPECT_EQ(marker.GetPosition().x, point.x);
        EXPECT_EQ(marker.GetPosition().y, point.y);
        EXPECT_EQ(marker.GetPosition().z, 0.01f - point.y) << "in front of the cells above it";
        EXPECT_EQ(marker.IsVisible(), visible);
    }
};

TEST_F(BattleSelectionMarkerTest, TheMarkerFollowsTheHoveredCellAndAnswersForTheSameCell)
{
    BattleGame& game = BattleGame::Instance();
    const IntrusivePtr<Node> marker = Marker();
    ASSERT_TRUE(marker);
    const CellPoint open = FirstCell(true);
    const CellPoint blocked = FirstCell(false);

    EXPECT_TRUE(game.SetCursorCell(open, false));
    ExpectMarkerAt(*marker, open, true);
    EXPECT_TRUE(game.SetCursorCell(open, false)) << "the marker shows";

    EXPECT_FALSE(game.SetCursorCell(blocked, false));
    ExpectMarkerAt(*marker, blocked, false);
    EXPECT_FALSE(game.SetCursorCell(blocked, false)) << "the marker is hidden";

    // Off the map to the left the marker stays where it was.
    EXPECT_TRUE(game.SetCursorCell(open, false));
    EXPECT_FALSE(game.SetCursorCell(CellPoint(-1, open.y), false));
    ExpectMarkerAt(*marker, open, true);
}

} // namespace
