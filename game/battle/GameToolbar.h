#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/core/Vector2.h"
#include "engine/presentation/gui/GUIComponent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class BattleUnit;
class Node;
class Screen;
class Stuff;

/// The lower panel of the battle screen for the selected own unit: its action points, the weapon in
/// each hand and up to ten item buttons for what it can use now (its weapon's upgrades, then the
/// optics, traps and medical kits it carries). The battle screen owns it and drives it through its
/// unit panel methods; the buttons exist from construction and are only refilled.
///
/// Keeps references to the screen's components; they stay in the screen's tree.
class GameToolbar : public RefCountedObject
{
public:
    static constexpr int kMaxButtons = 10;

    /// What the item buttons ask of the battle: use an item, preview a cost. The battle game's by
    /// default; tests put recorders in their place.
    struct Actions
    {
        std::function<bool(uint16_t prototypeId)> useItem;
        std::function<void(Vector2 position, int32_t kind, int32_t cost, bool showRemaining)> showCost;
    };

    /// Builds the ten hidden item buttons under `toolbar`; their clicks and mouse moves go to the
    /// handlers.
    GameToolbar(const IntrusivePtr<GUIComponent>& toolbar, GUIEventHandler click, GUIEventHandler mouseMove);
    ~GameToolbar() override;

    /// Takes the panel's components by their names in the battle screen's layout ("value_ap",
    /// "value_ap_counter", the weapon slots, the end, swap and inventory buttons and the second
    /// weapon's icon); a missing one is logged and left null. The chat input, the cinema, the
    /// players' list and the minimap stay with the screen, which drives them.
    void FindComponents(const Screen& screen);

    /// Weapon slots, end turn button, counter and item buttons for `unit`; a null, dead or foreign
    /// unit hides the whole toolbar.
    void Update(const IntrusivePtr<BattleUnit>& unit);
    /// Refills the item buttons: the current weapon's upgrades (slots 3, 2, 1), then the optics,
    /// traps and medical kits held, each kind in the prototype repository's order. Without a current
    /// weapon "Cannot get current weapon" is logged and the buttons stay hidden.
    void Fill(const IntrusivePtr<BattleUnit>& unit);
    /// Fills the next free button (none once ten are in use, none for an item of unknown prototype).
    /// `count` above 1 is shown in the corner; `weaponUpgrade` shows the upgrade's toolbar mark
    /// instead of the item's icon.
    void AddButton(const IntrusivePtr<BattleUnit>& unit, const IntrusivePtr<Stuff>& stuff, int count,
                   bool weaponUpgrade);
    /// The prototype id shown by button `index`; 0 outside the buttons in use.
    [[nodiscard]] uint16_t GetButtonPrototype(int index) const;
    [[nodiscard]] int GetButtonCount() const { return m_buttonCount; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetButton(int index) const;
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetIconHolder(int index) const;

    /// The action point row of `unit` with a preview of kind 0 (common points) or 1 (a move,
    /// movement points first) costing `cost`; another kind previews nothing. The counter shows only
    /// in the own turn.
    void ShowActionPoints(const IntrusivePtr<BattleUnit>& unit, int32_t kind, int32_t cost);
    /// Slides the second weapon's frame up (showing) or down, fades its hint in after it, and
    /// previews the one common point of a weapon switch for `unit` (an own living unit, else nothing).
    void ShowSecondWeaponSlot(const IntrusivePtr<BattleUnit>& unit, bool show);

    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetToolbar() const { return m_toolbar; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetActionPointsText() const { return m_actionPoints; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetActionPointCounter() const { return m_actionPointCounter; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetWeaponSlot(int hand) const;
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetSecondWeaponHint() const { return m_secondWeaponHint; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetSecondWeaponIcon() const { return m_secondWeaponIcon; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetEndButton() const { return m_endButton; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetSwapWeaponButton() const { return m_swapWeaponButton; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetInventoryButton() const { return m_inventoryButton; }

    [[nodiscard]] Actions& GetActions() { return m_actions; }
    [[nodiscard]] const Actions& GetActions() const { return m_actions; }

private:
    IntrusivePtr<GUIComponent> m_toolbar;
    IntrusivePtr<GUIComponent> m_actionPoints;
    IntrusivePtr<GUIComponent> m_actionPointCounter;
    IntrusivePtr<GUIComponent> m_weaponSlot1;
    IntrusivePtr<GUIComponent> m_weaponSlot2;
    IntrusivePtr<GUIComponent> m_secondWeaponHint;
    IntrusivePtr<GUIComponent> m_endButton;
    IntrusivePtr<GUIComponent> m_swapWeaponButton;
    IntrusivePtr<GUIComponent> m_secondWeaponIcon;
    IntrusivePtr<GUIComponent> m_inventoryButton;
    int32_t m_buttonCount = 0;
    std::array<uint16_t, kMaxButtons> m_buttonPrototypes{};
    std::array<IntrusivePtr<GUIComponent>, kMaxButtons> m_buttons;
    std::array<IntrusivePtr<GUIComponent>, kMaxButtons> m_iconHolders;
    Actions m_actions;
    // The weapon views, hint and icon the last update added to the slots.
    std::vector<IntrusivePtr<Node>> m_slotNodes;
};

/// The action point row as icon mark-up: `common` common points, of which the last ones the preview
/// spends are highlighted, `move` movement points likewise, then `lost` void marks. Kind 1 previews
/// a move (movement points first, nothing when the points do not reach), kind 0 common points (at
/// most all of them); counts are taken within 0..255.
[[nodiscard]] std::string BuildActionPointMarkup(int32_t common, int32_t move, int32_t lost, int32_t kind,
                                                 int32_t cost);

/// An item button was clicked: the battle is asked to use its item (for the selected unit).
void OnToolbarButtonClick(const GameToolbar& toolbar, const IntrusivePtr<GUIComponent>& sender);
/// The mouse moves over an item button at (x, y): with the selected unit alive, the cost of its item
/// is previewed beside the mouse.
void OnToolbarButtonMouseMove(const GameToolbar& toolbar, const IntrusivePtr<GUIComponent>& sender, int x, int y);
