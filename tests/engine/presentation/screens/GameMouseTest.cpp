/*
 * Tests the game's mouse task on the screen fixture with dummy video. Each test injects mouse
 * moves, runs frames and reads back the cursor node, the arrow picture under it, an optional
 * custom cursor node and the hint node. The tests pin down a call order. SetCursor only records a
 * request, and the next frame applies it. SetCursorNode, SetHintNode, SetCustomCursor and the kill
 * done by SetCursor take effect at once. Positions are screen coordinates with the origin at the
 * centre, so MoveTo adds 400 and 300 to get the window position it injects.
 */
#include "engine/presentation/screens/GameMouse.h"

#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "tests/engine/presentation/ScreenFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ScreenFixture;

// Adds two helpers to the shared screen fixture; the GameMouse under test comes from the fixture's
// Mouse().
class GameMouseDummyVideo : public ScreenFixture
{
protected:
    /// Puts the mouse at a screen position (window position minus the centre) and runs a frame.
    static void MoveTo(int x, int y)
    {
        // Example: MoveTo(-150, 120) injects window position (250, 420), and after the frame the
        // cursor node reports (-150, 120, 0).
        hgetest::InjectMouseMove(x + 400, y + 300);
        // Running a frame lets the mouse task see the injected move before the test checks any
        // position.
        Frame();
    }

    /// A hint stand-in: a node of w x h whose bounds start at its origin.
    static IntrusivePtr<Node> Box(float w, float h)
    {
        IntrusivePtr<Node> node = MakeIntrusive<Node>();
        SpriteInfo info = node->GetSpriteInfo();
        // Only the width and height matter to the hint placement checked below; Box(100, 20) is
        // the hint whose placement box the clamping cases treat as 110 x 50.
        info.Set(w, h, -1.0f, -1.0f);
        // A zero anchor puts the node's bounds at its origin, so a hint position is its top-left
        // corner in the clamping arithmetic.
        info.anchorX = 0.0f;
        info.anchorY = 0.0f;
        node->ApplySpriteInfo(info);
        return node;
    }
};

// Checks the state right after construction, then one move: the task has period 0, so it runs
// every frame.
TEST_F(GameMouseDummyVideo, BuildsTheArrowUnderTheCursorNodeAndRunsEveryFrame)
{
    GameMouse& mouse = Mouse();
    EXPECT_EQ(mouse.GetName(), "*GameMouse");
    EXPECT_EQ(mouse.GetPeriod(), 0u);
    EXPECT_TRUE(mouse.IsAlive());
    const IntrusivePtr<Node>& arrow = mouse.GetArrowNode();
    ASSERT_TRUE(arrow);
    // The arrow hangs under the cursor node, so it moves whenever the cursor node moves.
    EXPECT_EQ(arrow->GetParent(), mouse.GetCursorNode().Get());
    EXPECT_EQ(arrow->GetTextureName(), "/texture/gui/cursor/arrow.png");
    // Layer 101 lies outside the range 0 to 90 that the battle reset kills in the last test, which
    // is why the cursor survives it.
    EXPECT_EQ(arrow->GetLayer(), 101);
    EXPECT_FLOAT_EQ(arrow->GetSpriteInfo().width, 64.0f);
    // The anchor (16, 16) is the point of the 64-wide picture that lands on the cursor position.
    EXPECT_FLOAT_EQ(arrow->GetSpriteInfo().anchorX, 16.0f);
    EXPECT_FLOAT_EQ(arrow->GetSpriteInfo().anchorY, 16.0f);
    EXPECT_EQ(arrow->GetPosition(), Vector3(0.0f, 0.0f, -10.0f));
    // No frame has been drawn yet, so the cursor node may still be pending rather than already in
    // the render list.
    EXPECT_TRUE(mouse.GetCursorNode()->GetRenderListOwner() || mouse.GetCursorNode()->GetPendingOwner());
    EXPECT_EQ(mouse.GetCursor(), GameMouse::kArrow);

    MoveTo(-150, 120);
    EXPECT_EQ(mouse.GetCursorNode()->GetPosition(), Vector3(-150.0f, 120.0f, 0.0f));
    EXPECT_TRUE(arrow->IsVisible());
}

