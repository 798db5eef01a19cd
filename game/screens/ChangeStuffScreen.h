#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Vector3.h"
#include "game/model/units/UnitStats.h"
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

/// The exchange of a battle: the acting unit's backpack on the left (side 0) and, on the right
/// (side 1), a container of the battle map or another own unit's backpack as the server sent it.
/// Stuff moves by drag and drop, click and click, right click or all at once; either side sorts.
///
/// The left side is the battle game's own container of the acting unit, changed in place; the
/// right side is the received container, whose final contents go to the server (change stuff, 215)
/// when the exchange ends: when the screen goes, or when the server opens the next exchange on it.
class ChangeStuffScreen : public HeldStuffScreen
{
public:
    static constexpr const char* kName = "ChangeStuffScreen";
    static constexpr const char* kLayoutFile = "/gui/changestuffscreen.xml";
    static constexpr int kSideCount = 2;
    static constexpr int kRows = 6;
    /// Layer of the stuff in the hand, above the screen.
    static constexpr int kDragLayer = 15;
    static constexpr uint32_t kTextColor = 0xFFFFFFFFu;
    static constexpr uint32_t kFullColor = 0xFFFF7711u;

    /// Builds the screen without an exchange; a layout that fails to load leaves it empty.
    ChangeStuffScreen();
    /// Ends the shown exchange (CommitExchange) and gives the map its clicks back after a moment.
    ~ChangeStuffScreen() override;

    /// Shows the exchange of squad slot `unitSlot` with `container`: another own unit's backpack
    /// when `otherSlot` is 0..2, else a container of the battle map. Replaces what was shown without
    /// sending it (ShowChangeStuffScreen ends it first).
    void SetContainer(int unitSlot, int otherSlot, const IntrusivePtr<GameContainer>& container);
    /// Sends the outcome of the shown exchange: in a battle always the right container (215), outside
    /// one the whole inventory (57) when anything changed; then the battle's unit panel and actions
    /// follow a change. Nothing without an exchange. The exchange stays shown.
    void CommitExchange();
    /// Rebuilds the grid, weight, count and figures of side 0 or 1.
    void Refresh(int side);

    void OnCellAction(int side, int index) override;
    void OnRightClick(int side, int index) override;
    void PutBack() override;
    void SetHeldStuff(const IntrusivePtr<Stuff>& stuff) override;
    /// Throws the held stuff away (the drop question's yes, outside a battle only).
    void DropHeldStuff();
    /// Moves stuff from side `side` to the other while the source holds some and the target has room.
    void MoveAll(int side);
    /// Empties the hand and sorts side `side`.
    void SortSide(int side);
    /// A squad icon's click: outside a battle, moves the held stuff into that unit's backpack when
    /// it has room. Nothing otherwise.
    void OnUnitIconClick(int slot);

    void Update() override;

    [[nodiscard]] int GetUnitSlot() const { return m_unitSlot; }
    [[nodiscard]] int GetOtherSlot() const { return m_otherSlot; }
    [[nodiscard]] bool IsModified() const { return m_modified; }
    [[nodiscard]] const IntrusivePtr<GameContainer>& GetContainer(int side) const;
    [[nodiscard]] const IntrusivePtr<ListBox>& GetGrid(int side) const;
    [[nodiscard]] int GetMaxWeight(int side) const;
    /// The picture laid on the right icon for a map container; null otherwise.
    [[nodiscard]] const IntrusivePtr<Node>& GetRightPicture() const { return m_rightPicture; }

private:
    [[nodiscard]] bool IsValidSide(int side) const { return side >= 0 && side < kSideCount && m_containers[static_cast<size_t>(side)]; }
    /// The scene node of the icon that shows side `side` (the acting unit's icon, "righticon").
    [[nodiscard]] IntrusivePtr<GUIComponent> SideIcon(int side) const;
    void RefreshFigure(int side);
    void ShowWeightState(int side, int weight);
    void ClearRightPicture();
    /// Moves the held stuff out of its side into `target` at `index` (-1 appends).
    void MoveHeldTo(GameContainer& target, int index);

    std::array<IntrusivePtr<Unit>, kSideCount> m_units;
    std::array<IntrusivePtr<GameContainer>, kSideCount> m_containers;
    std::array<int, kSideCount> m_maxWeights{};
    std::array<IntrusivePtr<ListBox>, kSideCount> m_grids;
    UnitStats m_stats;
    int16_t m_playerLevel = 0;
    int m_unitSlot = -1;
    int m_otherSlot = -1;
    bool m_modified = false;
    std::array<std::array<uint64_t, 3>, kSideCount> m_equipped{};
    std::array<IntrusivePtr<GUIComponent>, 3> m_unitIcons;
    /// Where the first squad icon stands in the layout: the acting unit's icon goes there.
    Vector3 m_leftIconPosition;
    IntrusivePtr<GUIComponent> m_rightIcon;
    IntrusivePtr<GUIComponent> m_selector;
    IntrusivePtr<GUIComponent> m_dropButton;
    std::array<IntrusivePtr<UnitFaceManager>, kSideCount> m_figures;
    std::array<IntrusivePtr<Node>, kSideCount> m_figureNodes;
    std::array<IntrusivePtr<UnitFaceManager>, 3> m_iconFigures;
    std::array<IntrusivePtr<Node>, 3> m_iconFigureNodes;
    IntrusivePtr<Node> m_rightPicture;
    std::array<IntrusivePtr<GUIComponent>, kSideCount> m_overweight;
    std::array<IntrusivePtr<GUIComponent>, kSideCount> m_weightTexts;
    std::array<IntrusivePtr<GUIComponent>, kSideCount> m_countTexts;
};

/// Shows an exchange that the server opened: ends the one the open screen shows (its 215 leaves
/// first, as if it had been closed and opened again), or lays a new screen over the battle.
void ShowChangeStuffScreen(int unitSlot, int otherSlot, const IntrusivePtr<GameContainer>& container);
