// The working half of the shop: the three item lists and their cells, the status texts and buttons,
// and the cart's rules.
#include "game/screens/ShopScreen.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/TextFormat.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/MessageBoxes.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/faces/UnitFaceElement.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/model/items/Stuff.h"
#include "game/model/items/StuffHintText.h"
#include "game/model/prototypes/ImplantantPrototype.h"
#include "game/model/prototypes/Perc.h"
#include "game/model/prototypes/PlayerAbility.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/Unit.h"
#include "game/model/world/PlayerInfo.h"
#include "game/model/world/ShopCart.h"
#include "game/model/world/ShopPart.h"
#include "game/screens/ShopRules.h"

#include <string>
#include <vector>

namespace {

// One page's list geometry, handed to the ListBox constructor in BuildLists: columns and rows of
// cells and the size of each cell.
struct ListShape
{
    int columns;
    int rows;
    float cellWidth;
    float cellHeight;
};

// Indexed by page. The items page is a 3-by-7 grid of 130x65 cells (21 at a time), and the element
// and ability pages are 3-by-5 grids of taller 130x92 cells (15 at a time).
constexpr std::array<ListShape, ShopScreen::kPageCount> kListShapes = {{
    {3, 7, 130.0f, 65.0f},
    {3, 5, 130.0f, 92.0f},
    {3, 5, 130.0f, 92.0f},
}};
constexpr uint32_t kListBackground = 0x00FFFFFFu;
const Vector3 kListPosition(0.0f, 0.0f, -50.0f);

constexpr int kPriceFont = 1;
constexpr int kAbilityPriceFont = 0;
constexpr uint32_t kTextColor = 0xFFFFFFFFu;
// Only ability prices use a plain colour. Item and element prices are coloured by a markup prefix
// (kAffordablePrice or kUnaffordablePrice) set before the digits.
constexpr uint32_t kUnaffordableColor = 0xFFFF3333u;
// Alignment codes that MakeLabel passes to AlignAt when a corner is given.
constexpr int kAlignRight = 2;
constexpr int kAlignBottom = 4;
const Vector3 kItemPricePosition(0.0f, 17.0f, -1.0f);
const Vector3 kElementPricePosition(0.0f, 20.0f, -1.0f);
// Item and element prices align on this corner; ability prices align on kAbilityPriceCorner.
const Vector2 kPriceCorner(64.0f, 33.0f);
const Vector2 kAbilityPriceCorner(64.0f, 36.0f);
const Vector3 kBasketPosition(-55.0f, -23.0f, -1.0f);
const Vector3 kCountPosition(10.0f, -8.0f, -1.0f);
// Shown instead of the price in an element cell when the current unit already wears that element.
constexpr const char* kOwnedElementMark = "#{btn_ok}";

// Looks up a key in the current language; used for the refusal texts, the box's ok caption and the
// cart-count template.
[[nodiscard]] std::string Text(const std::string& key)
{
    return LanguageManager::Instance().GetText(key);
}

/// A text node in language font `font`, placed at `position` and then moved so that its right and
/// bottom edges lie on `corner`.
[[nodiscard]] IntrusivePtr<Node> MakeLabel(const std::string& text, int font, uint32_t color, const Vector3& position,
                                           const Vector2* corner)
{
    // If the language has no font `font`, the label stays an empty node but is still positioned
    // and returned, so callers can always add it.
    IntrusivePtr<Node> label = MakeIntrusive<Node>();
    if (const IntrusivePtr<Font> face = LanguageManager::Instance().GetFont(font))
        (void)face->BuildText(text, label, color, -1, 0xFF000000u, true);
    label->SetPosition(position, true);
    // Without a corner (the basket count), the label stays where `position` puts it.
    if (corner)
        label->AlignAt(*corner, kAlignRight, kAlignBottom);
    return label;
}

// Loads a node file as a child of `parent`; if the node cannot be created, nothing is added.
void AddNode(Node& parent, const char* file, const Vector3& position)
{
    if (IntrusivePtr<Node> node = NodeManager::Instance().CreateNode(file))
    {
        node->SetPosition(position, true);
        parent.AddChild(node);
    }
}

/// The basket, and with more than one of the offer its count.
void AddBasket(Node& cell, int count)
{
    // A count of 0 draws nothing, 1 draws only the basket, and 3 draws the basket plus the label
    // "x3".
    if (count < 1)
        return;
    AddNode(cell, ShopScreen::kBasketNode, kBasketPosition);
    if (count > 1)
    {
        // Appended: a literal before a temporary string makes GCC 12 at -O3 report a false overlap.
        std::string label(1, 'x');
        label += IntToString(count);
        cell.AddChild(MakeLabel(label, kPriceFont, kTextColor, kCountPosition, nullptr));
    }
}

// Null when no prototype exists for the id, so callers treat null as "not an item". Used for item
// cells, the related-mark reference and the use marks.
[[nodiscard]] IntrusivePtr<Stuff> MakeStuff(uint16_t prototypeId)
{
    IntrusivePtr<Stuff> stuff = MakeIntrusive<Stuff>();
    stuff->SetPrototype(prototypeId);
    return stuff->GetPrototype() ? stuff : nullptr;
}

} // namespace

