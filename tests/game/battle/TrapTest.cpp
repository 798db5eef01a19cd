/*
 * Tests traps in battle as the manager and the trap view show them. Traps are made through
 * TrapManager::Add, or directly with their prototype id, id, starting cell, side and owner. Each
 * trap gets its view only when SetPosition first runs. The tests then step the game clock and read
 * the view's root node, marker and keyframes to check fades and placement. Hints, log lines and
 * deletion are checked against the own side the battle game reports.
 */
#include "game/battle/Trap.h"

#include "game/battle/TrapManager.h"
#include "game/battle/TrapView.h"
#include "game/model/items/StuffHintText.h"
#include "game/model/prototypes/TrapPrototype.h"
#include "tests/game/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The data set's tripwire (1401) fires the mine 1105; 1101 is a weapon, not a trap.
constexpr uint16_t kTripwire = 1401;

// Fixture on the battle setup; the helpers below turn manager results and view children into plain
// lists for comparison.
class TrapTest : public testsupport::BattleFixture
{
protected:
    // Keeps the manager's order, so equality checks below also check the order traps come back in.
    static std::vector<uint64_t> IdsOf(const TrapManager::Traps& traps)
    {
        std::vector<uint64_t> ids;
        for (const IntrusivePtr<Trap>& trap : traps)
            ids.push_back(trap->GetId());
        return ids;
    }

    /// The children of the view's root other than the marker: the placed visual.
    static std::vector<IntrusivePtr<HierarchyNode>> VisualsOf(const TrapView& view)
    {
        // Compares raw pointers, so the marker is left out by identity; with no prototype the list
        // is empty.
        std::vector<IntrusivePtr<HierarchyNode>> visuals;
        for (const IntrusivePtr<HierarchyNode>& child : *view.GetRoot()->GetChildren())
            if (child.Get() != view.GetMarker().Get())
                visuals.push_back(child);
        return visuals;
    }
};

TEST_F(TrapTest, TheManagerFindsRemovesAndAnswersByCellSideAndWeapon)
{
    IntrusivePtr<TrapManager> traps = MakeIntrusive<TrapManager>();
    // Argument order, as read back below: prototype, id, starting cell, side, owner, placement
    // value.
    traps->Add(kTripwire, 1, Trap::kUnseen, 1, 100, 7);
    traps->Add(kTripwire, 2, Trap::kUnseen, 2, 200, 0);
    // 1101 is accepted as a trap entry although its prototype is no trap; it stays listed but is
    // never activatable.
    traps->Add(1101, 3, Trap::kUnseen, 2, 200, 0);
    traps->Add(kTripwire, 4, Trap::kUnseen, 1, 100, 0);
    ASSERT_TRUE(traps->Find(1));
    EXPECT_EQ(traps->Find(1)->GetOwner(), 100u);
    EXPECT_EQ(traps->Find(1)->GetSide(), 1);
    EXPECT_EQ(traps->Find(1)->GetPlacementValue(), 7);
    // kUnseen reads back as the cell (-1,-1).
    EXPECT_EQ(traps->Find(1)->GetPosition(), CellPoint(-1, -1));
    EXPECT_FALSE(traps->Find(1)->GetView()) << "no view before the first position";
    EXPECT_FALSE(traps->Find(9));

    // Side -1 applies no side filter, so all four traps, all still unseen, match the shared unseen
    // cell.
    EXPECT_TRUE(traps->GetAt(CellPoint(-1, -1), -1).size() == 4u) << "unseen traps share the unseen place";
    traps->Find(1)->SetPosition(CellPoint(3, 3));
    traps->Find(2)->SetPosition(CellPoint(3, 3));
    traps->Find(4)->SetPosition(CellPoint(4, 3));
    EXPECT_EQ(IdsOf(traps->GetAt(CellPoint(3, 3), -1)), (std::vector<uint64_t>{1, 2}));
    // A side argument keeps only traps of other sides: asking as side 1 at (3,3) leaves trap 2,
    // which belongs to side 2.
    EXPECT_EQ(IdsOf(traps->GetAt(CellPoint(3, 3), 1)), (std::vector<uint64_t>{2})) << "the other sides' traps";
    EXPECT_EQ(IdsOf(traps->GetAt(CellPoint(3, 3), 2)), (std::vector<uint64_t>{1}));
    // A cell holding no trap gives an empty list, not a failure.
    EXPECT_TRUE(traps->GetAt(CellPoint(5, 5), -1).empty());
    EXPECT_EQ(IdsOf(traps->GetActivatable()), (std::vector<uint64_t>{1, 2, 4})) << "3 names no trap";
    EXPECT_EQ(IdsOf(traps->GetAll()), (std::vector<uint64_t>{1, 2, 3, 4}));

    EXPECT_TRUE(traps->Remove(2));
    // Removal is logged with the trap's id.
    EXPECT_TRUE(Logged("Hint: Trap deleted. ID: 2"));
    // A second removal of the same id and an unknown id both report false and change nothing.
    EXPECT_FALSE(traps->Remove(2));
    EXPECT_FALSE(traps->Remove(9));
    EXPECT_EQ(IdsOf(traps->GetAll()), (std::vector<uint64_t>{1, 3, 4}));
}

