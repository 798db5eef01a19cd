/*
 * Tests for the battle unit view, run on the battle fixture's hand-stepped clock (GameNow and
 * Advance). The fixture subclass builds bare views with weapon 1101 and sorts a life bar's parts
 * by depth. Each test drives the view either directly or through a BattleUnit that owns one. It
 * then checks the resulting scene nodes, keyframes, death times and the face update task. The
 * tests cover placement and walking, facing on first sight, life bar layout and colour, hit
 * flashes, status icons, selection and teardown.
 */
#include "game/battle/BattleUnitView.h"

#include "engine/core/Matrix.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/FaceUpdateTask.h"
#include "game/model/faces/UnitFaceManager.h"
#include "tests/game/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

class BattleUnitViewTest : public testsupport::BattleFixture
{
protected:
    // A default face with weapon 1101, so the tests can check that the look reaches both the view
    // and its figure.
    static IntrusivePtr<BattleUnitView> MakeView()
    {
        UnitLook look;
        look.weapon = 1101;
        return MakeIntrusive<BattleUnitView>(UnitFace(), look);
    }

    /// The bar's three parts by depth: frame, back, fill.
    static std::vector<IntrusivePtr<Node>> BarParts(const IntrusivePtr<Node>& bar)
    {
        // Depths are -10 for the frame, -10.1 for the back and -10.2 for the fill, so sorting by z
        // from high to low gives frame, back, fill.
        std::vector<IntrusivePtr<Node>> parts = ChildrenOf(bar);
        std::sort(parts.begin(), parts.end(),
                  [](const IntrusivePtr<Node>& a, const IntrusivePtr<Node>& b) { return a->GetPosition().z > b->GetPosition().z; });
        return parts;
    }
};

TEST_F(BattleUnitViewTest, ANewViewIsHiddenUnderTheMapOnLayerThreeWithItsFigureStepping)
{
    IntrusivePtr<BattleUnitView> view = MakeView();
    const IntrusivePtr<Node>& root = view->GetRoot();
    // The cell a view holds before its first SetCell call; (-1, -1) later serves as "out of
    // sight".
    EXPECT_EQ(view->GetCell(), CellPoint(-1, -1000));
    EXPECT_EQ(root->GetAlpha(), 0);
    EXPECT_EQ(root->GetParent(), MapView::Instance().GetRoot().Get());
    EXPECT_EQ(root->GetLayer(), 3);
    EXPECT_EQ(root->GetTimer().Get(), Core::Instance().GetGameTimer().Get());
    EXPECT_EQ(view->GetTeamColor(), 0xFFFFFFFFu);
    EXPECT_EQ(view->GetLifeBarHolder()->GetPosition(), Vector3(0.0f, -71.0f, -10.0f));
    EXPECT_EQ(view->GetStatusIconHolder()->GetPosition(), Vector3(0.0f, -88.0f, -1000.0f));
    EXPECT_EQ(view->GetFlashHolder()->GetPosition(), Vector3(0.0f, 0.0f, -100.0f));
    ASSERT_TRUE(view->GetMarker());
    EXPECT_EQ(view->GetMarker()->GetTextureName(), "/texture/battle/teamcolor.png");
    EXPECT_FALSE(view->GetSelector());
    EXPECT_EQ(view->GetLook().weapon, 1101);
    EXPECT_EQ(view->GetFigure()->GetLook().weapon, 1101);
    // Only the parity is checked, so whichever even facing the view starts with passes.
    EXPECT_EQ(view->GetFigure()->GetDirection() % 2, 0) << "one of the four even facings";
    const IntrusivePtr<FaceUpdateTask> task = view->GetFaceUpdateTask();
    ASSERT_TRUE(task);
    EXPECT_EQ(task->GetName(), "FaceUpdateTask");
    EXPECT_EQ(task->GetPeriod(), 20u);
    EXPECT_FALSE(task->IsPaused());
    EXPECT_EQ(task->GetFigure().Get(), view->GetFigure().Get());

    // This drops the test's own reference to the view; the task is kept alive here only through
    // `task`.
    view.Reset();
    EXPECT_FALSE(task->IsAlive()) << "the task leaves with the view";
}

