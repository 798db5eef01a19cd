#pragma once

#include "engine/core/IntrusivePtr.h"
#include "game/model/units/UnitStats.h"
#include "game/screens/EquipmentSlots.h"
#include "game/screens/HeldStuffScreen.h"

#include <array>
#include <cstdint>

class GameContainer;
class GUIComponent;
class ListBox;
class Node;
class Stuff;
class Unit;
class UnitFaceManager;

/// One unit of the own squad with its figure, its three equipment slots (armour, weapon 1, weapon 2)
/// and a grid of everything it carries, with weight, count and a status line. The player
/// rearranges, equips, upgrades and drops stuff on a working copy of the unit's container and
/// equipment; the copy goes back into the squad's records, and to the server, only when the player
/// switches to another unit or the screen goes (one inventory update per changed unit in a battle,
/// one save of the whole inventory at closing outside).
///
/// Places: the grid is place -1 (index: the item index), slots are places 0..2 (index 0). A stuff
/// stands in one slot at most, and a slot whose stuff left the working container is emptied.
class UnitInventoryScreen : public HeldStuffScreen
{
public:
    static constexpr const char* kLayoutFile = "/gui/unitinventoryscreen.xml";
    static constexpr int kGridPlace = -1;
    static constexpr int kSlotCount = 3;
    static constexpr int kGridRows = 6;
    static constexpr uint32_t kEquippedTint = 0x88FFFFFFu;
    static constexpr uint32_t kTextColour = 0xFFFFFFFFu;
    static constexpr uint32_t kFullColour = 0xFFFF7711u;
    static constexpr uint8_t kEditableAlpha = 255;
    static constexpr uint8_t kViewOnlyAlpha = 170;
    static constexpr const char* kSwitchSound = "/sound/switchweapon.ogg";
    static constexpr const char* kArmorSound = "/sound/usearmor.ogg";
    static constexpr const char* kWeaponSound = "/sound/useweapon.ogg";
    static constexpr const char* kUpgradeSound = "/sound/upgradestuff.ogg";
    static constexpr const char* kDragCursor = "/object/cursor/arrowdrag.xml";
    static constexpr const char* kDisabledCursor = "/object/cursor/arrowdisabled.xml";
    static constexpr std::array<const char*, kSlotCount> kSlotMarkers = {
        "/object/slotstuff-armor.xml", "/object/slotstuff-weapon1.xml", "/object/slotstuff-weapon2.xml"};

    /// Builds the screen and shows the unit of squad slot `unitIndex`. When the layout cannot be
    /// loaded the screen stays empty.
    explicit UnitInventoryScreen(int unitIndex);
    /// Commits the shown unit (and sends what the commit sends), then refreshes the battle's panel
    /// of the selected unit.
    ~UnitInventoryScreen() override;

    /// Shows the unit of squad slot `index` with a fresh working copy; false (nothing changed) for
    /// an index outside 0..2, or with the error logged when the slot has no container.
    bool SetUnit(int index);
    /// Rebuilds the slots, the grid and the texts from the working data.
    void Refresh();
    /// Refills the shown unit's figure from the working data, if the unit is alive.
    void RefreshFigure();
    /// Writes the working data back into the squad's records and sends it: in a battle an
    /// inventory update when the unit changed; outside, the change is remembered and, with `save`,
    /// the whole inventory is saved when anything changed. The sender's result; false when nothing
    /// was sent or the screen is read-only.
    bool ApplyChanges(bool save);
    /// The frame step: the hand, and closing by the inventory key once it was let go after opening.
    void Update() override;

    // ---- stuff handling ----

    /// Shows `stuff` (null: nothing) in equipment slot 0..2; false when it does not fit the slot or
    /// the unit cannot use it (the missing requirements are shown then).
    bool SetSlotStuff(int slot, const IntrusivePtr<Stuff>& stuff);
    void SetHeldStuff(const IntrusivePtr<Stuff>& stuff) override;
    void OnCellAction(int place, int index) override;
    void OnRightClick(int place, int index) override;
    void PutBack() override;
    /// Throws the held stuff away (the next commit tells the server).
    void DropHeldStuff();
    /// The yes of the upgrade question: fits the held upgrade to the stuff of the slot it was put on.
    void InstallHeldUpgrade();
    /// The sort button: empties the hand and sorts the working container.
    void Sort();
    /// The drop button: asks first outside a battle.
    void OnDropButton();

    // ---- units ----

    /// The next living unit after the current one (the current one again when it is the only one).
    void ShowNextUnit();
    /// A click on the icon of squad slot `slot`: outside a battle with a stuff in the hand the stuff
    /// goes to that unit; otherwise the screen shows it.
    void OnUnitIconClick(int slot);
    void OnUnitIconMouseIn(int slot);
    void OnUnitIconMouseOut();

    [[nodiscard]] int GetCurrentUnit() const { return m_currentUnit; }
    [[nodiscard]] bool IsEditable() const { return m_editable; }
    [[nodiscard]] bool IsModified() const { return m_modified; }
    [[nodiscard]] bool IsAlive(int slot) const;
    [[nodiscard]] const IntrusivePtr<GameContainer>& GetWorkingContainer() const { return m_container; }
    [[nodiscard]] const std::array<uint64_t, kSlotCount>& GetWorkingEquipment() const { return m_equipment; }
    [[nodiscard]] const IntrusivePtr<ListBox>& GetGrid() const { return m_grid; }
    [[nodiscard]] int GetMaximumWeight() const { return m_maximumWeight; }

    /// The standing inventory screen, or null.
    [[nodiscard]] static UnitInventoryScreen* Find();

private:
    /// Builds a stuff's picture for a slot or the grid (a weapon with its ammunition).
    [[nodiscard]] IntrusivePtr<Node> BuildStuffNode(const IntrusivePtr<Stuff>& stuff) const;
    /// Sets the texts below the grid and the status line.
    void RefreshTexts();
    /// The held stuff onto another unit's icon outside a battle: true when it moved.
    bool GiveHeldStuff(int slot);
    /// Releases the hand and commits before another unit is shown.
    void LeaveUnit();

    int m_currentUnit = -1;
    bool m_modified = false;
    bool m_overloadShown = false;
    IntrusivePtr<GameContainer> m_container;
    std::array<uint64_t, kSlotCount> m_equipment{};
    IntrusivePtr<Unit> m_unit;
    bool m_editable = false;
    int m_maximumWeight = 0;
    int16_t m_playerLevel = 0;
    UnitStats m_stats;
    std::array<IntrusivePtr<UnitFaceManager>, kSlotCount> m_figures;
    std::array<IntrusivePtr<Node>, kSlotCount> m_figureNodes;
    IntrusivePtr<GUIComponent> m_unitSelector;
    std::array<bool, kSlotCount> m_alive{};
    std::array<IntrusivePtr<GUIComponent>, kSlotCount> m_unitIcons;
    IntrusivePtr<GUIComponent> m_dropButton;
    EquipmentSlots m_slots;
    IntrusivePtr<ListBox> m_grid;
};

/// Pushes the inventory screen for the own unit of squad slot `slot` over the current screen.
void OpenUnitInventoryScreen(int slot);
/// Takes the standing inventory screen's unit afresh from the squad's records.
void RefreshUnitInventoryScreen();