// Without the "gridframe" component no list is built and m_lists stays null, which every method
// that reads a list checks first.
void ShopScreen::BuildLists()
{
    const IntrusivePtr<GUIComponent> frame = FindComponent("gridframe");
    if (!frame)
        return;
    for (int page = 0; page < kPageCount; ++page)
    {
        const ListShape& shape = kListShapes[static_cast<size_t>(page)];
        IntrusivePtr<ListBox> list = MakeIntrusive<ListBox>(frame, shape.columns, shape.rows, shape.cellWidth, shape.cellHeight);
        list->SetBackgroundColor(kListBackground);
        list->SetPosition(kListPosition);
        list->SetUserData(this);
        list->SetSelectOnClick(true);
        // A click only refreshes: status, buttons and preview follow the new selection, and the
        // in-place rebuild moves the related-item marks to it.
        list->SetHandler(GUIEventClick, [this](IntrusivePtr<ListBox>, int) { RefreshGrid(); });
        // The shortcuts act only while the button they stand for could be clicked.
        const auto clickIfUsable = [](const IntrusivePtr<GUIComponent>& button) {
            if (button && button->IsVisible() && button->IsEnabled())
                button->Click(true);
        };
        // Double-click adds and right-click removes, going through the buttons so the same enable
        // and visibility rules apply.
        list->SetHandler(GUIEventDoubleClick, [this, clickIfUsable](IntrusivePtr<ListBox>, int) { clickIfUsable(m_addButton); });
        list->SetHandler(GUIEventRightClick,
                         [this, clickIfUsable](IntrusivePtr<ListBox>, int) { clickIfUsable(m_removeButton); });
        // Every list starts hidden; selecting a tab shows the current page's list.
        list->GetRootComponent()->SetVisible(false);
        m_lists[static_cast<size_t>(page)] = std::move(list);
    }
}

// -1 when no page is current, when the page has no list, or when the list gives no item for its
// selected index.
int64_t ShopScreen::GetSelectedId() const
{
    if (m_currentPage < 0)
        return -1;
    const IntrusivePtr<ListBox>& list = m_lists[static_cast<size_t>(m_currentPage)];
    if (!list)
        return -1;
    const IntrusivePtr<ListBoxItem> item = list->GetItem(list->GetSelectedIndex());
    return item ? item->GetId() : -1;
}

// Relies on m_cartTotal, which is only as fresh as the last UpdateStatus.
bool ShopScreen::IsAffordable(uint32_t price) const
{
    return IsShopOfferAffordable(m_money, m_cartTotal, price);
}

