/*
 * Tests the map view singleton: projecting cells to screen points and back, the camera and
 * on-screen checks, scroll easing on the game timer, the node tree SetMap builds, reaching the
 * view through MapViewHook, and floating effects with their keyframes and lifetimes. Before each
 * test the fixture starts the game timer and advances the stepped clock by 1000 ms, so game times
 * are above zero. AdvanceGame moves the fixture clock and then executes the game timer, so game
 * time follows each step. Every test works on MapView::Instance(), which TearDown destroys
 * together with the Application.
 */
#include "game/model/map/MapView.h"

#include "engine/core/Core.h"
#include "engine/core/Timer.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/RenderList.h"
#include "game/model/map/FloatingEffectList.h"
#include "game/model/map/FloatingEffectStack.h"
#include "game/model/map/MapViewHook.h"
#include "tests/engine/presentation/SceneFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The map view on the stepped clock: the game timer runs and both timers see every step.
class MapViewTest : public testsupport::SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // The dummy video driver and software renderer let SDL run without a real window or GPU;
        // they are set before any test touches the Application.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        m_gameTimer = Core::Instance().GetGameTimer();
        m_gameTimer->SetRunning(true);
        // Starting at 1000 ms keeps every death time and keyframe time positive, which the
        // placed-node test relies on.
        AdvanceGame(1000);
    }

    void TearDown() override
    {
        // The view goes before the Application because its root is registered in the Application's
        // render list.
        MapView::DestroyInstance();
        Application::DestroyInstance();
        // Drops the fixture's reference to the game timer before the base fixture tears the clock
        // down.
        m_gameTimer.Reset();
        SceneFixture::TearDown();
    }

    void AdvanceGame(int64_t milliseconds)
    {
        Advance(milliseconds);
        // The game timer reads the elapsed step only when executed; without this, GameNow and the
        // scroll easing would not see the advance.
        m_gameTimer->Execute();
    }

    [[nodiscard]] int64_t GameNow() const { return static_cast<int64_t>(m_gameTimer->GetTime()); }

    static MapView& View() { return MapView::Instance(); }

    /// A node with a width x height quad centred on its position.
    static IntrusivePtr<Node> Box(float width, float height)
    {
        IntrusivePtr<Node> node = MakeIntrusive<Node>();
        SpriteInfo info;
        info.Set(width, height, -1, -1);
        node->ApplySpriteInfo(info);
        return node;
    }

    IntrusivePtr<Timer> m_gameTimer;
};

TEST_F(MapViewTest, CellsProjectOntoSixtyByThirtyTilesAroundTheMapCentre)
{
    // Default 50 x 50 map.
    EXPECT_EQ(View().CellToScreen(CellPoint(25, 25), false), Vector2(30.0f, 0.0f));
    // With fx = x - 25 and fy = y - 25, the point is ((fx + fy + 1) * 30, (fy - fx) * 15): for (0,
    // 49), fx = -25 and fy = 24 give (0, 735).
    EXPECT_EQ(View().CellToScreen(CellPoint(0, 0), false), Vector2(-1470.0f, 0.0f));
    EXPECT_EQ(View().CellToScreen(CellPoint(0, 49), false), Vector2(0.0f, 735.0f));
    EXPECT_EQ(View().CellToScreen(CellPoint(49, 0), false), Vector2(0.0f, -735.0f));
    // A 40 x 21 map: fx = x - 20, fy = y - 10.5.
    View().SetSize(40, 21);
    EXPECT_EQ(View().CellToScreen(CellPoint(0, 0), false), Vector2(-29.5f * 30.0f, 9.5f * 15.0f));
    // fx = 0 and fy = -0.5 give (0.5 * 30, -0.5 * 15) = (15, -7.5).
    EXPECT_EQ(View().CellToScreen(CellPoint(20, 10), false), Vector2(15.0f, -7.5f));
    // Inside means 0 <= x < width and 0 <= y < height.
    EXPECT_TRUE(View().IsInsideMap(CellPoint(39, 20)));
    EXPECT_FALSE(View().IsInsideMap(CellPoint(40, 0)));
    EXPECT_FALSE(View().IsInsideMap(CellPoint(0, 21)));
    EXPECT_FALSE(View().IsInsideMap(CellPoint(-1, 0)));
}

