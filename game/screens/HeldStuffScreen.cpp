/*
 * Implements the shared hand of the item screens. Bound grid and slot handlers feed presses into a
 * press memory, which decides which presses and releases reach the derived screen's OnCellAction.
 * Hold, ReleaseHeld and the drop and sort helpers change the single held stuff. The drag icon is a
 * scene node owned here: it is created on pickup and killed on removal or destruction, and
 * HeldFrameStep moves it with the mouse each frame. StepHandAndCloseKey adds the inventory key's
 * close on top of that step, armed by the key state noted at opening.
 */
#include "game/screens/HeldStuffScreen.h"

#include "engine/core/Vector3.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/screens/LocationScreen.h"

namespace {

/// The engine's key code of KEY_I, the inventory key.
constexpr int kCloseKey = 23;

/// The screen that owns a component (the slot handlers' way back to it).
HeldStuffScreen* ScreenOf(const GUIComponent& component)
{
    // Null when the component's screen is not a HeldStuffScreen, in which case the slot handlers
    // do nothing.
    return dynamic_cast<HeldStuffScreen*>(component.GetScreen());
}

} // namespace

HeldStuffScreen::~HeldStuffScreen()
{
    // No put sound while the screen is destroyed; only the icon node leaves the scene.
    RemoveDragIcon(false);
}

void HeldStuffScreen::PlaySound(const char* file)
{
    if (const IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(file))
        (void)sound->Play();
}

void HeldStuffScreen::OnLeftPressed(int place, int index)
{
    // The press acts at once and is remembered so that its own release is ignored. A press and
    // release on one cell make a click; a press on cell A and a release on cell B make a drag
    // whose release acts on B.
    m_pressedPlace = place;
    m_pressedIndex = index;
    OnCellAction(place, index);
}

void HeldStuffScreen::OnLeftReleased(int place, int index)
{
    // Example: a press at place 1 index 3 and a release at place 1 index 3 give samePlace true, so
    // only the press acted; a later press at place 2 index 0 acts as the second click.
    const bool samePlace = m_pressedPlace == place && m_pressedIndex == index;
    // Forgotten either way, so a second release without a new press compares against kNoPlace and
    // always acts.
    m_pressedPlace = kNoPlace;
    m_pressedIndex = kNoPlace;
    if (!samePlace)
        OnCellAction(place, index);
}

void HeldStuffScreen::OnRightClicked(int place, int index)
{
    // A right click clears the press too, so a release after it is never taken for the press's own
    // release.
    m_pressedPlace = kNoPlace;
    m_pressedIndex = kNoPlace;
    OnRightClick(place, index);
}

void HeldStuffScreen::BindGrid(ListBox& list, int place, bool bind)
{
    // Unbinding clears all three events, leaving the list without any handler of this screen.
    if (!bind)
    {
        list.SetHandler(GUIEventMouseLeftPressed, nullptr);
        list.SetHandler(GUIEventMouseLeftReleased, nullptr);
        list.SetHandler(GUIEventRightClick, nullptr);
        return;
    }
    // The list lives in this screen's component tree, so the screen outlives its handlers.
    list.SetHandler(GUIEventMouseLeftPressed, [this, place](IntrusivePtr<ListBox>, int index) { OnLeftPressed(place, index); });
    list.SetHandler(GUIEventMouseLeftReleased,
                    [this, place](IntrusivePtr<ListBox>, int index) { OnLeftReleased(place, index); });
    list.SetHandler(GUIEventRightClick, [this, place](IntrusivePtr<ListBox>, int index) { OnRightClicked(place, index); });
}

void HeldStuffScreen::BindSlot(GUIComponent& slot, bool bind)
{
    if (!bind)
    {
        slot.SetHandler(GUIEventMouseLeftPressed, nullptr);
        slot.SetHandler(GUIEventMouseLeftReleased, nullptr);
        slot.SetHandler(GUIEventRightClick, nullptr);
        return;
    }
    // Slot handlers capture nothing. They find their screen through the sender, take the place
    // from the component's user data and report index 0.
    slot.SetHandler(GUIEventMouseLeftPressed, [](IntrusivePtr<GUIComponent> sender, int, int) {
        if (HeldStuffScreen* screen = ScreenOf(*sender))
            screen->OnLeftPressed(sender->GetUserData(), 0);
    });
    slot.SetHandler(GUIEventMouseLeftReleased, [](IntrusivePtr<GUIComponent> sender, int, int) {
        if (HeldStuffScreen* screen = ScreenOf(*sender))
            screen->OnLeftReleased(sender->GetUserData(), 0);
    });
    slot.SetHandler(GUIEventRightClick, [](IntrusivePtr<GUIComponent> sender, int, int) {
        if (HeldStuffScreen* screen = ScreenOf(*sender))
            screen->OnRightClicked(sender->GetUserData(), 0);
    });
}

void HeldStuffScreen::Hold(const IntrusivePtr<Stuff>& stuff, int place, int index)
{
    // Only the hand and its pick-up place change here; the drag icon and highlights wait for the
    // caller's SetHeldStuff.
    m_held = stuff;
    m_pickUpPlace = place;
    m_pickUpIndex = index;
}

