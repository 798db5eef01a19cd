#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/screens/Screen.h"

#include <cstdint>
#include <string>

class GameContainer;
class GUIComponent;
class ListBox;
class Node;
class Stuff;
struct UnitStats;

/// The hand of the item screens (unit inventory, unit storage, change-stuff): one stuff held at a
/// time with the place it was picked up from, its drag icon following the mouse, the press memory
/// that tells click-click from drag and drop, the put-back on a release of the secondary button, and
/// sorting a container with the hand emptied first.
///
/// How a screen plugs in:
/// - Derive from HeldStuffScreen instead of Screen. Number the places (grids and equipment slots) as
///   the screen likes; kNoPlace is never one.
/// - Bind each grid with BindGrid(list, place) and each slot component with BindSlot(component),
///   whose place is the component's tag; pass false to take the handlers off (read-only screens).
///   A press and a release on different places, or a press, a release on the same place and a
///   press elsewhere, then reach OnCellAction(place, index); a right click reaches OnRightClick.
///   Slots report index 0, grids the item index under the cell.
/// - Implement SetHeldStuff (the drag icon through ShowDragIcon/RemoveDragIcon plus the screen's
///   own highlights) and PutBack. Change the hand with Hold and ReleaseHeld.
/// - Call HeldFrameStep from Update while the screen takes input.
class HeldStuffScreen : public Screen
{
public:
    /// No press pending; matches no place and no index.
    static constexpr int kNoPlace = -10;
    static constexpr const char* kGetSound = "/sound/stuffget.ogg";
    static constexpr const char* kPutSound = "/sound/stuffput.ogg";
    static constexpr const char* kDroppedSound = "/sound/stuffdropped.ogg";

    /// A press or a release that acts on a place: picks up or puts down.
    virtual void OnCellAction(int place, int index) = 0;
    /// A right click on a place.
    virtual void OnRightClick(int place, int index) = 0;
    /// Returns the held stuff to where it was picked up.
    virtual void PutBack() = 0;
    /// Brings the drag icon and the screen's highlights in line with `stuff` (null: nothing held).
    /// Callers store the held stuff first (Hold, ReleaseHeld).
    virtual void SetHeldStuff(const IntrusivePtr<Stuff>& stuff) = 0;

    // The press memory, as the bound handlers use it (tests and scripts may call them directly).
    /// Left button down on a place: remembered, then acted on.
    void OnLeftPressed(int place, int index);
    /// Left button up on a place: acted on unless it is the place of the press; the press is forgotten.
    void OnLeftReleased(int place, int index);
    /// Right button clicked on a place; the press is forgotten.
    void OnRightClicked(int place, int index);
    [[nodiscard]] int GetPressedPlace() const { return m_pressedPlace; }
    [[nodiscard]] int GetPressedIndex() const { return m_pressedIndex; }

    [[nodiscard]] const IntrusivePtr<Stuff>& GetHeldStuff() const { return m_held; }
    [[nodiscard]] int GetPickUpPlace() const { return m_pickUpPlace; }
    [[nodiscard]] int GetPickUpIndex() const { return m_pickUpIndex; }
    [[nodiscard]] const IntrusivePtr<Node>& GetDragIcon() const { return m_dragIcon; }
    /// The stuff found in the slot that the held stuff was last put on (the upgrade question's
    /// target); null when none.
    [[nodiscard]] const IntrusivePtr<Stuff>& GetSlotTarget() const { return m_slotTarget; }

    /// Plays a sound file of the data set; nothing when it is missing.
    static void PlaySound(const char* file);

    /// The inventory key closed the screen (it is playing out its end).
    [[nodiscard]] bool IsClosing() const { return m_closing; }

    /// The item grids' cells: two columns of 130 x 65.
    static constexpr int kGridColumns = 2;
    static constexpr float kCellWidth = 130.0f;
    static constexpr float kCellHeight = 65.0f;

protected:
    HeldStuffScreen() = default;
    /// Takes the drag icon out of the scene.
    ~HeldStuffScreen() override;

    /// Binds (or with `bind` false removes) the left press, left release and right click of every
    /// cell of `list`, reporting `place` and the item index.
    void BindGrid(ListBox& list, int place, bool bind);
    /// The same for a slot component; its tag is its place, its index 0.
    void BindSlot(GUIComponent& slot, bool bind);

    /// Puts `stuff` into the hand, picked up from `place` at `index`.
    void Hold(const IntrusivePtr<Stuff>& stuff, int place, int index);
    /// Empties the hand and calls SetHeldStuff with none (the put sound plays while an icon stood).
    void ReleaseHeld();
    /// Throws the held stuff away: it leaves `container`, the hand is emptied and the drop sound
    /// plays. False when nothing is held. The screen marks its change and refreshes.
    bool DropHeldFrom(GameContainer& container);
    /// Empties the hand, then sorts `container` (kind, then prototype id). The screen marks its
    /// change and refreshes.
    void SortContainer(GameContainer& container);

    /// Replaces the drag icon by `stuff`'s icon (without count and marks) on `layer` at the mouse
    /// position, and plays the get sound.
    void ShowDragIcon(const Stuff& stuff, const UnitStats* stats, int16_t level, int layer);
    /// Takes the drag icon out of the scene; with `putSound` the put sound plays when there was one.
    void RemoveDragIcon(bool putSound);

    /// The hand's step of every frame: stores the mouse position, puts the held stuff back when the
    /// secondary button went up, and moves the drag icon when the mouse moved.
    void HeldFrameStep();
    /// Remembers whether the inventory key is down as the screen opens: held from the press that
    /// opened the screen, it closes it only once it was let go.
    void NoteCloseKeyAtOpening();
    /// The frame step of the screens the inventory key closes: while the screen is the top one and
    /// not closing, the hand's step, then the key.
    void StepHandAndCloseKey();

    /// A grid of `rows` rows of item cells under the component `parentName`, in front of it, whose
    /// see-through backing and cells pass no alpha on to the stuff drawn in them; not bound to any
    /// place yet. Null, logged by FindComponent, without that component.
    [[nodiscard]] IntrusivePtr<ListBox> CreateStuffGrid(const std::string& parentName, int rows);

    /// Mouse position relative to the layout centre, as stored by the last frame step.
    [[nodiscard]] int GetHandX() const { return m_handX; }
    [[nodiscard]] int GetHandY() const { return m_handY; }

    IntrusivePtr<Stuff> m_slotTarget;

private:
    IntrusivePtr<Stuff> m_held;
    int m_pickUpPlace = kNoPlace;
    int m_pickUpIndex = kNoPlace;
    IntrusivePtr<Node> m_dragIcon;
    int m_pressedPlace = kNoPlace;
    int m_pressedIndex = kNoPlace;
    int m_handX = 0;
    int m_handY = 0;
    int m_previousHandX = 0;
    int m_previousHandY = 0;
    bool m_previousSecondary = false;
    bool m_closeKeyAtOpening = false;
    bool m_closeKeyArmed = false;
    bool m_closing = false;
};