TEST_F(MapViewTest, EveryCellsPointMapsBackToItWithAndWithoutCamera)
{
    // Square, odd-height and tall narrow maps all have to round-trip exactly, including through a
    // fractional camera offset.
    for (const CellPoint size : {CellPoint(50, 50), CellPoint(40, 21), CellPoint(7, 64)})
    {
        View().SetMap(size.x, size.y, nullptr);
        View().SetCameraPosition(Vector2(123.5f, -77.0f));
        for (int16_t x = 0; x < size.x; ++x)
            for (int16_t y = 0; y < size.y; ++y)
            {
                const CellPoint cell(x, y);
                const CellPoint plain = View().ScreenToCell(View().CellToScreen(cell, false), false);
                const CellPoint moved = View().ScreenToCell(View().CellToScreen(cell, true), true);
                ASSERT_TRUE(plain.x == x && plain.y == y) << x << ", " << y;
                ASSERT_TRUE(moved.x == x && moved.y == y) << x << ", " << y;
            }
    }
}

TEST_F(MapViewTest, PointsOutsideTheMapRoundDownAndTheRootScaleCounts)
{
    // (-1530, 0) on a 50 x 50 map: u = -51, v = 0, so both coordinates are -0.5 and become -1.
    CellPoint cell = View().ScreenToCell(Vector2(-1530.0f, 0.0f), false);
    EXPECT_EQ(cell.x, -1);
    EXPECT_EQ(cell.y, -1);
    // Far outside: clamped to the cell range instead of overflowing.
    cell = View().ScreenToCell(Vector2(1.0e9f, -1.0e9f), false);
    EXPECT_EQ(cell.x, 32767);
    EXPECT_EQ(cell.y, -32768);
    // (60, 0): u = 2 at scale 1 gives cell (26, 26); at scale 2, u = 1 gives (25, 25).
    View().Reset();
    cell = View().ScreenToCell(Vector2(60.0f, 0.0f), false);
    EXPECT_EQ(cell.x, 26);
    EXPECT_EQ(cell.y, 26);
    // At root scale 2, screen distances count half, so the same 60 pixels reach only one tile
    // step.
    View().GetRoot()->SetScaleUniform(2.0f);
    cell = View().ScreenToCell(Vector2(60.0f, 0.0f), false);
    EXPECT_EQ(cell.x, 25);
    EXPECT_EQ(cell.y, 25);
}

TEST_F(MapViewTest, CameraMovesTheRootAndDecidesWhatIsOnScreen)
{
    View().SetMap(50, 50, nullptr);
    EXPECT_EQ(View().GetCameraPosition(), Vector2(0.0f, 0.0f));
    View().SetCameraPosition(Vector2(370.0f, 300.0f));
    EXPECT_EQ(View().GetRoot()->GetPosition(), Vector3(370.0f, 300.0f, 0.0f));
    // The cell's plain point (30, 0) plus the camera offset (370, 300).
    EXPECT_EQ(View().CellToScreen(CellPoint(25, 25), true), Vector2(400.0f, 300.0f));
    EXPECT_TRUE(View().IsOnScreen(CellPoint(25, 25)));
    EXPECT_EQ(View().ScreenToCell(Vector2(400.0f, 300.0f), true).x, 25);
    View().SetCameraPosition(Vector2(370.01f, 0.0f));
    // The same cell now lands at (400.01, 0), which IsOnScreen rejects.
    EXPECT_FALSE(View().IsOnScreen(CellPoint(25, 25)));
    View().SetCameraPosition(Vector2(-430.0f, -300.0f));
    EXPECT_TRUE(View().IsOnScreen(CellPoint(25, 25)));
    // (25, 25) lands at (-400, -300) and stays on screen, while (0, 0) lands at (-1900, -300) and
    // does not.
    EXPECT_FALSE(View().IsOnScreen(CellPoint(0, 0)));
}

