#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/scene/Node.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ListBox;
class ShopAssortment;
class ShopCart;
class UnitFaceManager;

/// What the checkout asks of the shop below it. The checkout sends nothing itself.
///
/// The shop supplies both; each should find the shop by its screen name when called rather than
/// capture it, so that a shop gone in the meantime is simply not reached.
struct CheckOutActions
{
    /// "Buy": the shop sends the cart and leaves (then the checkout closes).
    std::function<void()> buy;
    /// "Close": the shop rebuilds its current list, whose baskets and counts may have changed
    /// (then the checkout closes).
    std::function<void()> close;
};

/// One line of the checkout list: an offer and how often the cart holds it.
struct CheckOutLine
{
    /// Cart section: 0 items, 1 appearance elements, 2 abilities.
    uint32_t section = 0;
    /// Squad unit 0..2 of an element line; 0 for the other sections.
    uint16_t unit = 0;
    /// Stuff prototype, face element or ability id, as the cart holds it.
    uint32_t id = 0;
    /// How often the id stands in the section (for elements: in that unit's slots).
    uint32_t count = 0;
    /// The offer's price in the kept assortment; 0 for an id the assortment no longer lists.
    uint32_t price = 0;

    bool operator==(const CheckOutLine&) const = default;
};

/// The overlay in which the player reviews the shop's cart before paying: the cart grouped by
/// offer, the money and the total cost; single entries can be taken out again. It works on the
/// very cart the shop holds, so removals show in the shop once the overlay closes.
///
/// Prices come from the assortment kept in the own player's records (the last shop answer).
class CheckOutScreen : public Screen
{
public:
    static constexpr const char* kName = "CheckOutScreen";
    static constexpr const char* kLayoutFile = "/gui/checkoutscreen.xml";
    static constexpr int kListRows = 5;
    static constexpr float kCellWidth = 300.0f;
    static constexpr float kCellHeight = 92.0f;
    /// The screens' parts sheet; the element lines' plate is cut from it (64 x 32 at 0, 64).
    static constexpr const char* kPlateTexture = "/texture/gui/screen/gui1.png";

    /// Loads the layout, binds the buttons, builds the list on "frame" and fills it from `cart`
    /// (kept; shared with the shop). A null cart leaves the list empty.
    CheckOutScreen(IntrusivePtr<ShopCart> cart, CheckOutActions actions);
    ~CheckOutScreen() override;

    CheckOutScreen(const CheckOutScreen&) = delete;
    CheckOutScreen& operator=(const CheckOutScreen&) = delete;

    /// Stores the player's money and refreshes the texts and buttons. The shop calls it when it
    /// opens the overlay and when a new shop answer arrives while the overlay stands.
    void SetMoney(uint64_t money);
    /// The money and cost texts; buy is enabled for a cost of at least 1 that the money covers,
    /// remove while a line is selected.
    void UpdateTexts();
    /// Recomputes the cost, regroups the cart into lines and rebuilds the list, keeping the
    /// selection and the first visible row where the shorter list allows.
    void RefreshList();
    /// Takes the selected line's offer out of the cart once; false when no line is selected.
    bool RemoveSelected();
    /// The shop sends the cart and leaves; the overlay closes.
    void Buy();
    /// The shop rebuilds its list; the overlay closes.
    void CloseCheckOut();

    /// The cart grouped by offer: items, then each unit's elements (units 0, 1, 2), then
    /// abilities; equal ids form one line with a count, in the order of their first occurrence.
    /// Prices come from `assortment` (0 for an id it does not list, and without one).
    [[nodiscard]] static std::vector<CheckOutLine> BuildLines(const ShopCart& cart, const ShopAssortment* assortment);

    [[nodiscard]] const std::vector<CheckOutLine>& GetLines() const { return m_lines; }
    [[nodiscard]] const IntrusivePtr<ListBox>& GetList() const { return m_list; }
    [[nodiscard]] uint64_t GetMoney() const { return m_money; }
    [[nodiscard]] int64_t GetTotalCost() const { return m_totalCost; }
    /// The figure of unit `unit` (0..2) wearing the cart's elements; null before a refresh.
    [[nodiscard]] IntrusivePtr<UnitFaceManager> GetFigure(int unit) const;

private:
    /// Draws each unit's figure with the elements the cart holds for it.
    void BuildFigures();
    /// The picture of one list entry.
    [[nodiscard]] IntrusivePtr<Node> BuildEntryNode(const CheckOutLine& line) const;
    /// The entry's hint text.
    [[nodiscard]] std::string BuildEntryHint(const CheckOutLine& line) const;

    IntrusivePtr<ShopCart> m_cart;
    CheckOutActions m_actions;
    uint64_t m_money = 0;
    int64_t m_totalCost = 0;
    int16_t m_playerLevel = 0;
    IntrusivePtr<GUIComponent> m_buyButton;
    IntrusivePtr<GUIComponent> m_removeButton;
    IntrusivePtr<GUIComponent> m_cashText;
    IntrusivePtr<GUIComponent> m_costText;
    std::array<IntrusivePtr<UnitFaceManager>, 3> m_figures;
    std::array<IntrusivePtr<Node>, 3> m_figureNodes;
    IntrusivePtr<ListBox> m_list;
    std::vector<CheckOutLine> m_lines;
};

/// Opens the checkout over the shop: builds it on the shop's cart, gives it the money and pushes
/// it. Returns the overlay (null when no cart is given). The shop's checkout button, for example:
///
///     CheckOutActions actions;
///     actions.buy = [] { if (ShopScreen* shop = FindShopScreen()) shop->Leave(true); };
///     actions.close = [] { if (ShopScreen* shop = FindShopScreen()) shop->RefreshGrid(); };
///     (void)OpenCheckOutScreen(m_cart, m_money, std::move(actions));
///
/// Later money (a new shop answer while the overlay stands) goes to the overlay found by kName
/// through SetMoney.
IntrusivePtr<CheckOutScreen> OpenCheckOutScreen(IntrusivePtr<ShopCart> cart, uint64_t money,
                                                CheckOutActions actions);
