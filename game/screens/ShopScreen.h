#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/screens/Screen.h"
#include "game/model/units/UnitStats.h"

#include <array>
#include <cstdint>
#include <string>

class ListBox;
class ListBoxItem;
class Node;
class ShopAssortment;
class ShopCart;
class ShopCategory;
class ShopItem;
class ShopPart;
class Stuff;
class UnitFaceManager;

/// The shop of a location: the assortment in three pages (items, appearance elements, abilities),
/// each split into categories and sub-categories; the three squad units to choose from, the chosen
/// one's figure previewing the selected armour, weapon or element; and the cart that the checkout
/// overlay pays for. Nothing reaches the server until the shop is left: the cart (when bought) or
/// an empty close, then the way back to the lobby.
///
/// The assortment is the one the own player's records hold last; a page whose part is missing shows
/// empty. The cart lives as long as the screen and is shared with the checkout overlay.
class ShopScreen : public Screen
{
public:
    static constexpr const char* kName = "ShopScreen";
    static constexpr const char* kLayoutFile = "/gui/shopscreen.xml";
    static constexpr int kPageCount = 3;
    static constexpr int kUnitCount = 3;
    static constexpr int kCategoryButtons = 20;
    static constexpr int kSubcategoryButtons = 15;
    /// The largest number of categories a page keeps a choice for (the buttons shown).
    static constexpr int kMaxCategories = kCategoryButtons;
    static constexpr int kFacingCount = 8;
    static constexpr int kStartFacing = 7;

    static constexpr const char* kAffordablePrice = "#{!0xFFFFFF00!0xFFFFFF00!0xFFFFFFFF!0xFFFFFFFF}";
    static constexpr const char* kUnaffordablePrice = "#{!0xFFFF3333!0xFFFF3333!0xFFFFFFFF!0xFFFFFFFF}";
    static constexpr const char* kUsableMark = "#{!0xFF22FF22}#{btn_ok}";
    static constexpr const char* kUnusableMark = "#{!0xFFFF2222}#{btn_cancel}";
    static constexpr const char* kRelatedMarkNode = "/object/selector-shop.xml";
    static constexpr const char* kBasketNode = "/object/iconbasket.xml";

    /// Builds the layout, the tabs, the category buttons, the unit icons with their figures and
    /// the three lists, then chooses unit 0 and page 0. Without its layout nothing else is built.
    ShopScreen();
    ~ShopScreen() override;

    /// The server's (repeated) open-shop answer: stores the money and free places, rebuilds the
    /// shown list and passes the money to an open checkout. A new assortment rebuilds the page
    /// from scratch and re-labels the tabs and categories; page, choices, unit and cart stay.
    void Refresh(uint64_t money, uint16_t freePlaces);
    /// Sends the close (with the cart when `buy`, else with no body), then asks to go back to the
    /// lobby (area 0xFFFF). The screen stays until the lobby's answer replaces it.
    void Leave(bool buy);

    /// Makes `page` (0..2) current: its tab looks selected, only its list shows.
    void SelectTab(int page);
    /// The current page's category (when not negative and another than the chosen one).
    void SelectCategory(int index);
    /// The chosen category's sub-category (when another than the chosen one).
    void SelectSubcategory(int index);
    /// Rebuilds the list, then the category and sub-category buttons of the current page.
    void RefreshCategories();
    /// Makes squad unit `index` (0..2) current; a change plays the switch sound.
    void SelectUnit(int index);
    /// Turns the current unit's figure one facing up (`step` > 0) or down, wrapping 0..7.
    void TurnFigure(int step);
    /// Rebuilds the current unit's figure with its previewed element, weapon and armour.
    void RebuildFigure();

    /// Rebuilds the current page's list: from scratch when the category or sub-category shown is no
    /// longer the chosen one (or the assortment changed), else in place keeping selection and
    /// scroll (the related-item marks follow the selection).
    void RefreshGrid();
    /// Recomputes the cart total and refreshes the cash and cart texts, the add, remove and
    /// checkout buttons, the use marks and the figure preview.
    void UpdateStatus();
    /// Puts the selected offer of the current page into the cart (`add`) or takes it out; refuses
    /// with an information box when the money or the free places do not suffice. True when the
    /// cart changed.
    bool ChangeCart(bool add);
    /// Lays the checkout overlay over the shop with the shared cart and the money.
    void OpenCheckOut();