TEST_F(MapViewTest, ScrollingCoversHalfAPercentOfTheDistancePerMillisecond)
{
    View().SetMap(50, 50, nullptr);
    // Outside the map diamond: refused, target kept.
    EXPECT_TRUE(View().ScrollTo(Vector2(1000.0f, 0.0f)));
    // (-1530, 0) projects to cell (-1, -1), outside the map, so the earlier target stays.
    EXPECT_FALSE(View().ScrollTo(Vector2(-1530.0f, 0.0f)));
    EXPECT_EQ(View().GetScrollTarget(), Vector2(1000.0f, 0.0f));

    View().UpdateScroll(); // the first update only takes the time
    EXPECT_EQ(View().GetCameraPosition(), Vector2(0.0f, 0.0f));
    AdvanceGame(20);
    View().UpdateScroll(); // 1000 to go, counted as 600: 600 * 20 * 0.005 = 60
    EXPECT_FLOAT_EQ(View().GetCameraPosition().x, 60.0f);
    EXPECT_EQ(View().GetCameraPosition().y, 0.0f);
    View().UpdateScroll(); // no time passed
    EXPECT_FLOAT_EQ(View().GetCameraPosition().x, 60.0f);

    // 2 pixels from the target: no move; 3.5 pixels: counted as 4, so 4 * 10 * 0.005 = 0.2.
    View().SetCameraPosition(Vector2(998.0f, 0.0f));
    AdvanceGame(10);
    View().UpdateScroll();
    EXPECT_EQ(View().GetCameraPosition(), Vector2(998.0f, 0.0f));
    View().SetCameraPosition(Vector2(1000.0f, 3.5f));
    AdvanceGame(10);
    View().UpdateScroll();
    // y eases from 3.5 toward the target 0 by 0.2, giving 3.3; x is already on target and stays.
    EXPECT_FLOAT_EQ(View().GetCameraPosition().y, 3.3f);
    EXPECT_FLOAT_EQ(View().GetCameraPosition().x, 1000.0f);
}

TEST_F(MapViewTest, SetMapBuildsAFreshTreeInTheRenderList)
{
    IntrusivePtr<Node> ground = Box(10, 10);
    IntrusivePtr<Node> stone = Box(2, 2);
    ground->AddChild(stone);
    // The layer is set on the whole background subtree so the test can see that SetMap relayers it
    // to 0.
    ground->SetLayer(7, true);
    View().SetMap(30, 20, ground);
    EXPECT_EQ(View().GetWidth(), 30);
    EXPECT_EQ(View().GetHeight(), 20);
    const IntrusivePtr<Node> root = View().GetRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetTimer(), m_gameTimer);
    EXPECT_EQ(root->GetRenderListOwner(), &Application::Instance().GetRenderList());
    EXPECT_EQ(View().GetBackground(), ground);
    EXPECT_EQ(ground->GetParent(), root.Get());
    EXPECT_EQ(ground->GetLayer(), 0);
    EXPECT_EQ(stone->GetLayer(), 0);
    const IntrusivePtr<Node> overlay = View().GetOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->GetParent(), root.Get());
    // The overlay sits one unit forward in z on layer 2, above the background's layer 0.
    EXPECT_EQ(overlay->GetPosition(), Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(overlay->GetLayer(), 2);

    View().SetMap(30, 20, nullptr);
    // A second SetMap builds a new root; the old one is killed along with its background.
    EXPECT_NE(View().GetRoot(), root);
    EXPECT_FALSE(root->IsAlive());
    EXPECT_FALSE(View().GetBackground());
}