// SetCursor queues a kind and a texture; GetCursor keeps reporting the applied kind until the next
// Frame applies the request.
TEST_F(GameMouseDummyVideo, CursorKindsTakeEffectOnTheNextStep)
{
    GameMouse& mouse = Mouse();
    struct Case
    {
        int kind;
        const char* texture;
        const char* expected;
    };
    // Cases run in order and depend on the texture the previous case left. The empty custom name
    // and the unknown kind 7 both keep busy.png from the case before. kArrow ignores the texture
    // it is given.
    const Case cases[] = {
        {GameMouse::kHand, "", "/texture/gui/cursor/hand.png"},
        {GameMouse::kCustom, "/texture/gui/cursor/busy.png", "/texture/gui/cursor/busy.png"},
        {GameMouse::kCustom, "", "/texture/gui/cursor/busy.png"}, // an empty name keeps the texture
        {7, "/texture/other.png", "/texture/gui/cursor/busy.png"}, // unknown kinds too
        {GameMouse::kArrow, "/texture/other.png", "/texture/gui/cursor/arrow.png"},
    };
    int applied = mouse.GetCursor();
    for (const Case& c : cases) {
        mouse.SetCursor(c.kind, c.texture);
        // Checked before the frame: the queued request must not change the reported kind yet.
        EXPECT_EQ(mouse.GetCursor(), applied) << c.kind;
        Frame();
        EXPECT_EQ(mouse.GetCursor(), c.kind);
        EXPECT_EQ(mouse.GetArrowNode()->GetTextureName(), c.expected) << c.kind;
        // Carries the applied kind into the next iteration's check before its frame.
        applied = c.kind;
    }
}

TEST_F(GameMouseDummyVideo, ACursorNodeReplacesTheArrowUntilTheNextSetCursor)
{
    GameMouse& mouse = Mouse();
    mouse.SetCursor(GameMouse::kHand, "");
    Frame();
    IntrusivePtr<Node> custom = MakeIntrusive<Node>();
    IntrusivePtr<Node> part = MakeIntrusive<Node>();
    custom->AddChild(part);
    custom->SetPositionXYZ(30.0f, 30.0f, 0.0f);
    // Acts without a frame. The kind becomes kCustom and the node is put under the cursor node. It
    // is moved to (0, 0, -10), whatever its own (30, 30), and it and its children get layer 101.
    mouse.SetCursorNode(custom);
    EXPECT_EQ(mouse.GetCursor(), GameMouse::kCustom);
    EXPECT_EQ(custom->GetParent(), mouse.GetCursorNode().Get());
    EXPECT_EQ(custom->GetPosition(), Vector3(0.0f, 0.0f, -10.0f));
    EXPECT_EQ(custom->GetLayer(), 101);
    EXPECT_EQ(part->GetLayer(), 101);
    Frame();
    EXPECT_EQ(mouse.GetCursor(), GameMouse::kCustom);
    // After the frame the arrow is hidden and only the custom node shows.
    EXPECT_FALSE(mouse.GetArrowNode()->IsVisible());
    EXPECT_TRUE(custom->IsVisible());
    // Installing the node that is already installed must leave it alive.
    mouse.SetCursorNode(custom); // the same node again changes nothing
    EXPECT_TRUE(custom->IsAlive());

    // SetCursor kills the custom node with its children and clears it at once, although the kind
    // itself only changes on the next frame.
    mouse.SetCursor(GameMouse::kArrow, "");
    EXPECT_FALSE(custom->IsAlive());
    EXPECT_FALSE(part->IsAlive());
    EXPECT_FALSE(mouse.GetCustomCursorNode());
    Frame();
    EXPECT_EQ(mouse.GetCursor(), GameMouse::kArrow);
    EXPECT_TRUE(mouse.GetArrowNode()->IsVisible());
}