void ShopScreen::RefreshGrid()
{
    // Runs first so m_cartTotal matches the cart before the cells below choose their affordable or
    // unaffordable price look.
    UpdateStatus();
    if (m_currentPage < 0)
        return;
    const size_t page = static_cast<size_t>(m_currentPage);
    const IntrusivePtr<ListBox>& list = m_lists[page];
    if (!list)
        return;
    const int category = m_selectedCategory[page];
    // With no category chosen, sub-category 0 is used for both the comparison and the lookup.
    const int subcategory = category < 0 ? 0 : GetSelectedSubcategory(m_currentPage, category);
    // For example, with (2,0) shown and (2,1) chosen, the list is cleared and refilled; with the
    // same pair on both sides, the cells are rebuilt in place.
    const bool rebuild = category != m_shownCategory[page] || subcategory != m_shownSubcategory[page];

    std::vector<uint16_t> ids;
    if (rebuild)
    {
        list->Clear();
        // A rebuild takes the ids, in order, from the category that FindShownCategory picks for
        // the chosen pair.
        ids = FindShownCategory(category, subcategory)->GetIds();
    }
    else
    {
        // In place, the ids are the ones the list already holds, in its order, so cell indices and
        // the selection keep matching.
        ids.reserve(static_cast<size_t>(list->GetItemCount()));
        for (int index = 0; index < list->GetItemCount(); ++index)
            ids.push_back(static_cast<uint16_t>(list->GetItem(index)->GetId()));
    }
    // One reference for the whole page: only items mark what belongs with the selected one.
    const int64_t selectedId = GetSelectedId();
    // After a rebuild's Clear nothing is selected, so the reference is null and no related marks
    // appear until the next click refreshes in place.
    const IntrusivePtr<Stuff> reference =
        m_currentPage == 0 && selectedId > 0 ? MakeStuff(static_cast<uint16_t>(selectedId)) : nullptr;

    const IntrusivePtr<ShopPart> part = GetPart(m_currentPage);
    std::vector<IntrusivePtr<ListBoxItem>> cells;
    cells.reserve(ids.size());
    for (size_t index = 0; index < ids.size(); ++index)
    {
        // An id missing from the part, or one that builds no cell, is dropped on a rebuild. In
        // place, the old cell stays at its index so indices still line up.
        const IntrusivePtr<ShopItem> offer = part->FindItem(ids[index]);
        IntrusivePtr<ListBoxItem> cell = offer ? BuildCell(*offer, reference.Get()) : nullptr;
        if (cell)
            cells.push_back(std::move(cell));
        else if (!rebuild)
            // An entry whose offer no longer builds keeps what it showed.
            cells.push_back(list->GetItem(static_cast<int>(index)));
    }
    if (rebuild)
    {
        // The shown pair is recorded only after a rebuild, so the next call with the same choice
        // takes the in-place path.
        list->SetItems(std::move(cells));
        m_shownCategory[page] = category;
        m_shownSubcategory[page] = subcategory;
        // The status above was taken from the selection the clear has just dropped.
        UpdateStatus();
    }
    else
    {
        // Keeps the selection and scroll while swapping the cells, which refreshes prices, baskets
        // and related marks.
        list->ReplaceItems(std::move(cells));
    }
}

IntrusivePtr<ListBoxItem> ShopScreen::BuildCell(const ShopItem& offer, const Stuff* reference) const
{
    // The page picks the cell kind; any other page yields null, so no cells are built.
    switch (m_currentPage)
    {
    case 0:
        return BuildItemCell(offer, reference);
    case 1:
        return BuildElementCell(offer);
    case 2:
        return BuildAbilityCell(offer);
    default:
        return nullptr;
    }
}

IntrusivePtr<ListBoxItem> ShopScreen::BuildItemCell(const ShopItem& offer, const Stuff* reference) const
{
    const IntrusivePtr<Stuff> stuff = MakeStuff(offer.GetId());
    if (!stuff)
        return nullptr;
    // Icons and hints are judged against the current unit's stats, or unit 0's while no unit is
    // chosen.
    const UnitStats& stats = m_unitStats[static_cast<size_t>(m_currentUnit < 0 ? 0 : m_currentUnit)];
    IntrusivePtr<Node> node = stuff->CreateIconNode(&stats, m_playerLevel, true);
    if (!node)
        return nullptr;
    if (reference && IsRelatedShopOffer(*reference, *stuff))
        AddNode(*node, kRelatedMarkNode, Vector3(0.0f, 0.0f, -0.5f));
    // The markup is prefixed to the digits; for example, a price of 250 becomes kAffordablePrice
    // followed by "250" while the cart total plus 250 fits the money.
    const char* markup = IsAffordable(offer.GetPrice()) ? kAffordablePrice : kUnaffordablePrice;
    node->AddChild(MakeLabel(markup + std::to_string(offer.GetPrice()), kPriceFont, kTextColor, kItemPricePosition,
                             &kPriceCorner));
    if (m_cart)
        AddBasket(*node, m_cart->Count(0, offer.GetId(), m_currentUnit));
    return MakeIntrusive<ListBoxItem>(node, GetStuffHintText(stuff, &stats, m_playerLevel, nullptr, true), offer.GetId());
}