// Without a previous visible cell the view is placed at once and only fades; a later move to a new
// cell becomes a 250 ms walk keyframe.
TEST_F(BattleUnitViewTest, FirstSightFadesInWithoutAStepThenEachCellIsAStepOf250Ms)
{
    IntrusivePtr<BattleUnitView> view = MakeView();
    const IntrusivePtr<Node>& root = view->GetRoot();
    const int64_t t0 = GameNow();
    view->SetCell(CellPoint(10, 10));
    EXPECT_EQ(root->GetPosition(), PlaceOf(CellPoint(10, 10)));
    int64_t fadeTime = 0;
    EXPECT_EQ(LastColorKeyframe(*root, &fadeTime), 0xFFFFFFFFu);
    EXPECT_EQ(fadeTime, t0 + 200);
    EXPECT_EQ(view->GetFigure()->GetAnimation(), UnitFaceManager::Standing);
    // The scene step after the change starts the fade; it ends at the keyframe's time.
    Advance(50);
    // At 150 of the 200 ms the alpha must lie strictly between 0 and 255; the next 50 ms reach the
    // keyframe.
    Advance(100);
    EXPECT_GT(root->GetAlpha(), 0);
    EXPECT_LT(root->GetAlpha(), 255);
    Advance(50);
    EXPECT_EQ(root->GetAlpha(), 255);

    const int64_t t1 = GameNow();
    view->SetCell(CellPoint(11, 10));
    // The step from (10, 10) to (11, 10) is (1, 0), and the figure turns to that step's direction
    // and walks.
    EXPECT_EQ(view->GetFigure()->GetDirection(), UnitFaceManager::GetDirection(CellPoint(1, 0)));
    EXPECT_EQ(view->GetFigure()->GetAnimation(), UnitFaceManager::Walking);
    // Each walk step stamps the game's last walk time with the moment SetCell was called.
    EXPECT_EQ(BattleGame::Instance().GetLastWalkTime(), static_cast<uint64_t>(t1));
    ASSERT_EQ(root->GetKeyframes().size(), 1u);
    // The move is a single position keyframe 250 ms ahead, so the root slides there rather than
    // jumping.
    EXPECT_EQ(root->GetKeyframes()[0]->GetTime(), t1 + 250);
    EXPECT_EQ(root->GetKeyframes()[0]->GetPosition(), PlaceOf(CellPoint(11, 10)));
    Advance(125);
    EXPECT_NE(root->GetPosition(), PlaceOf(CellPoint(11, 10))) << "half way";
    Advance(125);
    EXPECT_EQ(root->GetPosition(), PlaceOf(CellPoint(11, 10)));

    // The same cell again changes nothing.
    view->SetCell(CellPoint(11, 10));
    // An unchanged walk time shows that no new step was started.
    EXPECT_EQ(BattleGame::Instance().GetLastWalkTime(), static_cast<uint64_t>(t1));

    // Out of sight: a fade, no move.
    const int64_t t2 = GameNow();
    view->SetCell(CellPoint(-1, -1));
    // Only the alpha drops to 0; the colour part stays white.
    EXPECT_EQ(LastColorKeyframe(*root, &fadeTime), 0x00FFFFFFu);
    EXPECT_EQ(fadeTime, t2 + 200);
    Advance(200);
    EXPECT_EQ(root->GetAlpha(), 0);
    // The fade leaves the position where the last walk ended.
    EXPECT_EQ(root->GetPosition(), PlaceOf(CellPoint(11, 10)));

    // Back in sight somewhere else: placed there at once and faded in, no walk.
    view->SetCell(CellPoint(3, 4));
    EXPECT_EQ(root->GetPosition(), PlaceOf(CellPoint(3, 4)));
    EXPECT_EQ(LastColorKeyframe(*root), 0xFFFFFFFFu);
}