TEST_F(GameMouseDummyVideo, TheSystemCursorOptionAndTheOwnCursorSwitchHideTheNodes)
{
    GameMouse& mouse = Mouse();
    IntrusivePtr<Node> custom = MakeIntrusive<Node>();
    // The setting is read during a frame, so the arrow only hides after the Frame that follows.
    EngineConfig::Instance().GetSettings().systemcursor = 1;
    Frame();
    EXPECT_FALSE(mouse.GetArrowNode()->IsVisible());
    mouse.SetCursorNode(custom);
    // A custom node installed while the system cursor is on starts hidden, before any frame runs.
    EXPECT_FALSE(custom->IsVisible());
    Frame();
    EXPECT_FALSE(custom->IsVisible());

    EngineConfig::Instance().GetSettings().systemcursor = 0;
    Frame();
    EXPECT_TRUE(custom->IsVisible());
    // The arrow stays hidden because the custom node is still the active cursor.
    EXPECT_FALSE(mouse.GetArrowNode()->IsVisible());
    mouse.SetCustomCursor(false); // at once, without a frame
    EXPECT_FALSE(custom->IsVisible());
    mouse.SetCursor(GameMouse::kArrow, "");
    Frame();
    // After the frame the arrow is the active cursor, but it stays hidden because the own-cursor
    // switch is still off.
    EXPECT_FALSE(mouse.GetArrowNode()->IsVisible());
    mouse.SetCustomCursor(true);
    // Switching it back on shows the active node without a frame.
    EXPECT_TRUE(mouse.GetArrowNode()->IsVisible());
}

// A hint is placed at once when it is set. Small mouse moves are then ignored. The comparison is
// made against the last applied position, not the last injected one.
TEST_F(GameMouseDummyVideo, SmallMovesLeaveTheCursorAndTheHintWhereTheyAre)
{
    GameMouse& mouse = Mouse();
    MoveTo(100, 100);
    const IntrusivePtr<Node> hint = Box(50.0f, 10.0f);
    // SetHintNode places the node immediately from the current cursor position, without a frame.
    mouse.SetHintNode(hint);
    ASSERT_EQ(mouse.GetHintNode(), hint);
    EXPECT_EQ(hint->GetParent(), mouse.GetCursorNode().Get());
    // Unclamped: the offset (6, 16) from the cursor, once for the candidate and once more for the node.
    EXPECT_EQ(hint->GetPosition(), Vector3(12.0f, 32.0f, 0.0f));

    // A hint moved by hand shows whether the task placed it again.
    hint->SetPosition(Vector3(1.0f, 1.0f, 0.0f), true);
    // (101, 99) is one unit off the applied (100, 100) on each axis, so it is ignored: the cursor
    // stays, and the hint keeps its hand-set (1, 1).
    MoveTo(101, 99);
    EXPECT_EQ(mouse.GetCursorNode()->GetPosition(), Vector3(100.0f, 100.0f, 0.0f));
    EXPECT_EQ(hint->GetPosition(), Vector3(1.0f, 1.0f, 0.0f));
    // (102, 100) is two units off the applied (100, 100), so the cursor moves and the hint is
    // placed again at (12, 32). The same (1, 1) step from (101, 99) is not what counts.
    MoveTo(102, 100);
    EXPECT_EQ(mouse.GetCursorNode()->GetPosition(), Vector3(102.0f, 100.0f, 0.0f));
    EXPECT_EQ(hint->GetPosition(), Vector3(12.0f, 32.0f, 0.0f));
}