    // ---- read by the checkout overlay and the tests ----
    [[nodiscard]] const IntrusivePtr<ShopCart>& GetCart() const { return m_cart; }
    [[nodiscard]] uint64_t GetMoney() const { return m_money; }
    [[nodiscard]] int GetFreePlaces() const { return m_freePlaces; }
    [[nodiscard]] int64_t GetCartTotal() const { return m_cartTotal; }
    [[nodiscard]] int GetCurrentPage() const { return m_currentPage; }
    [[nodiscard]] int GetCurrentUnit() const { return m_currentUnit; }
    [[nodiscard]] int GetSelectedCategory(int page) const;
    [[nodiscard]] int GetSelectedSubcategory(int page, int category) const;
    [[nodiscard]] int GetFacing(int unit) const { return m_facing.at(static_cast<size_t>(unit)); }
    [[nodiscard]] uint16_t GetPreviewedWeapon(int unit) const { return m_previewWeapon.at(static_cast<size_t>(unit)); }
    [[nodiscard]] uint16_t GetPreviewedArmor(int unit) const { return m_previewArmor.at(static_cast<size_t>(unit)); }
    [[nodiscard]] uint16_t GetPreviewedElement(int unit) const
    {
        return m_previewElement.at(static_cast<size_t>(unit));
    }
    [[nodiscard]] const IntrusivePtr<ListBox>& GetList(int page) const { return m_lists.at(static_cast<size_t>(page)); }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetTab(int page) const { return m_tabs.at(static_cast<size_t>(page)); }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetCategoryButton(int index) const
    {
        return m_categoryButtons.at(static_cast<size_t>(index));
    }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetSubcategoryButton(int index) const
    {
        return m_subcategoryButtons.at(static_cast<size_t>(index));
    }
    [[nodiscard]] const IntrusivePtr<UnitFaceManager>& GetFigure(int unit) const
    {
        return m_figures.at(static_cast<size_t>(unit));
    }
    /// The part of `page` in the held assortment; an empty part while none is held.
    [[nodiscard]] IntrusivePtr<ShopPart> GetPart(int page) const;

private:
    /// Tab and category buttons share one look: normal, selected (disabled) and under the mouse.
    struct ButtonLooks
    {
        IntrusivePtr<Node> normal;
        IntrusivePtr<Node> selected;
        IntrusivePtr<Node> highlighted;
    };

    void BuildTabs();
    void BuildCategoryButtons();
    void BuildSubcategoryButtons();
    void BuildUnits();
    void BuildLists();
    [[nodiscard]] IntrusivePtr<GUIComponent> MakeButton(const IntrusivePtr<GUIComponent>& parent, const ButtonLooks& looks,
                                                        int index, float x, int width, int height);
    /// Captions and hints of the three tabs from the parts' root categories.
    void LabelTabs();
    /// Takes in an assortment other than the one the lists were built from: every page is rebuilt
    /// when next shown. True when it changed.
    bool TakeAssortment();

    // Cells of the three pages; null when the offer gets no cell.
    /// `reference`: the selected item whose related offers are marked, or null.
    [[nodiscard]] IntrusivePtr<ListBoxItem> BuildItemCell(const ShopItem& offer, const Stuff* reference) const;
    [[nodiscard]] IntrusivePtr<ListBoxItem> BuildElementCell(const ShopItem& offer) const;
    [[nodiscard]] IntrusivePtr<ListBoxItem> BuildAbilityCell(const ShopItem& offer) const;
    [[nodiscard]] IntrusivePtr<ListBoxItem> BuildCell(const ShopItem& offer, const Stuff* reference) const;
    /// The category whose own ids the list shows for the chosen (category, sub-category).
    [[nodiscard]] IntrusivePtr<ShopCategory> FindShownCategory(int category, int subcategory) const;
    /// cart total + price fits the money.
    [[nodiscard]] bool IsAffordable(uint32_t price) const;
    /// The selected entry's id of the current page's list, or -1.
    [[nodiscard]] int64_t GetSelectedId() const;
    void UpdateUseMarks(uint16_t prototypeId);
    void ShowRefusal(const char* key) const;
    [[nodiscard]] std::string CountText() const;

    int16_t m_playerLevel = 1;
    std::array<UnitStats, kUnitCount> m_unitStats{};
    int m_currentPage = -1;
    std::array<int, kPageCount> m_selectedCategory{};
    std::array<std::array<int, kMaxCategories>, kPageCount> m_selectedSubcategory{};
    std::array<int, kPageCount> m_shownCategory{};
    std::array<int, kPageCount> m_shownSubcategory{};
    int m_currentUnit = -1;
    IntrusivePtr<ShopCart> m_cart;
    uint64_t m_money = 0;
    int m_freePlaces = 0;
    int64_t m_cartTotal = 0;
    IntrusivePtr<GUIComponent> m_addButton;
    IntrusivePtr<GUIComponent> m_removeButton;
    std::array<IntrusivePtr<ListBox>, kPageCount> m_lists;
    IntrusivePtr<GUIComponent> m_unitSelector;
    IntrusivePtr<GUIComponent> m_checkoutButton;
    IntrusivePtr<GUIComponent> m_cashText;
    IntrusivePtr<GUIComponent> m_cartText;
    IntrusivePtr<GUIComponent> m_categoryLine;
    IntrusivePtr<GUIComponent> m_pageLine;
    std::array<IntrusivePtr<GUIComponent>, kPageCount> m_tabs;
    std::array<IntrusivePtr<GUIComponent>, kUnitCount> m_unitIcons;
    std::array<IntrusivePtr<GUIComponent>, kCategoryButtons> m_categoryButtons;
    std::array<IntrusivePtr<GUIComponent>, kSubcategoryButtons> m_subcategoryButtons;
    std::array<IntrusivePtr<UnitFaceManager>, kUnitCount> m_figures;
    std::array<IntrusivePtr<Node>, kUnitCount> m_figureNodes;
    std::array<int, kUnitCount> m_facing{};
    std::array<uint16_t, kUnitCount> m_previewWeapon{};
    std::array<uint16_t, kUnitCount> m_previewArmor{};
    std::array<uint16_t, kUnitCount> m_previewElement{};
    std::array<IntrusivePtr<GUIComponent>, kUnitCount> m_useMarks;
    /// The assortment the lists were built from; another one rebuilds them.
    IntrusivePtr<ShopAssortment> m_listAssortment;
    /// Stands in for the parts while no assortment is held.
    IntrusivePtr<ShopPart> m_emptyPart;
};

/// The standing shop, or null.
[[nodiscard]] ShopScreen* FindShopScreen();
