// The hand that the item screens share, driven by injected mouse input over a small screen of two
// slots and a grid of two cells: which presses and releases act (click-click against drag and drop),
// right clicks, the put-back on a release of the secondary button, the drag icon following the
// mouse, and sorting with a stuff in the hand.
#include "game/screens/HeldStuffScreen.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/scene/Node.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "tests/game/screens/LobbyFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::LobbyFixture;

constexpr int kGridPlace = -1;

/// Two slots (places 0 and 1) and a grid (place -1) of two cells; a press picks the container's
/// first stuff up, the next action puts it down. Every call is written down as "verb place:index".
class HandScreen : public HeldStuffScreen
{
public:
    HandScreen()
    {
        if (!LoadLayout("/gui/infoscreen.xml"))
            return;
        for (int slot = 0; slot < 2; ++slot)
        {
            IntrusivePtr<GUIComponent> component = MakeIntrusive<GUIComponent>(GetRootComponent(), nullptr, GUIPanel);
            component->SetWidth(40);
            component->SetHeight(40);
            // Slot 0 lands at x -300 and slot 1 at -300 + 100 = -200, the same screen points that
            // kPoints gives SlotA and SlotB.
            component->SetPosition(-300.0f + 100.0f * static_cast<float>(slot), -200.0f, -1.0f);
            // Per the recorded calls, the slot's user data is the place it reports: "act 0:0" for
            // the first slot, "act 1:0" for the second.
            component->SetUserData(slot);
            BindSlot(*component, true);
            m_slots.push_back(component);
        }
        IntrusivePtr<GUIComponent> gridParent = MakeIntrusive<GUIComponent>(GetRootComponent(), nullptr, GUIPanel);
        gridParent->SetPosition(200.0f, -200.0f, -1.0f);
        // kPoints puts the two cell centres at x 175 and 225, 25 either side of the grid parent's
        // x of 200.
        m_grid = MakeIntrusive<ListBox>(gridParent, 2, 1, 50.0f, 50.0f);
        m_grid->SetScrollBarEnabled(false);
        BindGrid(*m_grid, kGridPlace, true);
        m_stuff = MakeIntrusive<GameContainer>(1, int16_t{5});
        // Added in this order, so GetAt(0) is the 1101 stuff, which every pick-up takes; the sort
        // test expects 1001 to move ahead of it.
        for (uint16_t prototype : {uint16_t{1101}, uint16_t{1001}, uint16_t{1301}})
        {
            IntrusivePtr<Stuff> stuff = MakeIntrusive<Stuff>();
            stuff->SetPrototype(prototype);
            // The id equals the prototype, so the drop test can look the stuff up with
            // FindStuff(1101).
            stuff->SetId(prototype);
            m_stuff->AddStuff(stuff, -1);
        }
    }

    // A toggle: with an empty hand any action picks up the container's first stuff, whatever the
    // place; with a stuff held, the next action releases it, so a pick-up and a put-down each add
    // one "act" entry.
    void OnCellAction(int place, int index) override
    {
        Note("act", place, index);
        if (GetHeldStuff())
            ReleaseHeld();
        else
        {
            Hold(m_stuff->GetAt(0), place, index);
            // Sends the new hand through the SetHeldStuff override, which shows the drag icon.
            SetHeldStuff(GetHeldStuff());
        }
    }
    void OnRightClick(int place, int index) override { Note("right", place, index); }
    // Reports the place and index that Hold recorded for the pick-up, so a grid pick-up of cell 1
    // logs "putback -1:1".
    void PutBack() override
    {
        Note("putback", GetPickUpPlace(), GetPickUpIndex());
        ReleaseHeld();
    }
    // The icon goes one layer above the screen; a null stuff removes it, which the sort and drop
    // tests rely on to find no icon left.
    void SetHeldStuff(const IntrusivePtr<Stuff>& stuff) override
    {
        if (stuff)
            ShowDragIcon(*stuff, nullptr, 1, GetLayer() + 1);
        else
            RemoveDragIcon(true);
    }
    // The base update runs first, then the hand's per-frame step.
    void Update() override
    {
        HeldStuffScreen::Update();
        HeldFrameStep();
    }

    // Public wrappers so the tests can reach the protected sort and drop of the screen's own
    // container.
    void Sort() { SortContainer(*m_stuff); }
    bool Drop() { return DropHeldFrom(*m_stuff); }