TEST_F(TrapTest, ReleasingTheManagerDeletesEachTrapOnceWithItsView)
{
    IntrusivePtr<TrapManager> traps = MakeIntrusive<TrapManager>();
    traps->Add(kTripwire, 11, Trap::kUnseen, 1, 100, 0);
    traps->Add(kTripwire, 12, Trap::kUnseen, 2, 200, 0);
    traps->Find(12)->SetPosition(CellPoint(2, 2));
    const IntrusivePtr<Node> root = traps->Find(12)->GetView()->GetRoot();
    EXPECT_EQ(CountLogged("Trap deleted. ID: "), 0);
    // Dropping the last reference to the manager releases its traps; each is logged deleted
    // exactly once and the view's root node is killed with it.
    traps.Reset();
    EXPECT_EQ(CountLogged("Trap deleted. ID: 11"), 1);
    EXPECT_EQ(CountLogged("Trap deleted. ID: 12"), 1);
    EXPECT_EQ(CountLogged("Trap deleted. ID: "), 2);
    EXPECT_TRUE(root->IsDead());
}

TEST_F(TrapTest, TheOwnSidesTrapsAreYellowAndExplainedOthersAreRedAndSayNothing)
{
    BattleGame::Instance().SetOwnSide(1);
    struct Case
    {
        int16_t side;
        uint32_t marker;
        bool friendly;
    };
    // Own side 1 gets the yellow marker; side 2 and side 0 both count as not own and get red.
    const Case cases[] = {{1, 0xFFFFFF00u, true}, {2, 0xFFFF0000u, false}, {0, 0xFFFF0000u, false}};
    for (const Case& c : cases)
    {
        IntrusivePtr<Trap> trap = MakeIntrusive<Trap>(kTripwire, 5, Trap::kUnseen, c.side, 0);
        trap->SetPosition(CellPoint(1, 2));
        ASSERT_TRUE(trap->GetView());
        ASSERT_TRUE(trap->GetView()->GetMarker());
        EXPECT_EQ(trap->GetView()->GetMarker()->GetSpriteInfo().colors[0], c.marker) << c.side;
        // The marker sits slightly raised above the view's root.
        EXPECT_EQ(trap->GetView()->GetMarker()->GetPosition(), Vector3(0.0f, 0.0f, 0.2f));
        const std::string hint = trap->GetHintText();
        if (c.friendly)
        {
            IntrusivePtr<Stuff> stuff = MakeStuff(0, kTripwire);
            // A friendly trap's hint is the item hint of its prototype followed by a yellow
            // placed-by line, so the item hint must exist.
            const std::string item = GetStuffHintText(stuff, nullptr, 0, nullptr, true);
            ASSERT_FALSE(item.empty());
            EXPECT_EQ(hint, item + "\n#{!0xFFFFFF00}Placed by your side#{!}");
        }
        else
        {
            EXPECT_EQ(hint, "#{!0xFFFF4422}Enemy trap#{!}") << c.side;
        }
    }
}