IntrusivePtr<ListBoxItem> ShopScreen::BuildElementCell(const ShopItem& offer) const
{
    UnitFaceRepository& faces = UnitFaceRepository::Instance();
    const IntrusivePtr<UnitFaceElement> element = faces.FindElement(offer.GetId());
    if (!element)
        return nullptr;
    const IntrusivePtr<PlayerInfo>& player = OwnPlayerData::Instance().GetOwnPlayerInfo();
    // A nonzero male flag gives gender 1; otherwise, including when there is no player info,
    // gender 2. An element whose gender is 0 fits both.
    const int gender = player && player->GetMaleFlag() != 0 ? 1 : 2;
    if (element->GetForGender() != 0 && element->GetForGender() != gender)
        return nullptr;
    // Elements with lifetime 0 are logged and get no cell.
    if (element->GetLifetime() == 0)
    {
        *GetLog() << LogLevel::Warning << "Shop: ignored eternal FaceElement: " << offer.GetId() << LogEnd();
        return nullptr;
    }
    IntrusivePtr<Node> node = faces.BuildFace(*element);
    // If no face node can be built, an empty node still carries the price and basket.
    if (!node)
        node = MakeIntrusive<Node>();
    const IntrusivePtr<Unit> unit = OwnPlayerData::Instance().GetSquadUnit(m_currentUnit);
    const bool owned = unit && unit->GetFace().HasElement(offer.GetId());
    const char* markup = IsAffordable(offer.GetPrice()) ? kAffordablePrice : kUnaffordablePrice;
    // For an owned element, the mark replaces the digits, but the markup still follows
    // affordability.
    const std::string price = owned ? std::string(kOwnedElementMark) : std::to_string(offer.GetPrice());
    node->AddChild(MakeLabel(markup + price, kPriceFont, kTextColor, kElementPricePosition, &kPriceCorner));
    // Element cells show the basket without a count.
    if (m_cart && m_cart->Count(1, offer.GetId(), m_currentUnit) > 0)
        AddNode(*node, kBasketNode, kBasketPosition);
    return MakeIntrusive<ListBoxItem>(node, GetFaceElementHintText(*element), offer.GetId());
}

IntrusivePtr<ListBoxItem> ShopScreen::BuildAbilityCell(const ShopItem& offer) const
{
    const IntrusivePtr<PlayerAbility> ability = PrototypeRepository::Instance().FindAbility(offer.GetId());
    if (!ability)
        return nullptr;
    IntrusivePtr<Node> node = ability->CreateIconNode();
    // Affordability picks the label colour directly instead of a markup prefix.
    const uint32_t color = IsAffordable(offer.GetPrice()) ? kTextColor : kUnaffordableColor;
    node->AddChild(MakeLabel(std::to_string(offer.GetPrice()), kAbilityPriceFont, color, Vector3(0.0f, 0.0f, -1.0f),
                             &kAbilityPriceCorner));
    if (m_cart)
        AddBasket(*node, m_cart->Count(2, offer.GetId(), m_currentUnit));
    return MakeIntrusive<ListBoxItem>(node, ability->GetName(), offer.GetId());
}

void ShopScreen::UpdateStatus()
{
    // Both buttons start unusable, so every early return below leaves adding disabled and removing
    // hidden.
    if (m_addButton)
        m_addButton->SetEnabled(false);
    if (m_removeButton)
        m_removeButton->SetVisible(false);
    if (!m_cart)
        return;
    // The total is priced against the assortment the own player's records hold now.
    m_cartTotal = m_cart->GetTotalPrice(OwnPlayerData::Instance().GetShopAssortment().Get());
    if (m_cashText)
        m_cashText->SetCaption(std::to_string(m_money));
    if (m_cartText)
    {
        m_cartText->SetCaption(CountText());
        // An empty cart hides the cart text, and the next line disables checkout.
        m_cartText->SetVisible(m_cartTotal > 0);
    }
    if (m_checkoutButton)
        m_checkoutButton->SetEnabled(m_cartTotal > 0);
    // Marks are cleared each time; only a selected item on page 0 sets them again.
    for (const IntrusivePtr<GUIComponent>& mark : m_useMarks)
        if (mark)
            mark->SetCaption(std::string());

    const int64_t selectedId = GetSelectedId();
    if (m_currentPage < 0 || m_currentUnit < 0 || selectedId < 0)
        return;
    const uint16_t id = static_cast<uint16_t>(selectedId);
    const size_t unit = static_cast<size_t>(m_currentUnit);
    // The count of this offer in the cart for the current page and unit decides the buttons below.
    const int inCart = m_cart->Count(m_currentPage, id, m_currentUnit);
    const auto offerButtons = [this](bool canRemove, bool canAdd) {
        if (m_removeButton)
            m_removeButton->SetVisible(canRemove);
        if (m_addButton)
            m_addButton->SetEnabled(canAdd);
    };
    switch (m_currentPage)
    {
    case 0:
    {
        // Items can always be added here; money and room are checked only in ChangeCart. Armour
        // goes to the armour preview, weapons and upgrades to the weapon preview, and other kinds
        // leave the preview as it was.
        offerButtons(inCart > 0, true);
        UpdateUseMarks(id);
        const IntrusivePtr<StuffPrototype> prototype = PrototypeRepository::Instance().FindStuff(id);
        const int kind = prototype ? prototype->GetKind() : StuffKindUnknown;
        if (kind == StuffKindArmor)
            m_previewArmor[unit] = id;
        else if (kind == StuffKindWeapon || kind == StuffKindUpgrade)
            m_previewWeapon[unit] = id;
        break;
    }
    case 1:
    {
        const IntrusivePtr<Unit> record = OwnPlayerData::Instance().GetSquadUnit(m_currentUnit);
        if (!record || !record->GetFace().HasElement(id))
            offerButtons(inCart > 0, inCart == 0);
        m_previewElement[unit] = id;
        break;
    }
    default:
        offerButtons(inCart > 0, true);
        break;
    }
    // Runs whenever an offer is selected, so the figure shows the previews just stored.
    RebuildFigure();
}