    // Public so tests can read and clear the log between steps.
    std::vector<std::string> m_calls;
    std::vector<IntrusivePtr<GUIComponent>> m_slots;
    IntrusivePtr<ListBox> m_grid;
    IntrusivePtr<GameContainer> m_stuff;

private:
    // For example, ("act", -1, 1) writes "act -1:1".
    void Note(const char* verb, int place, int index)
    {
        m_calls.push_back(std::string(verb) + " " + std::to_string(place) + ":" + std::to_string(index));
    }
};

/// Screen points of the places: the slots and the centres of the grid's two cells.
enum Place
{
    SlotA,
    SlotB,
    Cell0,
    Cell1
};
// Indexed by Place, so the order must match the enum; the points are relative to the screen's
// centre.
constexpr std::pair<int, int> kPoints[] = {{-300, -200}, {-200, -200}, {175, -200}, {225, -200}};

/// One mouse step: move to a place, then press or release a button there.
struct Step
{
    Place place;
    int button;
    bool down;
};

class HeldStuffScreenTest : public LobbyFixture
{
protected:
    void SetUp() override
    {
        LobbyFixture::SetUp();
        // The sort test's expected order depends on the loaded prototypes.
        PrototypeRepository::Instance().LoadAll();
        m_screen = MakeIntrusive<HandScreen>();
        ASSERT_TRUE(m_screen->IsReady());
        ScreenManager::Instance().AddScreen(m_screen, 0);
        Frame();
        Frame();
    }

    void TearDown() override
    {
        // The screen is released before the repository and the fixture are torn down.
        m_screen = nullptr;
        PrototypeRepository::DestroyInstance();
        LobbyFixture::TearDown();
    }

    static void MoveTo(int x, int y)
    {
        // Shifts centre-relative points by (400, 300), so (-300, -200) is injected at (100, 100);
        // the icon test reads (-120, 80) back from the drag icon.
        hgetest::InjectMouseMove(x + 400, y + 300);
        Frame();
    }

    static void Do(const Step& step)
    {
        MoveTo(kPoints[step.place].first, kPoints[step.place].second);
        hgetest::InjectMouseButton(step.button, step.down);
        Frame();
        Frame();
    }

    IntrusivePtr<HandScreen> m_screen;
};

constexpr int kLeft = SDL_BUTTON_LEFT;
constexpr int kRight = SDL_BUTTON_RIGHT;

// A press that picks up acts, and a release acts only over a place other than the press's; a click
// on one place therefore picks up and does nothing more.
TEST_F(HeldStuffScreenTest, PressesActAndReleasesActOnlyOnAnotherPlace)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> calls;
    };
    // After each case, any stuff still held is put back so the next case starts with an empty
    // hand.
    const std::vector<Case> cases = {
        {"click on a slot picks up only", {{SlotA, kLeft, true}, {SlotA, kLeft, false}}, {"act 0:0"}},
        {"drag from slot to slot", {{SlotA, kLeft, true}, {SlotB, kLeft, false}}, {"act 0:0", "act 1:0"}},
        {"click, click",
         {{SlotA, kLeft, true}, {SlotA, kLeft, false}, {SlotB, kLeft, true}, {SlotB, kLeft, false}},
         {"act 0:0", "act 1:0"}},
        {"drag between grid cells", {{Cell0, kLeft, true}, {Cell1, kLeft, false}}, {"act -1:0", "act -1:1"}},
        {"click on a cell picks up only", {{Cell1, kLeft, true}, {Cell1, kLeft, false}}, {"act -1:1"}},
        {"drag from a cell onto a slot", {{Cell0, kLeft, true}, {SlotB, kLeft, false}}, {"act -1:0", "act 1:0"}},
        {"right click on a slot", {{SlotB, kRight, true}, {SlotB, kRight, false}}, {"right 1:0"}},
        {"right click on a cell", {{Cell1, kRight, true}, {Cell1, kRight, false}}, {"right -1:1"}},
    };
    for (const Case& c : cases)
    {
        m_screen->m_calls.clear();
        for (const Step& step : c.steps)
            Do(step);
        EXPECT_EQ(m_screen->m_calls, c.calls) << c.name;
        // Every case, whether it ends in a click or a drop, must leave no press pending.
        EXPECT_EQ(m_screen->GetPressedPlace(), HeldStuffScreen::kNoPlace) << c.name << ": no press left pending";
        // Leave the hand empty for the next case.
        if (m_screen->GetHeldStuff())
            m_screen->PutBack();
    }
}