// The map model's hook leads to the view, which it makes when the model comes first.
TEST_F(MapViewTest, MapModelReachesTheViewThroughItsHook)
{
    // Destroying the view first makes the hook create it on its first call.
    MapView::DestroyInstance();
    MapViewHook& hook = MapViewHook::Get();
    hook.SetSize(30, 20);
    ASSERT_TRUE(MapView::HasInstance());
    EXPECT_EQ(View().GetWidth(), 30);
    EXPECT_EQ(View().GetHeight(), 20);
    EXPECT_EQ(hook.CellToScreen(CellPoint(0, 0), false), View().CellToScreen(CellPoint(0, 0), false));
    IntrusivePtr<Node> ground = Box(4, 4);
    hook.SetMap(12, 10, ground);
    EXPECT_EQ(View().GetBackground(), ground);
    EXPECT_EQ(View().GetWidth(), 12);
    IntrusivePtr<Node> item = Box(2, 2);
    hook.AddNode(item);
    EXPECT_EQ(item->GetParent(), View().GetRoot().Get());
    View().SetCameraPosition(Vector2(5.0f, 6.0f));
    // Cell (6, 5) on the 12 x 10 map is the centre point (30, 0), shifted by the camera (5, 6).
    EXPECT_EQ(hook.CellToScreen(CellPoint(6, 5), true), Vector2(35.0f, 6.0f));
}

TEST_F(MapViewTest, PlacedNodeSitsAtItsCellAndDiesAfterItsLifeTime)
{
    View().SetMap(50, 50, nullptr);
    IntrusivePtr<Node> mark = Box(4, 4);
    IntrusivePtr<Node> child = Box(2, 2);
    mark->AddChild(child);
    View().PlaceNodeAtCell(CellPoint(0, 49), mark, 300, 6);
    EXPECT_EQ(mark->GetParent(), View().GetRoot().Get());
    // Cell (0, 49) projects to (0, 735); the node is also moved to z -20.
    EXPECT_EQ(mark->GetPosition(), Vector3(0.0f, 735.0f, -20.0f));
    EXPECT_EQ(mark->GetLayer(), 6);
    // The layer is applied to the node's whole subtree.
    EXPECT_EQ(child->GetLayer(), 6);
    EXPECT_TRUE(mark->IsAlive());
    EXPECT_GT(mark->GetDeathTime(), 0);
}

TEST_F(MapViewTest, FloatingNodeSwellsSettlesAndDiesAfterItsDelay)
{
    View().SetMap(50, 50, nullptr);
    IntrusivePtr<Node> late = Box(20, 20);
    // The 200 ms delay shifts every keyframe: the effect swells 100 ms after the delay, settles 50
    // ms later, shrinks in the last 50 ms and dies 1500 ms after the delay.
    View().AddFloatingNode(CellPoint(25, 25), late, 200);
    const int64_t t0 = GameNow();
    EXPECT_EQ(late->GetTimer(), m_gameTimer);
    EXPECT_EQ(late->GetDeathTime(), t0 + 1700);
    EXPECT_EQ(late->GetLayer(), 5);
    EXPECT_EQ(late->GetAlpha(), 0);
    EXPECT_EQ(late->GetScale(), Vector2(0.0f, 0.0f));
    const auto& keys = late->GetKeyframes();
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0]->GetTime(), t0 + 200);
    EXPECT_EQ(keys[0]->GetColor(), 0x00FFFFFFu);
    EXPECT_EQ(keys[1]->GetTime(), t0 + 300);
    EXPECT_EQ(keys[1]->GetColor(), 0xFFFFFF00u);
    EXPECT_EQ(keys[1]->GetScale(), Vector2(1.2f, 1.2f));
    EXPECT_EQ(keys[2]->GetTime(), t0 + 350);
    EXPECT_EQ(keys[2]->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(keys[3]->GetTime(), t0 + 1650);
    EXPECT_FALSE(keys[3]->HasColor());
    EXPECT_EQ(keys[4]->GetTime(), t0 + 1700);
    EXPECT_EQ(keys[4]->GetScale(), Vector2(0.0f, 0.0f));

    IntrusivePtr<Node> now = Box(20, 20);
    View().AddFloatingNode(CellPoint(3, 3), now, 0);
    // Without a delay, the key at the delay itself is dropped, so four keys remain and the first
    // one falls at t0 + 100.
    ASSERT_EQ(now->GetKeyframes().size(), 4u);
    EXPECT_EQ(now->GetKeyframes()[0]->GetTime(), t0 + 100);
    EXPECT_EQ(now->GetDeathTime(), t0 + 1500);
}