std::string ShopScreen::CountText() const
{
    // Five Count queries added together: page 2 and page 0 with unit 0, and page 1 once for each
    // unit 0..2. The sum is formatted with the total.
    const int entries = m_cart->Count(2, 0, 0) + m_cart->Count(1, 0, 2) + m_cart->Count(1, 0, 1) +
                        m_cart->Count(1, 0, 0) + m_cart->Count(0, 0, 0);
    return FormatText(Text("Screen.Shop.InCart"), {entries, m_cartTotal});
}

void ShopScreen::UpdateUseMarks(uint16_t prototypeId)
{
    const IntrusivePtr<Stuff> stuff = MakeStuff(prototypeId);
    if (!stuff)
        return;
    const IntrusivePtr<ImplantantPrototype> implant = StuffPrototypeCast<ImplantantPrototype>(stuff->GetPrototype());
    const IntrusivePtr<Perc>& perc = implant ? implant->GetFeature() : IntrusivePtr<Perc>();
    for (int unit = 0; unit < kUnitCount; ++unit)
    {
        const IntrusivePtr<GUIComponent>& mark = m_useMarks[static_cast<size_t>(unit)];
        if (!mark)
            continue;
        // Starts from the unit's stats and the player level. An implant also needs the unit's
        // record and a feature perc that the unit does not yet hold and can take at this level.
        bool usable = stuff->CanBeUsedBy(&m_unitStats[static_cast<size_t>(unit)], m_playerLevel);
        if (usable && implant)
        {
            const IntrusivePtr<Unit> record = OwnPlayerData::Instance().GetSquadUnit(unit);
            const uint16_t percId = perc ? static_cast<uint16_t>(perc->GetId()) : 0;
            usable = record && perc && !record->GetSkills().HasPerc(percId) &&
                     record->GetSkills().CanTakePerc(percId, m_playerLevel, false);
        }
        mark->SetCaption(usable ? kUsableMark : kUnusableMark);
    }
}

bool ShopScreen::ChangeCart(bool add)
{
    const int64_t selectedId = GetSelectedId();
    if (m_currentPage < 0 || selectedId < 0 || !m_cart)
        return false;
    const uint16_t id = static_cast<uint16_t>(selectedId);
    const IntrusivePtr<ShopItem> offer = GetPart(m_currentPage)->FindItem(id);
    if (!offer)
        return false;
    // Removing skips the money and room checks and reports a change whatever Remove answers.
    if (!add)
    {
        (void)m_cart->Remove(m_currentPage, id, m_currentUnit);
        RefreshGrid();
        return true;
    }
    // Money is checked before room, so when both fall short only the money refusal is shown.
    if (!IsAffordable(offer->GetPrice()))
    {
        ShowRefusal("Screen.Shop.ErrorNotEnoughtMoney");
        return false;
    }
    // Room depends on the page, the free places and the page-0 count the cart gives.
    if (!HasShopRoomFor(m_currentPage, m_freePlaces, m_cart->Count(0, 0, 0)))
    {
        ShowRefusal("Screen.Shop.ErrorNotEnoughtSpace");
        return false;
    }
    (void)m_cart->Add(m_currentPage, id, m_currentUnit);
    RefreshGrid();
    return true;
}

void ShopScreen::ShowRefusal(const char* key) const
{
    const std::string text = Text(key);
    const IntrusivePtr<MessageBoxScreen> box = MakeMessageBox(MessageBoxScreen::KindInfo, text);
    box->SetYesCaption(Text("ok"));
    // The information box is laid over the shop, which stays standing beneath it.
    ScreenManager::Instance().AddScreen(box, 0);
}