TEST_F(TrapTest, TheViewFadesInAtTheFirstCellKeepsItsPlaceAndFadesOutWhenGone)
{
    IntrusivePtr<Trap> trap = MakeIntrusive<Trap>(kTripwire, 5, Trap::kUnseen, 2, 0);
    // A first position of (-1,-1) still creates the view, but hidden.
    trap->SetPosition(CellPoint(-1, -1));
    const IntrusivePtr<TrapView> view = trap->GetView();
    ASSERT_TRUE(view);
    const IntrusivePtr<Node> root = view->GetRoot();
    // The root hangs under the map view's root, on layer 3 with its marker, and animates by the
    // game timer rather than the system timer.
    EXPECT_EQ(root->GetParent(), MapView::Instance().GetRoot().Get());
    EXPECT_EQ(root->GetLayer(), 3);
    EXPECT_EQ(view->GetMarker()->GetLayer(), 3);
    EXPECT_EQ(root->GetTimer().Get(), Core::Instance().GetGameTimer().Get());
    ASSERT_EQ(VisualsOf(*view).size(), 1u);
    // The tripwire prototype gives the single visual its texture.
    EXPECT_EQ(static_cast<const Node&>(*VisualsOf(*view)[0]).GetTextureName(), "/texture/battle/tripwire.png");
    EXPECT_EQ(view->GetPosition(), CellPoint(-1, -1));
    EXPECT_TRUE(Logged("Trap disappear")) << "an unseen trap's view starts hidden";

    const int64_t t0 = GameNow();
    trap->SetPosition(CellPoint(4, 5));
    // The first real cell moves the root there and schedules a fade to opaque white 800 ms later.
    EXPECT_EQ(root->GetPosition(), PlaceOf(CellPoint(4, 5)));
    int64_t time = 0;
    EXPECT_EQ(LastColorKeyframe(*root, &time), 0xFFFFFFFFu);
    EXPECT_EQ(time, t0 + 800);
    Advance(800);
    EXPECT_EQ(root->GetAlpha(), 255);
    const size_t keyframes = root->GetKeyframes().size();

    // Repeating the current cell adds no keyframe.
    trap->SetPosition(CellPoint(4, 5));
    EXPECT_EQ(root->GetKeyframes().size(), keyframes) << "the same cell does nothing";
    trap->SetPosition(CellPoint(6, 6));
    // Once visible, a new cell updates only the view's recorded cell; the root stays where it
    // first appeared.
    EXPECT_EQ(root->GetPosition(), PlaceOf(CellPoint(4, 5))) << "a visible view keeps its place";
    EXPECT_EQ(view->GetPosition(), CellPoint(6, 6));

    const int before = CountLogged("Trap disappear");
    const int64_t t1 = GameNow();
    // kGone reads back as (-1,-1000) and starts an 800 ms fade to transparent, logged once.
    trap->SetPosition(Trap::kGone);
    EXPECT_EQ(trap->GetPosition(), CellPoint(-1, -1000));
    EXPECT_EQ(LastColorKeyframe(*root, &time), 0x00FFFFFFu);
    EXPECT_EQ(time, t1 + 800);
    EXPECT_EQ(CountLogged("Trap disappear"), before + 1);
    // Halfway through the fade the alpha is strictly between 0 and 255; at 800 ms it is 0.
    Advance(400);
    EXPECT_GT(root->GetAlpha(), 0);
    EXPECT_LT(root->GetAlpha(), 255);
    Advance(400);
    EXPECT_EQ(root->GetAlpha(), 0);
}