// Case 2: unseen (4, 6) and (6, 4) around (5, 5); the last is (6, 4), so the figure faces away
// along (5, 5) - (6, 4) = (-1, 1). Case 3 blocks (6, 4), which leaves (4, 6) and the facing (1,
// -1).
TEST_F(BattleUnitViewTest, ComingIntoSightTheUnitFacesAwayFromTheLastFreeUnseenNeighbour)
{
    struct Case
    {
        std::vector<CellPoint> unseen;  // free cells the own side does not see
        std::vector<CellPoint> blocked; // cells with an obstacle
        int facing;                     // -1: the facing stays as it was
    };
    const CellPoint c(5, 5);
    const Case cases[] = {
        {{CellPoint(4, 5)}, {}, UnitFaceManager::GetDirection(CellPoint(1, 0))},
        // The last in x-major order wins: (6, 4) after (4, 6).
        {{CellPoint(4, 6), CellPoint(6, 4)}, {}, UnitFaceManager::GetDirection(CellPoint(-1, 1))},
        {{CellPoint(4, 6), CellPoint(6, 4)}, {CellPoint(6, 4)}, UnitFaceManager::GetDirection(CellPoint(1, -1))},
        {{}, {}, -1},
        {{CellPoint(4, 5)}, {CellPoint(4, 5)}, -1},
    };
    for (const Case& k : cases)
    {
        // Fresh 10 by 10 grids for each case; a zone value of 1 marks seen cells, 0 unseen, and an
        // obstacle value of 2 blocks a cell.
        IntrusivePtr<Matrix> obstacles = MakeIntrusive<Matrix>(10, 10);
        IntrusivePtr<Matrix> zone = MakeIntrusive<Matrix>(10, 10);
        zone->Fill(1);
        for (const CellPoint cell : k.unseen)
            zone->At(cell) = 0;
        for (const CellPoint cell : k.blocked)
            obstacles->At(cell) = 2;
        BattleGame::Instance().SetPathObstacles(obstacles);
        BattleGame::Instance().SetZoneGrid(zone);
        // A new view for each case, so every SetCell is a first sight with no walk.
        IntrusivePtr<BattleUnitView> view = MakeView();
        const int before = view->GetFigure()->GetDirection();
        view->SetCell(c);
        EXPECT_EQ(view->GetFigure()->GetDirection(), k.facing < 0 ? before : k.facing) << k.unseen.size();
        EXPECT_EQ(view->GetFigure()->GetAnimation(), UnitFaceManager::Standing);
    }
    // Without the grids the facing stays.
    BattleGame::Instance().SetPathObstacles(nullptr);
    IntrusivePtr<BattleUnitView> view = MakeView();
    const int before = view->GetFigure()->GetDirection();
    view->SetCell(c);
    EXPECT_EQ(view->GetFigure()->GetDirection(), before);
}

// The fill is fraction times 24, clamped to the bar: 0.2 gives 4.8, 1.5 gives 24 and -0.5 gives 0.
// The fill is red-orange below 0.33, yellow from 0.33 to below 0.66, and green from 0.66 up.
TEST_F(BattleUnitViewTest, LifeBarColoursAndFill)
{
    struct Case
    {
        float fraction;
        uint32_t color;
        float fillWidth;
    };
    const Case cases[] = {
        {0.2f, 0xFFFF3300u, 4.8f},  {0.329f, 0xFFFF3300u, 7.896f}, {0.33f, 0xFFFFFF00u, 7.92f},
        {0.5f, 0xFFFFFF00u, 12.0f}, {0.66f, 0xFFBFF354u, 15.84f},  {1.0f, 0xFFBFF354u, 24.0f},
        {1.5f, 0xFFBFF354u, 24.0f}, {-0.5f, 0xFFFF3300u, 0.0f},
    };
    for (const Case& c : cases)
    {
        IntrusivePtr<Node> bar = BuildLifeBar(true, 24.0f, 2.0f, c.fraction);
        const std::vector<IntrusivePtr<Node>> parts = BarParts(bar);
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(parts[0]->GetSpriteInfo().colors[0], 0xFF1FB013u);
        // With the arguments 24 and 2 the frame is 26 by 4.
        EXPECT_EQ(parts[0]->GetSpriteInfo().width, 26.0f);
        EXPECT_EQ(parts[0]->GetSpriteInfo().height, 4.0f);
        EXPECT_EQ(parts[0]->GetPosition(), Vector3(0.0f, 0.0f, -10.0f));
        EXPECT_EQ(parts[1]->GetSpriteInfo().colors[0], 0xFF000000u);
        EXPECT_EQ(parts[1]->GetPosition(), Vector3(0.0f, 0.0f, -10.1f));
        EXPECT_EQ(parts[2]->GetSpriteInfo().colors[0], c.color) << c.fraction;
        EXPECT_FLOAT_EQ(parts[2]->GetSpriteInfo().width, c.fillWidth) << c.fraction;
        EXPECT_EQ(parts[2]->GetSpriteInfo().anchorX, 0.0f) << "the fill grows from the left edge";
        // x = -12 is the bar's left end, half of 24, from which the left-anchored fill extends.
        EXPECT_EQ(parts[2]->GetPosition(), Vector3(-12.0f, 0.0f, -10.2f));
        EXPECT_EQ(bar->GetRotation(), 0.0f);
    }
    IntrusivePtr<Node> upright = BuildLifeBar(false, 24.0f, 2.0f, 0.5f);
    // Passing false turns the bar by -pi/2.
    EXPECT_FLOAT_EQ(upright->GetRotation(), -1.5707964f);
}