TEST_F(MapViewTest, NodesAtOneCellShareAStackThatRisesByEachNewHeight)
{
    View().SetMap(50, 50, nullptr);
    FloatingEffectList& list = View().GetFloatingEffects();
    IntrusivePtr<Node> first = Box(30, 20);
    first->SetPosition(Vector3(5.0f, 0.0f, 0.0f), true);
    list.Add(CellPoint(25, 25), first);
    ASSERT_EQ(list.GetStackCount(), 1u);
    const IntrusivePtr<FloatingEffectStack> stack = list.Find(CellPoint(25, 25), false);
    ASSERT_TRUE(stack);
    // Base: the cell's point (30, 0) raised by 70; the container starts there and rises by 20 + 10.
    EXPECT_EQ(stack->GetBase(), Vector2(30.0f, -70.0f));
    const IntrusivePtr<Node> container = stack->GetContainer();
    EXPECT_EQ(container->GetParent(), View().GetRoot().Get());
    EXPECT_EQ(container->GetLayer(), 5);
    EXPECT_EQ(container->GetTimer(), m_gameTimer);
    EXPECT_EQ(container->GetMotionVector(), Vector3(0.0f, -20.0f, 0.0f));
    // The base y of -70 rises by the node's height 20 plus 10, giving -100.
    EXPECT_EQ(container->GetPosition(), Vector3(30.0f, -100.0f, -100.0f));
    // The node sits at the base point offset by its own position.
    EXPECT_EQ(first->GetPosition(), Vector3(5.0f, 30.0f, 100.0f));

    IntrusivePtr<Node> second = Box(10, 6);
    list.Add(CellPoint(25, 25), second);
    EXPECT_EQ(list.GetStackCount(), 1u);
    // The second node, 6 high, raises the container by 6 + 10 = 16, from -100 to -116.
    EXPECT_EQ(container->GetPosition(), Vector3(30.0f, -116.0f, -100.0f));
    // Inside the container the second node sits 16 below the first one's 30, cancelling the rise
    // so earlier nodes appear to move up.
    EXPECT_EQ(second->GetPosition(), Vector3(0.0f, 46.0f, 100.0f));

    list.Add(CellPoint(24, 25), Box(4, 4));
    EXPECT_EQ(list.GetStackCount(), 2u);
    // Find with false only looks up an existing stack and creates none, so the count stays 2.
    EXPECT_FALSE(list.Find(CellPoint(1, 1), false));
    EXPECT_EQ(list.GetStackCount(), 2u);
}

TEST_F(MapViewTest, DeadStacksGoOneAtATime)
{
    View().SetMap(50, 50, nullptr);
    IntrusivePtr<Node> a = Box(4, 4);
    IntrusivePtr<Node> b = Box(4, 4);
    IntrusivePtr<Node> c = Box(4, 4);
    View().AddFloatingNode(CellPoint(1, 1), a, 0);
    View().AddFloatingNode(CellPoint(2, 2), b, 0);
    // a and b die 1500 ms after they are added; c, with its 1000 ms delay, dies at 2500 ms.
    View().AddFloatingNode(CellPoint(3, 3), c, 1000);
    FloatingEffectList& list = View().GetFloatingEffects();
    const IntrusivePtr<Node> firstContainer = list.Find(CellPoint(1, 1), false)->GetContainer();
    EXPECT_EQ(list.GetStackCount(), 3u);

    // The first update only records the time, so the later updates measure from here.
    View().UpdateScroll();
    AdvanceGame(1499);
    View().UpdateScroll();
    EXPECT_EQ(list.GetStackCount(), 3u);
    AdvanceGame(1);
    View().UpdateScroll(); // the first two died together: only the first goes
    EXPECT_EQ(list.GetStackCount(), 2u);
    EXPECT_FALSE(list.Find(CellPoint(1, 1), false));
    EXPECT_FALSE(firstContainer->IsAlive());
    // The second dead stack goes on the next update, one millisecond later.
    AdvanceGame(1);
    View().UpdateScroll();
    EXPECT_EQ(list.GetStackCount(), 1u);
    EXPECT_TRUE(list.Find(CellPoint(3, 3), false));

    // Reset removes every remaining stack, live ones included.
    View().Reset();
    EXPECT_EQ(list.GetStackCount(), 0u);
}

} // namespace