// A trap first seen fades in from transparent over 800 ms, marker and visual with it.
TEST_F(TrapTest, AFirstSeenTrapFadesInFromTransparent)
{
    IntrusivePtr<Trap> trap = MakeIntrusive<Trap>(kTripwire, 5, Trap::kUnseen, 2, 0);
    trap->SetPosition(CellPoint(4, 5));
    ASSERT_TRUE(trap->GetView());
    const IntrusivePtr<Node> root = trap->GetView()->GetRoot();
    const IntrusivePtr<Node> marker = trap->GetView()->GetMarker();
    ASSERT_TRUE(marker);
    EXPECT_EQ(root->GetAlpha(), 0);
    // The marker's effective alpha follows the root's, so it starts invisible too.
    EXPECT_EQ(marker->GetEffectiveAlpha(0), 0);
    // The fade runs from the first scene step on.
    Advance(10);
    // After 10 ms nothing has faded yet; the fade starts from the first scene step.
    EXPECT_EQ(root->GetAlpha(), 0);
    Advance(400);
    EXPECT_GT(root->GetAlpha(), 0);
    EXPECT_LT(root->GetAlpha(), 255);
    Advance(400);
    EXPECT_EQ(root->GetAlpha(), 255);
    EXPECT_EQ(marker->GetEffectiveAlpha(0), 255);
}

// An enemy trap reported gone before the own side ever saw it gets its view at the gone place,
// which it never leaves: the view shows nothing, at the map's origin or anywhere.
TEST_F(TrapTest, ATrapGoneBeforeItWasSeenShowsNothing)
{
    BattleGame::Instance().SetOwnSide(1);
    IntrusivePtr<Trap> trap = MakeIntrusive<Trap>(kTripwire, 5, Trap::kUnseen, 2, 0);
    // A trap never placed on a cell and then reported gone still gets a view.
    trap->SetPosition(Trap::kGone);
    ASSERT_TRUE(trap->GetView());
    Advance(1000);
    const IntrusivePtr<Node> root = trap->GetView()->GetRoot();
    EXPECT_EQ(root->GetAlpha(), 0);
    // Every corner of both children stays transparent after a second, so nothing shows even at the
    // map's origin.
    for (const IntrusivePtr<Node>& child : ChildrenOf(root))
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(child->GetEffectiveAlpha(corner), 0) << child->GetTextureName();
    EXPECT_EQ(ChildrenOf(root).size(), 2u) << "the visual and the marker";
}

TEST_F(TrapTest, ATrapOfUnknownPrototypeKeepsItsMarkerWithoutVisualLoggedOnce)
{
    IntrusivePtr<TrapManager> traps = MakeIntrusive<TrapManager>();
    // 4242 names no known item and 1101 a non-trap item; each problem is logged once, at Add.
    traps->Add(4242, 8, Trap::kUnseen, 2, 200, 0);
    traps->Add(1101, 9, Trap::kUnseen, 2, 200, 0);
    EXPECT_EQ(CountLogged("Stuff not found. id: 4242"), 1);
    EXPECT_EQ(CountLogged("Trap: prototype 1101 is no trap. ID: 9"), 1);
    const int warnings = CountLogged("Warning:");
    for (const uint64_t id : {8u, 9u})
    {
        IntrusivePtr<Trap> trap = traps->Find(id);
        EXPECT_FALSE(trap->GetPrototype());
        // Positioning a trap without a prototype logs no further warning and builds a marker with
        // no visual.
        trap->SetPosition(CellPoint(2, 3));
        ASSERT_TRUE(trap->GetView());
        EXPECT_TRUE(trap->GetView()->GetMarker());
        EXPECT_TRUE(VisualsOf(*trap->GetView()).empty());
        // Without a prototype the trap gets the enemy hint, as for a side other than the own one.
        EXPECT_EQ(trap->GetHintText(), "#{!0xFFFF4422}Enemy trap#{!}");
    }
    EXPECT_EQ(CountLogged("Warning:"), warnings) << "nothing more is logged for it";
    EXPECT_TRUE(traps->GetActivatable().empty());
    // Both side-2 traps still count at their cell when asked as side 1, though neither can be
    // activated.
    EXPECT_EQ(traps->GetAt(CellPoint(2, 3), 1).size(), 2u) << "it still counts on its cell";
}

} // namespace