void HeldStuffScreen::ReleaseHeld()
{
    // The stored stuff is cleared before SetHeldStuff runs, as that interface asks callers to
    // store first.
    m_held = nullptr;
    SetHeldStuff(nullptr);
}

bool HeldStuffScreen::DropHeldFrom(GameContainer& container)
{
    // With an empty hand nothing is removed and no sound plays.
    if (!m_held)
        return false;
    (void)container.RemoveStuff(m_held->GetId());
    ReleaseHeld();
    PlaySound(kDroppedSound);
    return true;
}

void HeldStuffScreen::SortContainer(GameContainer& container)
{
    // The hand is emptied before the reorder, so no stuff stays held with a pick-up index from
    // before the sort.
    ReleaseHeld();
    container.Sort();
}

void HeldStuffScreen::ShowDragIcon(const Stuff& stuff, const UnitStats* stats, int16_t level, int layer)
{
    // Without the put sound: the old icon is replaced, not put down.
    RemoveDragIcon(false);
    m_dragIcon = stuff.CreateIconNode(stats, level, false);
    // When no icon node comes back, nothing is added to the scene, but the get sound still plays.
    if (m_dragIcon)
    {
        m_dragIcon->SetLayer(layer, true);
        // Placed at the hand position of the last frame step, so the icon starts under the mouse
        // before the next step moves it.
        m_dragIcon->SetPosition(Vector3(static_cast<float>(m_handX), static_cast<float>(m_handY), 0.0f), true);
        (void)Application::Instance().AddToRenderList(m_dragIcon, true, true);
    }
    PlaySound(kGetSound);
}

void HeldStuffScreen::RemoveDragIcon(bool putSound)
{
    if (!m_dragIcon)
        return;
    if (putSound)
        PlaySound(kPutSound);
    // Detached from its parent before Kill, then the pointer is cleared, so a second call returns
    // at the check above.
    if (m_dragIcon->GetParent())
        m_dragIcon->GetParent()->RemoveChild(m_dragIcon, true);
    m_dragIcon->Kill(true);
    m_dragIcon = nullptr;
}

void HeldStuffScreen::HeldFrameStep()
{
    InputManager& input = InputManager::Instance();
    // A mouse at (410, 290) gives a hand of (10, -10).
    m_handX = input.GetMouseX() - 400;
    m_handY = input.GetMouseY() - 300;
    // The secondary button follows the system's button swap.
    const bool secondary = input.GetMouse()->IsRightButtonDown();
    // An edge, not a level: only the frame in which the button goes up puts back, and only with
    // something held.
    const bool released = m_previousSecondary && !secondary;
    m_previousSecondary = secondary;
    if (released && m_held)
        PutBack();
    // The icon moves only on frames whose hand position differs from the previous frame's.
    if (m_dragIcon && (m_handX != m_previousHandX || m_handY != m_previousHandY))
        m_dragIcon->SetPosition(Vector3(static_cast<float>(m_handX), static_cast<float>(m_handY), 0.0f), true);
    m_previousHandX = m_handX;
    m_previousHandY = m_handY;
}

void HeldStuffScreen::NoteCloseKeyAtOpening()
{
    // Meant for the opening, so a key still held from the press that opened the screen is
    // remembered as down.
    m_closeKeyAtOpening = InputManager::Instance().GetKeyboard()->IsKeyDown(kCloseKey);
}

void HeldStuffScreen::StepHandAndCloseKey()
{
    // Neither the hand nor the key is stepped while the screen is not ready, already closing, or
    // covered by another screen.
    if (!IsReady() || m_closing || !ScreenManager::HasInstance() || ScreenManager::Instance().GetTopScreen().Get() != this)
        return;
    HeldFrameStep();
    const bool keyDown = InputManager::Instance().GetKeyboard()->IsKeyDown(kCloseKey);
    // Arms once the key state differs from the state at opening. Held at opening, it arms on
    // release and closes on the next press; up at opening, the first press arms and closes in the
    // same frame.
    if (!m_closeKeyArmed && keyDown != m_closeKeyAtOpening)
        m_closeKeyArmed = true;
    if (m_closeKeyArmed && keyDown)
    {
        // Set before Close, so later frames return at the first check and the screen closes only
        // once.
        m_closing = true;
        Close(nullptr);
    }
}

IntrusivePtr<ListBox> HeldStuffScreen::CreateStuffGrid(const std::string& parentName, int rows)
{
    const IntrusivePtr<GUIComponent> parent = FindComponent(parentName);
    // No grid without the parent component.
    if (!parent)
        return nullptr;
    IntrusivePtr<ListBox> grid = MakeIntrusive<ListBox>(parent, kGridColumns, rows, kCellWidth, kCellHeight);
    // Before the colours: their change passes the alpha on to the children already there.
    LocationScreen::KeepRowsOpaque(*grid);
    // A z of -1 places the grid in front of its parent.
    grid->SetPosition(Vector3(0.0f, 0.0f, -1.0f));
    grid->SetBackgroundColor(0x00FFFFFFu);
    // The grid carries its screen as user data.
    grid->SetUserData(this);
    return grid;
}