// After the right click, the release on the same slot acts as if no press came before; without it,
// the release would match the press and do nothing, as in the first case.
TEST_F(HeldStuffScreenTest, ARightClickForgetsThePress)
{
    Do({SlotA, kLeft, true});
    m_screen->OnRightClicked(1, 0);
    m_screen->m_calls.clear();
    Do({SlotA, kLeft, false});
    EXPECT_EQ(m_screen->m_calls, std::vector<std::string>{"act 0:0"}) << "the release no longer matches a press";
}

TEST_F(HeldStuffScreenTest, ReleasingTheSecondaryButtonPutsTheHeldStuffBack)
{
    Do({Cell1, kRight, true});
    Do({Cell1, kRight, false});
    EXPECT_EQ(m_screen->m_calls, std::vector<std::string>{"right -1:1"}) << "nothing held: nothing to put back";

    m_screen->m_calls.clear();
    Do({Cell1, kLeft, true});
    Do({Cell1, kLeft, false});
    ASSERT_TRUE(m_screen->GetHeldStuff());
    EXPECT_EQ(m_screen->GetPickUpPlace(), kGridPlace);
    EXPECT_EQ(m_screen->GetPickUpIndex(), 1);
    ASSERT_TRUE(m_screen->GetDragIcon());

    MoveTo(-120, 80);
    Frame();
    EXPECT_EQ(m_screen->GetDragIcon()->GetPosition().x, -120.0f) << "the icon follows the mouse";
    EXPECT_EQ(m_screen->GetDragIcon()->GetPosition().y, 80.0f);

    // Pressing the secondary button alone keeps the stuff in the hand; only its release puts the
    // stuff back.
    hgetest::InjectMouseButton(kRight, true);
    Frame();
    Frame();
    EXPECT_TRUE(m_screen->GetHeldStuff()) << "held while the button is down";
    hgetest::InjectMouseButton(kRight, false);
    Frame();
    Frame();
    EXPECT_FALSE(m_screen->GetHeldStuff());
    EXPECT_FALSE(m_screen->GetDragIcon());
    // The put-back reports the grid cell the stuff came from, not where the mouse now is.
    EXPECT_EQ(m_screen->m_calls, (std::vector<std::string>{"act -1:1", "putback -1:1"}));
}

// The press on SlotA picks up a stuff; Sort must drop the hand and its icon before reordering.
TEST_F(HeldStuffScreenTest, SortingEmptiesTheHandFirst)
{
    Do({SlotA, kLeft, true});
    ASSERT_TRUE(m_screen->GetHeldStuff());
    m_screen->Sort();
    EXPECT_FALSE(m_screen->GetHeldStuff());
    EXPECT_FALSE(m_screen->GetDragIcon());
    std::vector<uint16_t> order;
    for (const IntrusivePtr<Stuff>& stuff : m_screen->m_stuff->GetItems())
        order.push_back(stuff->GetPrototypeId());
    EXPECT_EQ(order, (std::vector<uint16_t>{1001, 1101, 1301})) << "armour, weapon, supply";
}

TEST_F(HeldStuffScreenTest, DroppingTakesTheHeldStuffOutOfItsContainer)
{
    // With nothing held, Drop returns false and leaves all three stuffs in place.
    EXPECT_FALSE(m_screen->Drop()) << "nothing held";
    EXPECT_EQ(m_screen->m_stuff->GetCount(), 3);
    Do({Cell0, kLeft, true});
    ASSERT_TRUE(m_screen->GetHeldStuff());
    EXPECT_TRUE(m_screen->Drop());
    EXPECT_FALSE(m_screen->GetHeldStuff());
    EXPECT_FALSE(m_screen->GetDragIcon());
    EXPECT_EQ(m_screen->m_stuff->GetCount(), 2);
    // The press took GetAt(0), the first stuff added, which has id 1101.
    EXPECT_FALSE(m_screen->m_stuff->FindStuff(1101)) << "the first stuff was in the hand";
}

} // namespace
