#include "game/battle/BattleGame.h"

#include "game/battle/BattleUnitView.h"
#include "game/model/faces/UnitFaceManager.h"
#include "tests/engine/presentation/WindowClick.h"
#include "tests/game/battle/BattleActionsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The mouse over the battle map as the battle screen reports it (without force), the figures that
// stop once nobody has stepped for a while, and a walk whose next step is refused.

namespace {

using namespace testsupport;

class BattleCursorTest : public BattleActionsFixture
{
protected:
    /// The hint text and the cursor shown now.
    static std::pair<std::string, std::string> Shown()
    {
        return {ScreenManager::Instance().GetGameMouse()->GetHintText(), CursorName()};
    }

    /// Puts the arrow and an empty hint up, so that a recomputation shows.
    static void ResetMouse()
    {
        const IntrusivePtr<GameMouse>& mouse = ScreenManager::Instance().GetGameMouse();
        mouse->ShowHint(std::string());
        mouse->SetCursor(0, std::string());
    }
};

// The battle screen reports the hovered cell on every mouse move; only a new cell is worked out.
TEST_F(BattleCursorTest, TheSameCellAgainChangesNothingUnlessForced)
{
    BattleGame& game = BattleGame::Instance();
    // The bag's cell is open; the chest's is not.
    for (const CellPoint cell : {CellPoint(3, 4), CellPoint(3, 5)})
    {
        SCOPED_TRACE(std::to_string(cell.x) + "," + std::to_string(cell.y));
        const bool open = cell == CellPoint(3, 4);
        EXPECT_EQ(game.SetCursorCell(cell, false), open);
        const std::pair<std::string, std::string> shown = Shown();
        EXPECT_FALSE(shown.first.empty()) << "the container's hint";

        ResetMouse();
        // No selection marker stands on this map (the battle start makes it): the answer is its
        // visibility, not whether the cell is open.
        EXPECT_FALSE(game.SetCursorCell(cell, false));
        EXPECT_EQ(Shown(), (std::pair<std::string, std::string>{"", "arrow"}));
        EXPECT_EQ(game.SetCursorCell(cell, true), open);
        EXPECT_EQ(Shown(), shown);
    }

    // The path preview is not rebuilt either.
    (void)game.SetCursorCell(CellPoint(2, 6), false);
    const IntrusivePtr<Node> preview = game.GetPathView();
    ASSERT_TRUE(preview);
    (void)game.SetCursorCell(CellPoint(2, 6), false);
    EXPECT_EQ(game.GetPathView(), preview);
    (void)game.SetCursorCell(CellPoint(2, 6), true);
    EXPECT_NE(game.GetPathView(), preview);
}

// A cell left of the map (the mouse over a panel, or off the map view) clears the preview.
TEST_F(BattleCursorTest, ACellWithNegativeXClearsThePathPreviewAndIsNotOpen)
{
    BattleGame& game = BattleGame::Instance();
    for (const CellPoint off : {CellPoint(-1, -1), CellPoint(-1, 3), CellPoint(-7, 0)})
    {
        SCOPED_TRACE(std::to_string(off.x) + "," + std::to_string(off.y));
        ASSERT_TRUE(game.SetCursorCell(CellPoint(2, 6), false));
        ASSERT_TRUE(game.GetPathView());
        EXPECT_FALSE(game.SetCursorCell(off, false));
        EXPECT_FALSE(game.GetPathView());
        EXPECT_EQ(game.GetCursorCell(), off);
    }
}

// While a message's effects play, or while a walk goes on, the cursor and hint stay as they were;
// once the window has passed the next new cell is worked out again.
TEST_F(BattleCursorTest, ARunningWindowOrAPendingWalkKeepsCursorAndHint)
{
    struct Case
    {
        const char* name;
        std::function<void(BattleCursorTest&)> arrange;
        std::function<void(BattleCursorTest&)> release;
    };
    const std::vector<Case> cases = {
        {"a command window runs",
         [](BattleCursorTest&) { BattleGame::Instance().SetCommandWindowEnd(static_cast<uint64_t>(GameNow()) + 300); },
         [](BattleCursorTest&) { Advance(301); }},
        {"a walk is pending", [](BattleCursorTest& t) { t.Click(CellPoint(2, 6)); },
         [](BattleCursorTest&) { BattleGame::Instance().ClearPendingObject(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BattleGame& game = BattleGame::Instance();
        c.arrange(*this);
        ResetMouse();
        EXPECT_FALSE(game.SetCursorCell(CellPoint(3, 5), false)) << "the chest's cell is not open";
        EXPECT_EQ(game.GetCursorCell(), CellPoint(3, 5));
        EXPECT_EQ(Shown(), (std::pair<std::string, std::string>{"", "arrow"}));
        (void)game.SetCursorCell(CellPoint(8, 6), false);
        EXPECT_FALSE(game.GetPathView()) << "no preview while the walk or the window runs";

        c.release(*this);
        (void)game.SetCursorCell(CellPoint(3, 5), false);
        EXPECT_EQ(Shown(), (std::pair<std::string, std::string>{"Closed container", "opencontainer"}));
        (void)game.SetCursorCell(CellPoint(8, 6), false);
        EXPECT_TRUE(game.GetPathView());
    }
}

// The enemy under the rifle: the hint box beside the cursor holds the unit's header with its red
// "(enemy)" and, on a line of its own below it, the white attack text ("Damage ..., hit chance
// ...%"), which starts at the box's left edge, further left than the red text (which follows the
// unit's name and a space). The hit point line at the foot is centred and starts further right.
// Read back from the drawn frame; kept as "screenshots/battle-enemy-hint.png".
TEST_F(BattleCursorTest, AnEnemysHintShowsTheAttackTextOnALineBelowTheHeader)
{
    hgetest::InjectMouseMove(150, 150);
    (void)CaptureFrames(2);
    ASSERT_TRUE(BattleGame::Instance().SetCursorCell(CellPoint(7, 4), true));
    ASSERT_EQ(CursorName(), "target");
    const IntrusivePtr<Node>& hint = ScreenManager::Instance().GetGameMouse()->GetHintNode();
    ASSERT_TRUE(hint);
    const std::vector<uint32_t> pixels = CaptureFrames(30);
    ASSERT_FALSE(pixels.empty());

    // The box: the hint's widest child is its backdrop; a margin keeps its blended edges out.
    const Node* backdrop = nullptr;
    for (const IntrusivePtr<Node>& child : ChildrenOf(hint))
        if (!backdrop || child->GetSpriteInfo().width > backdrop->GetSpriteInfo().width)
            backdrop = child.Get();
    ASSERT_TRUE(backdrop);
    const testsupport::DrawnRect box = testsupport::DrawnRectOf(*backdrop);
    const int left = std::max(0, static_cast<int>(box.left) + 400 + 2);
    const int top = std::max(0, static_cast<int>(box.top) + 300 + 2);
    const int right = std::min(kFrameWidth, static_cast<int>(box.right) + 400 - 2);
    const int bottom = std::min(kFrameHeight, static_cast<int>(box.bottom) + 300 - 2);
    ASSERT_GT(right - left, 100);
    ASSERT_GT(bottom - top, 30);

    const auto channels = [&](int x, int y) {
        const uint32_t p = pixels[static_cast<size_t>(y * kFrameWidth + x)];
        return std::array<uint32_t, 3>{p >> 16 & 0xFFu, p >> 8 & 0xFFu, p & 0xFFu};
    };
    // The relation's red (0xFFFF4422) and the attack text's white, each near its full strength.
    const auto red = [&](int x, int y) {
        const auto [r, g, b] = channels(x, y);
        return r > 0xC0 && g < 0x90 && b < 0x70;
    };
    const auto white = [&](int x, int y) {
        const auto [r, g, b] = channels(x, y);
        return r > 0xC0 && g > 0xC0 && b > 0xC0;
    };
    int redTop = bottom;
    int redBottom = -1;
    int redLeft = right;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (red(x, y))
            {
                redTop = std::min(redTop, y);
                redBottom = std::max(redBottom, y);
                redLeft = std::min(redLeft, x);
            }
    ASSERT_GE(redBottom, redTop) << "the red \"(enemy)\" is drawn";

    int whiteBeside = 0;
    for (int y = redTop; y <= redBottom; ++y)
        for (int x = left; x < right; ++x)
            whiteBeside += white(x, y) ? 1 : 0;
    EXPECT_EQ(whiteBeside, 0) << "nothing white stands on the header's line";

    // The attack line: white glyphs below the header's line, some of them left of the red text.
    int attackTop = bottom;
    int attackPixels = 0;
    for (int y = redBottom + 1; y < bottom; ++y)
        for (int x = left; x < redLeft; ++x)
            if (white(x, y))
            {
                attackTop = std::min(attackTop, y);
                ++attackPixels;
            }
    EXPECT_GT(attackPixels, 10) << "the attack text starts at the box's left edge, below the header";
    EXPECT_LT(attackTop - redBottom, redBottom - redTop + 10) << "on the line right below the header";

    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/battle-enemy-hint.png"));
}

// Figures stop walking 500 ms after the last step of any figure; then the own walk is over.
TEST_F(BattleCursorTest, WalkingFiguresStopHalfASecondAfterTheLastStep)
{
    struct Case
    {
        const char* name;
        int64_t wait;             // ms after the last step
        bool ownTurn;
        bool walking;             // the figures were walking
        bool stopped;             // they stand afterwards
        bool walkDropped;         // the pending walk is dropped
    };
    const std::vector<Case> cases = {
        {"just at 500 ms nothing stops", 500, true, true, false, false},
        {"past 500 ms the walkers stand", 501, true, true, true, true},
        {"in another player's turn the walk is not the battle's to drop", 501, false, true, true, false},
        {"nobody walking: the walk goes on", 501, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BattleGame& game = BattleGame::Instance();
        Click(CellPoint(2, 6));
        ASSERT_TRUE(game.HasPendingWayPoints());
        const IntrusivePtr<PathFinder> finder = game.GetPathFinder();
        const IntrusivePtr<BattleUnit> enemy = game.GetUnitList()->FindAliveUnit(601);
        const IntrusivePtr<BattleUnit> mate = game.GetUnitList()->FindAliveUnit(502);
        const IntrusivePtr<BattleUnit> dead = game.GetUnitList()->FindAliveUnit(602);
        for (const IntrusivePtr<BattleUnit>& unit : {m_soldier, enemy, mate, dead})
            unit->GetView()->SetDirection(3, UnitFaceManager::Standing);
        if (c.walking)
        {
            m_soldier->GetView()->SetDirection(5, UnitFaceManager::Walking);
            enemy->GetView()->SetDirection(6, UnitFaceManager::Walking);
            dead->GetView()->SetDirection(1, UnitFaceManager::Walking);
        }
        dead->GetCondition().hitPoints = 0;
        game.SetLastWalkTime(static_cast<uint64_t>(GameNow()));
        if (!c.ownTurn)
            BattleLink::Instance().SetCurrentTurnPlayer(kOtherPlayer);
        Advance(c.wait);

        game.FinishMoveAnimations();
        const int walkingPhase = c.stopped || !c.walking ? UnitFaceManager::Standing : UnitFaceManager::Walking;
        EXPECT_EQ(m_soldier->GetView()->GetFigure()->GetAnimation(), walkingPhase);
        EXPECT_EQ(enemy->GetView()->GetFigure()->GetAnimation(), walkingPhase);
        EXPECT_EQ(m_soldier->GetView()->GetFigure()->GetDirection(), c.walking ? 5 : 3) << "the facing is kept";
        EXPECT_EQ(enemy->GetView()->GetFigure()->GetDirection(), c.walking ? 6 : 3);
        EXPECT_EQ(mate->GetView()->GetFigure()->GetAnimation(), UnitFaceManager::Standing);
        EXPECT_EQ(dead->GetView()->GetFigure()->GetAnimation(),
                  c.walking ? UnitFaceManager::Walking : UnitFaceManager::Standing)
            << "a unit without hit points is not among the alive";
        EXPECT_EQ(game.GetLastWalkTime(), c.wait > 500 ? 0u : static_cast<uint64_t>(GameNow() - c.wait));
        EXPECT_EQ(game.HasPendingWayPoints(), !c.walkDropped);
        if (c.walkDropped)
        {
            EXPECT_TRUE(game.GetPathFinder());
            EXPECT_NE(game.GetPathFinder(), finder) << "a new path finder from where the soldier stands";
        }
        else
        {
            EXPECT_EQ(game.GetPathFinder(), finder);
        }
    }

    // Without a step noted nothing is stopped, however long ago.
    TearDown();
    SetUp();
    BattleGame& game = BattleGame::Instance();
    m_soldier->GetView()->SetDirection(5, UnitFaceManager::Walking);
    game.SetLastWalkTime(0);
    Advance(5000);
    game.FinishMoveAnimations();
    EXPECT_EQ(m_soldier->GetView()->GetFigure()->GetAnimation(), UnitFaceManager::Walking);
}

// A step that the sender refuses ends the walk: no later step is asked for, and the battle drops
// the empty walk.
TEST_F(BattleCursorTest, ARefusedStepEndsTheWalk)
{
    struct Case
    {
        const char* name;
        std::function<void(BattleCursorTest&)> refuse;
    };
    const std::vector<Case> cases = {
        {"the server took the last move point",
         [](BattleCursorTest& t) {
             t.m_soldier->GetCondition().movePoints = 0;
             t.m_soldier->GetCondition().commonPoints = 0;
         }},
        {"the request could not be sent",
         [](BattleCursorTest&) { GameClient::Instance().m_sendHook = [](const IntrusivePtr<Command>&) { return false; }; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BattleGame& game = BattleGame::Instance();
        m_soldier->GetCondition().movePoints = 8;
        Click(CellPoint(8, 6));
        ASSERT_EQ(m_calls.size(), 1u);
        int x = 0;
        int y = 0;
        ASSERT_EQ(std::sscanf(m_calls[0].c_str(), "208 501 %d,%d", &x, &y), 2);
        const std::vector<std::string> asked = m_calls;
        const IntrusivePtr<WayPointManager> walk = game.GetPendingWayPoints();
        ASSERT_TRUE(walk);
        ASSERT_FALSE(walk->IsEmpty());

        c.refuse(*this);
        m_soldier->SetCell(CellPoint(static_cast<int16_t>(x), static_cast<int16_t>(y)));
        walk->Step();
        EXPECT_TRUE(walk->IsEmpty());
        m_soldier->GetCondition().movePoints = 8;
        GameClient::Instance().m_sendHook = [this](const IntrusivePtr<Command>& command) {
            m_calls.push_back(Describe(*command));
            return true;
        };
        walk->Step();
        EXPECT_EQ(m_calls, asked) << "nothing more is asked for";
    }
}

} // namespace