TEST_F(BattleUnitViewTest, SetLifeBarReplacesTheBarAndAUnitWithoutHealthShowsItEmpty)
{
    IntrusivePtr<BattleUnit> unit = MakeUnit(1, 100, 50, 100.0f);
    unit->SetCell(CellPoint(3, 3));
    const IntrusivePtr<BattleUnitView> view = unit->GetView();
    ASSERT_TRUE(view);
    ASSERT_EQ(ChildrenOf(view->GetLifeBarHolder()).size(), 1u);
    // Hit points are only reflected once ChangeHitPoints runs.
    EXPECT_FLOAT_EQ(BarParts(ChildrenOf(view->GetLifeBarHolder())[0])[2]->GetSpriteInfo().width, 24.0f)
        << "a new view shows a full bar whatever the hit points";
    unit->ChangeHitPoints(0);
    ASSERT_EQ(ChildrenOf(view->GetLifeBarHolder()).size(), 1u);
    // ChangeHitPoints(0) redraws the bar at half of 24, and the holder still has exactly one child
    // because the old bar is replaced.
    EXPECT_FLOAT_EQ(BarParts(ChildrenOf(view->GetLifeBarHolder())[0])[2]->GetSpriteInfo().width, 12.0f);
    EXPECT_EQ(ChildrenOf(view->GetLifeBarHolder())[0]->GetLayer(), 3);
    EXPECT_TRUE(ChildrenOf(view->GetFlashHolder()).empty()) << "no loss, no flash";

    // With stats[2] at zero the bar is drawn empty rather than dividing by it.
    unit->GetStats().stats[2] = 0.0f;
    unit->ChangeHitPoints(0);
    EXPECT_FLOAT_EQ(BarParts(ChildrenOf(view->GetLifeBarHolder())[0])[2]->GetSpriteInfo().width, 0.0f);
}

// Losing 10 takes the fill from 12 to 9.6, which is 0.4 of 24. The loss also adds one additive
// (blend mode 1) copy of the figure, fading to transparent white and dying 200 ms later.
TEST_F(BattleUnitViewTest, AHitFlashesAWhiteCopyOfTheFigureFor200Ms)
{
    IntrusivePtr<BattleUnit> unit = MakeUnit(1, 100, 50, 100.0f);
    unit->SetCell(CellPoint(3, 3));
    const IntrusivePtr<BattleUnitView> view = unit->GetView();
    const int64_t t0 = GameNow();
    unit->ChangeHitPoints(-10);
    const std::vector<IntrusivePtr<Node>> flashes = ChildrenOf(view->GetFlashHolder());
    ASSERT_EQ(flashes.size(), 1u);
    const IntrusivePtr<Node>& flash = flashes[0];
    EXPECT_NE(flash.Get(), view->GetFigureNode().Get());
    EXPECT_EQ(flash->GetBlendMode(), 1);
    int64_t time = 0;
    EXPECT_EQ(LastColorKeyframe(*flash, &time), 0x00FFFFFFu);
    EXPECT_EQ(time, t0 + 200);
    EXPECT_EQ(flash->GetDeathTime(), t0 + 200);
    EXPECT_FLOAT_EQ(BarParts(ChildrenOf(view->GetLifeBarHolder())[0])[2]->GetSpriteInfo().width, 9.6f);
}