// Clamping trace for the right-edge case. The cursor is at x 350 and the placement box is 110
// wide. The box is pulled back so it ends at 400, which puts its left edge at 290, i.e. -60
// relative to the cursor. The node then gets the second 6: -54.
TEST_F(GameMouseDummyVideo, TheHintIsKeptInsideTheScreen)
{
    GameMouse& mouse = Mouse();
    // A 100 x 20 hint: its box is 110 wide and 50 high for the placement.
    struct Case
    {
        int x, y;
        Vector3 offset;
        Vector3 expected; // relative to the cursor node
    };
    // The left/top case: -399 + 6 - 20 = -413 lies past -400, so the box starts at -400 (relative
    // 1) and the node gets 1 + 6 = 5. The last case is unclamped: 12 + 10 = 22 and 32 + 5 = 37.
    const Case cases[] = {
        {0, 0, {0, 0, 0}, {12, 32, 0}},
        {350, 0, {0, 0, 0}, {400 - 110 - 350 + 6, 32, 0}},   // right edge
        {0, 280, {0, 0, 0}, {12, 300 - 50 - 280 + 16, 0}},   // bottom edge
        {-399, -299, {-20, -30, 0}, {-400 + 399 + 6, -300 + 299 + 16, 0}}, // left and top, with the extra offset
        {-100, -100, {10, 5, 0}, {22, 37, 0}},
    };
    for (const Case& c : cases) {
        // The extra offset is set before the move and the new hint, so this iteration's placement
        // already uses it.
        mouse.SetHintOffset(c.offset);
        MoveTo(c.x, c.y);
        // Each iteration installs a fresh hint, placed at once from the position of the preceding
        // MoveTo.
        mouse.SetHintNode(Box(100.0f, 20.0f));
        ASSERT_TRUE(mouse.GetHintNode());
        EXPECT_EQ(mouse.GetHintNode()->GetPosition(), c.expected) << c.x << "," << c.y;
    }
    // With a custom cursor node the hint sits 10 units lower.
    mouse.SetHintOffset(Vector3());
    MoveTo(0, 0);
    mouse.SetCursorNode(MakeIntrusive<Node>());
    mouse.SetHintNode(Box(100.0f, 20.0f));
    // With the custom cursor node installed, y is 52, against the 32 of the first case at the same
    // position.
    EXPECT_EQ(mouse.GetHintNode()->GetPosition(), Vector3(12.0f, 52.0f, 0.0f));

    // Replacing the hint takes the old node out of the cursor node.
    const IntrusivePtr<Node> old = mouse.GetHintNode();
    // Null removes the hint: the getter returns null and the old node is detached from the cursor
    // node.
    mouse.SetHintNode(nullptr);
    EXPECT_FALSE(mouse.GetHintNode());
    EXPECT_EQ(old->GetParent(), nullptr);
}

// ShowHint with the text already shown removes the hint, while GetHintText keeps that text. A
// different text builds a new hint under the cursor node on layer 101.
TEST_F(GameMouseDummyVideo, ShowHintWithTheShownTextOrNothingHidesIt)
{
    GameMouse& mouse = Mouse();
    mouse.ShowHint("Play");
    ASSERT_TRUE(mouse.GetHintNode());
    EXPECT_EQ(mouse.GetHintText(), "Play");
    EXPECT_EQ(mouse.GetHintNode()->GetParent(), mouse.GetCursorNode().Get());
    EXPECT_EQ(mouse.GetHintNode()->GetLayer(), 101);
    const IntrusivePtr<Node> shown = mouse.GetHintNode();

    // Same text again: the node is removed and detached, but the stored text stays "Play".
    mouse.ShowHint("Play");
    EXPECT_FALSE(mouse.GetHintNode());
    EXPECT_EQ(shown->GetParent(), nullptr);
    EXPECT_EQ(mouse.GetHintText(), "Play");

    mouse.ShowHint("Quit");
    ASSERT_TRUE(mouse.GetHintNode());
    mouse.ShowHint("");
    EXPECT_EQ(mouse.GetHintText(), "");
    // An empty text leaves either no hint node or one without children.
    EXPECT_TRUE(!mouse.GetHintNode() || mouse.GetHintNode()->GetChildren()->size() == 0);
}

// The battle's reset kills the scene's layers 0 to 90 with their children; the cursor with its
// pictures and the hint below it stay in the scene and keep following the mouse.
TEST_F(GameMouseDummyVideo, TheCursorAndItsHintOutliveTheBattlesSceneReset)
{
    GameMouse& mouse = Mouse();
    const auto inScene = [](const IntrusivePtr<Node>& node) {
        return node && node->IsAlive() && (node->GetRenderListOwner() || node->GetPendingOwner());
    };
    MoveTo(-150, 120);
    // Kills layers 0 to 90 as the battle's reset does; the cursor nodes use layer 101, outside
    // that range.
    Application::Instance().KillLayerRange(0, 90);
    Frame();
    EXPECT_TRUE(inScene(mouse.GetCursorNode()));
    EXPECT_TRUE(inScene(mouse.GetArrowNode()));
    // A hint set after the reset must also end up in the scene.
    mouse.SetHintNode(Box(50.0f, 10.0f));
    Frame();
    EXPECT_TRUE(inScene(mouse.GetHintNode()));
    // After the reset the cursor still follows the mouse to (60, -40), and the arrow stays
    // visible.
    MoveTo(60, -40);
    EXPECT_EQ(mouse.GetCursorNode()->GetPosition(), Vector3(60.0f, -40.0f, 0.0f));
    EXPECT_TRUE(mouse.GetArrowNode()->IsVisible());
}

} // namespace
