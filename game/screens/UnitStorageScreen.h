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

/// The lobby's squad equipment: one squad unit's equipment slots and backpack beside the player's
/// storage. The player equips, upgrades, sorts and throws away stuff as on the battle's inventory,
/// and moves stuff between the backpack, the storage and the other squad units. Everything happens
/// on two working copies, the shown unit's backpack (taken again for each unit) and the storage
/// (taken once); they go back into the squad's records before another unit is shown and when the
/// screen goes, and one save of the whole inventory (57) leaves at the end when anything changed.
///
/// Places: 0 the backpack grid, 1 the storage grid (index: the item index), 2, 3 and 4 the armour
/// and weapon slots (index 0). A stuff stands in one slot at most, and a slot whose stuff left the
/// backpack is emptied.
class UnitStorageScreen : public HeldStuffScreen
{
public:
    static constexpr const char* kName = "UnitStorageScreen";
    static constexpr const char* kLayoutFile = "/gui/unitstoragescreen.xml";
    static constexpr int kInventoryPlace = 0;
    static constexpr int kStoragePlace = 1;
    static constexpr int kFirstSlotPlace = 2;
    static constexpr int kSlotCount = EquipmentSlots::kCount;
    static constexpr int kInventoryRows = 6;
    static constexpr int kStorageRows = 8;
    static constexpr uint32_t kEquippedTint = 0x88FFFFFFu;
    static constexpr uint32_t kTextColor = 0xFFFFFFFFu;
    static constexpr uint32_t kFullColor = 0xFFFF7711u;

    /// Builds the screen with a copy of the storage and shows squad slot `unitIndex`. When the
    /// layout cannot be loaded the screen stays empty.
    explicit UnitStorageScreen(int unitIndex);
    /// Commits the shown unit and saves the inventory when anything changed.
    ~UnitStorageScreen() override;

    /// Shows squad slot `index` with a fresh copy of its backpack (the storage copy stays); false,
    /// nothing changed, for an index outside 0..2, or with the error logged without a container.
    bool SetUnit(int index);
    /// Rebuilds the slots, both grids and the texts from the working data.
    void Refresh();
    /// Refills the shown unit's figure from the working equipment and backpack.
    void RefreshFigure();
    /// Writes both working copies and the equipment back into the records when they differ
    /// (remembered as a change) and, with `save`, saves the inventory when anything changed. The
    /// sender's result; false when nothing was sent.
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
    /// Throws the held stuff away (the drop question's yes).
    void DropHeldStuff();
    /// The drop button: asks before anything is thrown away.
    void OnDropButton();
    /// The yes of the upgrade question: fits the held upgrade to the stuff of the slot it was put on.
    void InstallHeldUpgrade();
    /// Empties the hand and sorts the working backpack (0) or storage (1).
    void Sort(int side);
    /// Moves stuff in order from the backpack (side 0) or the storage (1) into the other while the
    /// source holds some and the target has room.
    void MoveAll(int side);

    // ---- units ----

    /// The next squad slot after the current one.
    void ShowNextUnit();
    /// A click on the icon of squad slot `slot`: with a stuff in the hand the stuff goes to that
    /// unit when it has room; otherwise the screen shows it.
    void OnUnitIconClick(int slot);
    void OnUnitIconMouseIn(int slot);
    void OnUnitIconMouseOut();

    [[nodiscard]] int GetCurrentUnit() const { return m_currentUnit; }
    [[nodiscard]] bool IsModified() const { return m_modified; }
    /// The working backpack (side 0) or storage (1).
    [[nodiscard]] const IntrusivePtr<GameContainer>& GetWorkingContainer(int side) const;
    [[nodiscard]] const std::array<uint64_t, kSlotCount>& GetWorkingEquipment() const { return m_equipment; }
    [[nodiscard]] const IntrusivePtr<ListBox>& GetGrid(int side) const;
    [[nodiscard]] int GetMaximumWeight() const { return m_maximumWeight; }

    /// The standing storage screen, or null.
    [[nodiscard]] static UnitStorageScreen* Find();

private:
    [[nodiscard]] static bool IsSlotPlace(int place) { return place >= kFirstSlotPlace && place < kFirstSlotPlace + kSlotCount; }
    [[nodiscard]] static bool IsGridPlace(int place) { return place == kInventoryPlace || place == kStoragePlace; }
    /// The working container the held stuff was taken from: the storage for the storage grid,
    /// the backpack for the backpack grid and the slots.
    [[nodiscard]] GameContainer& HeldSource() const;
    [[nodiscard]] IntrusivePtr<Node> BuildStuffNode(const IntrusivePtr<Stuff>& stuff, const GameContainer& container) const;
    /// Rebuilds one grid; the backpack's stuff in a slot is shown tinted and marked.
    void RefreshGrid(int side);
    void RefreshTexts();
    /// The held stuff onto a slot place.
    void PutHeldOnSlot(int slot);
    /// The held stuff onto grid `side` at `index`.
    void PutHeldOnGrid(int side, int index);
    /// Puts the figures back on the icons whose look was renewed (a look drops what hangs on it).
    void AttachFigures();
    /// Releases the hand and commits before another unit is shown.
    void LeaveUnit();

    int m_currentUnit = -1;
    bool m_modified = false;
    bool m_overloadShown = false;
    /// The working backpack (0) and storage (1).
    std::array<IntrusivePtr<GameContainer>, 2> m_containers;
    std::array<uint64_t, kSlotCount> m_equipment{};
    IntrusivePtr<Unit> m_unit;
    int m_maximumWeight = 0;
    int16_t m_playerLevel = 0;
    UnitStats m_stats;
    std::array<IntrusivePtr<UnitFaceManager>, kSlotCount> m_figures;
    std::array<IntrusivePtr<Node>, kSlotCount> m_figureNodes;
    IntrusivePtr<GUIComponent> m_unitSelector;
    std::array<IntrusivePtr<GUIComponent>, kSlotCount> m_unitIcons;
    IntrusivePtr<GUIComponent> m_dropButton;
    EquipmentSlots m_slots;
    std::array<IntrusivePtr<ListBox>, 2> m_grids;
};

/// Lays the storage screen for squad slot `slot` over the lobby.
void OpenUnitStorageScreen(int slot);