// "faint" (blindness and shock 0.001, poison -3) shows nothing, while shock at 0.002 already shows
// an icon. The thresholds therefore lie between these values, and poison must be positive.
TEST_F(BattleUnitViewTest, StatusIconsStandInTheOrderOverloadPoisonBlindnessShock)
{
    struct Case
    {
        BattleUnitCondition condition;
        bool overloaded;
        std::vector<std::string> icons;
    };
    BattleUnitCondition all;
    all.poison = 1;
    all.blindness = 0.5f;
    all.shock = 0.002f;
    BattleUnitCondition faint;
    faint.blindness = 0.001f;
    faint.shock = 0.001f;
    faint.poison = -3;
    BattleUnitCondition shockOnly;
    shockOnly.shock = 0.3f;
    const Case cases[] = {
        {all, true, {"overload_small", "poison_small", "blind_small", "shock_small"}},
        {all, false, {"poison_small", "blind_small", "shock_small"}},
        {faint, false, {}},
        {shockOnly, true, {"overload_small", "shock_small"}},
    };
    IntrusivePtr<BattleUnitView> view = MakeView();
    // The same view is reused across cases, so each UpdateStatusIcons call must replace the
    // previous icons.
    for (const Case& c : cases)
    {
        view->UpdateStatusIcons(c.condition, c.overloaded);
        std::vector<std::pair<float, std::string>> found;
        for (const IntrusivePtr<Node>& text : ChildrenOf(view->GetStatusIconHolder()))
            for (const IntrusivePtr<Node>& icon : ChildrenOf(text))
            {
                const std::string name = icon->GetTextureName();
                const size_t slash = name.rfind('/');
                // Keeps the file name without its directory and a four-character extension, e.g.
                // ".../poison_small.png" gives "poison_small".
                found.emplace_back(icon->GetPosition().x, name.substr(slash + 1, name.size() - slash - 5));
            }
        // Sorting by x puts the icons in left-to-right order.
        std::sort(found.begin(), found.end());
        std::vector<std::string> names;
        for (const auto& entry : found)
            names.push_back(entry.second);
        EXPECT_EQ(names, c.icons);
        if (!c.icons.empty())
        {
            Vector2 min;
            Vector2 max;
            ChildrenOf(view->GetStatusIconHolder())[0]->GetBounds(min, max);
            // The bounds are local to the first holder child, so its own x is added to get holder
            // coordinates.
            const float left = ChildrenOf(view->GetStatusIconHolder())[0]->GetPosition().x + min.x;
            const float right = ChildrenOf(view->GetStatusIconHolder())[0]->GetPosition().x + max.x;
            EXPECT_NEAR(left, -right, 1.0f) << "centred over the unit (to the pixel)";
        }
    }
}

TEST_F(BattleUnitViewTest, SelectionAndColours)
{
    IntrusivePtr<BattleUnitView> view = MakeView();
    view->SetSelected(true);
    const IntrusivePtr<Node> selector = view->GetSelector();
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->GetLayer(), 1);
    EXPECT_EQ(selector->GetParent(), view->GetRoot().Get());
    view->SetSelected(true);
    // Selecting again kills the old selector node, and the view holds a new one.
    EXPECT_TRUE(selector->IsDead()) << "a new selector replaces the old one";
    view->SetSelected(false);
    EXPECT_FALSE(view->GetSelector());

    view->SetTeamColor(0xFF2C95FE);
    EXPECT_EQ(view->GetTeamColor(), 0xFF2C95FEu);
    // The team colour is applied to every corner colour of the marker sprite.
    for (const uint32_t corner : view->GetMarker()->GetSpriteInfo().colors)
        EXPECT_EQ(corner, 0xFF2C95FEu);
    view->SetShadowColor(0xFF800000);
    EXPECT_EQ(view->GetFigure()->GetShadowColour(), 0xFF800000u);
}

TEST_F(BattleUnitViewTest, DestroyedOnTheMapTheFigureFadesOutOffTheMapItGoesAtOnce)
{
    // Each pass builds a new view; only the first ever sets a cell on the map.
    for (const bool onMap : {true, false})
    {
        IntrusivePtr<BattleUnitView> view = MakeView();
        if (onMap)
            view->SetCell(CellPoint(6, 6));
        view->SetSelected(true);
        const IntrusivePtr<Node> root = view->GetRoot();
        const IntrusivePtr<Node> figure = view->GetFigureNode();
        const std::vector<IntrusivePtr<Node>> gone = {view->GetMarker(), view->GetSelector(), view->GetLifeBarHolder(),
                                                      view->GetStatusIconHolder(), view->GetFlashHolder()};
        const int64_t t0 = GameNow();
        view.Reset();
        for (const IntrusivePtr<Node>& node : gone)
            EXPECT_TRUE(node->IsDead());
        // In both cases the root is given 1000 ms to live, while the marker, selector and holders
        // die at once.
        EXPECT_EQ(root->GetDeathTime(), t0 + 1000);
        if (onMap)
        {
            EXPECT_FALSE(figure->IsDead());
            int64_t time = 0;
            // The figure outlives the view, fading to transparent over the same 1000 ms as the
            // root's remaining life.
            EXPECT_EQ(LastColorKeyframe(*figure, &time), 0x00FFFFFFu);
            EXPECT_EQ(time, t0 + 1000);
        }
        else
        {
            EXPECT_TRUE(figure->IsDead());
        }
    }
}

} // namespace
