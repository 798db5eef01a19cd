/*
 * Builds the checkout overlay's list from the shared shop cart and keeps the money, cost and
 * buttons in step. RefreshList does most of the work: it recomputes the total from the kept
 * assortment, groups the cart into CheckOutLine values with BuildLines, redraws each unit's figure
 * with its carted elements, and turns each line into a list entry with a picture and a hint.
 * SetMoney and the list's click and change handlers only call UpdateTexts, while RemoveSelected
 * changes the cart and then calls RefreshList. Buy and CloseCheckOut run the shop's callbacks and
 * then close, holding a reference to the screen meanwhile.
 */
#include "game/screens/CheckOutScreen.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/faces/UnitFaceElement.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/model/faces/UnitFaces.h"
#include "game/model/items/Stuff.h"
#include "game/model/items/StuffHintText.h"
#include "game/model/prototypes/PlayerAbility.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/Unit.h"
#include "game/model/world/PlayerInfo.h"
#include "game/model/world/ShopAssortment.h"
#include "game/model/world/ShopCart.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// These numbers go straight to the cart's GetItems and RemoveLast and to the assortment's GetPart,
// so they must keep these values.
enum ECartSection : uint32_t
{
    SectionItems = 0,
    SectionElements = 1,
    SectionAbilities = 2,
};

constexpr int kFont = 1;
constexpr uint32_t kCostColour = 0xFFFFFF00u;
constexpr uint32_t kCountColour = 0xFF22FF22u;
constexpr uint32_t kShadowColour = 0xFF000000u;
constexpr int kShadowType = 0;
constexpr const char* kPriceMarkup = "#{!0xFFFFFF00!0xFFFFFF00!0xFFFFFFFF!0xFFFFFFFF}";

// SpriteNode::AlignAt: 0 centres, 1 puts the left edge, 4 the bottom edge on the point.
constexpr int kAlignCentre = 0;
constexpr int kAlignLeft = 1;
constexpr int kAlignBottom = 4;

/// The entry's content starts this far right of the cell's left edge.
constexpr float kEntryLeft = 80.0f - CheckOutScreen::kCellWidth / 2.0f;
/// The plate's place in the screens' parts sheet.
constexpr float kPlateLeft = 0.0f;
constexpr float kPlateTop = 64.0f;
constexpr float kPlateWidth = 64.0f;
constexpr float kPlateHeight = 32.0f;
constexpr float kPlateScale = 0.5f;
/// The unit's name stands centred above the element's picture, its bottom on this line. Tuned to
/// our figures (about 70 pixels tall): higher up it would spill into the row above.
constexpr float kUnitNameBottom = -30.0f;

/// A text node at `position` in the language's font; a node without glyphs when the font is
/// missing.
IntrusivePtr<Node> TextNode(const std::string& text, uint32_t colour, const Vector3& position)
{
    // The result of BuildText is discarded: the positioned node is returned even without a font,
    // so callers can always add it.
    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    if (const IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(kFont))
        (void)font->BuildText(text, node, colour, kShadowType, kShadowColour, true);
    node->SetPosition(position, true);
    return node;
}

// A null child is skipped, so icon builders that may return null can be passed straight in. The
// position is set before the child is attached.
void AddChildAt(const IntrusivePtr<Node>& parent, IntrusivePtr<Node> child, const Vector3& position)
{
    if (!child)
        return;
    child->SetPosition(position, true);
    parent->AddChild(std::move(child));
}

IntrusivePtr<Stuff> StuffOfPrototype(uint32_t id)
{
    IntrusivePtr<Stuff> item = MakeIntrusive<Stuff>();
    // The stuff's prototype is set from the id's low 16 bits.
    item->SetPrototype(static_cast<uint16_t>(id));
    return item;
}

IntrusivePtr<UnitFaceElement> FindElement(uint32_t id)
{
    // The repository takes a signed id. An id above INT32_MAX would turn negative when cast, so it
    // is treated as not found instead.
    return id <= static_cast<uint32_t>(INT32_MAX) ? UnitFaceRepository::Instance().FindElement(static_cast<int32_t>(id))
                                                  : nullptr;
}

/// The plate between a carted element and the figure wearing it.
IntrusivePtr<Node> PlateNode()
{
    IntrusivePtr<Node> plate = MakeIntrusive<Node>();
    plate->SetTexture(CheckOutScreen::kPlateTexture);
    SpriteInfo info = plate->GetSpriteInfo();
    // Only the size and the cut's offset in the sheet change. At kPlateScale 0.5, the 64 x 32 cut
    // shows as 32 x 16.
    info.Set(kPlateWidth, kPlateHeight, kPlateWidth, kPlateHeight);
    info.textureOffsetX = kPlateLeft;
    info.textureOffsetY = kPlateTop;
    plate->ApplySpriteInfo(info);
    plate->SetScaleUniform(kPlateScale);
    return plate;
}

} // namespace

CheckOutScreen::CheckOutScreen(IntrusivePtr<ShopCart> cart, CheckOutActions actions)
    : m_cart(std::move(cart)), m_actions(std::move(actions))
{
    // A failed layout load returns before anything is found or bound and before RefreshList runs,
    // so m_list stays null and m_lines stays empty.
    if (!LoadLayout(kLayoutFile))
        return;
    // The player level feeds the item icons and hints. It stays 0 without own player info.
    if (const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo())
        m_playerLevel = own->GetLevel();
    m_buyButton = FindComponent("buybutton");
    m_removeButton = FindComponent("removebutton");
    m_cashText = FindComponent("cashvalue");
    m_costText = FindComponent("costvalue");
    SetComponentHandler("buybutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { Buy(); });
    SetComponentHandler("removebutton", GUIEventClick,
                        [this](IntrusivePtr<GUIComponent>, int, int) { (void)RemoveSelected(); });
    SetComponentHandler("closebutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { CloseCheckOut(); });

    if (const IntrusivePtr<GUIComponent> frame = FindComponent("frame"))
    {
        // The list has one column of kListRows rows in 300 x 92 cells under the layout's frame.
        // Without a frame, m_list stays null and RefreshList only updates the texts.
        m_list = MakeIntrusive<ListBox>(frame, 1, kListRows, kCellWidth, kCellHeight);
        m_list->SetPosition(Vector3(0.0f, 0.0f, -50.0f));
        m_list->SetUserData(this);
        m_list->SetSelectOnClick(true);
        m_list->SetHandler(GUIEventClick, [this](IntrusivePtr<ListBox>, int) { UpdateTexts(); });
        // The list selects after its click handler ran: the texts follow the selection itself.
        m_list->SetHandler(GUIEventChange, [this](IntrusivePtr<ListBox>, int) { UpdateTexts(); });
    }
    // The money is still 0 here; OpenCheckOutScreen calls SetMoney right after construction.
    RefreshList();
}

CheckOutScreen::~CheckOutScreen()
{
    // The list's cells outlive it under the layout's tree; its handlers point at this screen.
    if (m_list)
    {
        m_list->SetHandler(GUIEventClick, nullptr);
        m_list->SetHandler(GUIEventChange, nullptr);
    }
}

IntrusivePtr<UnitFaceManager> CheckOutScreen::GetFigure(int unit) const
{
    // A unit outside the squad range gives null instead of indexing the three-slot array.
    return unit >= 0 && unit < OwnPlayerData::kSquadSize ? m_figures[static_cast<size_t>(unit)] : nullptr;
}

void CheckOutScreen::SetMoney(uint64_t money)
{
    m_money = money;
    UpdateTexts();
}

void CheckOutScreen::UpdateTexts()
{
    if (m_cashText)
        m_cashText->SetCaption(std::to_string(m_money));
    if (m_costText)
        m_costText->SetCaption(std::to_string(m_totalCost));
    if (m_buyButton)
        m_buyButton->SetEnabled(m_totalCost >= 1 && m_money >= static_cast<uint64_t>(m_totalCost));
    if (m_removeButton)
        m_removeButton->SetEnabled(m_list && m_list->GetSelectedIndex() >= 0);
}

std::vector<CheckOutLine> CheckOutScreen::BuildLines(const ShopCart& cart, const ShopAssortment* assortment)
{
    std::vector<CheckOutLine> lines;
    // The section's assortment part is looked up once per group. Without an assortment or a part,
    // every line's price is 0.
    const auto group = [&](uint32_t section, uint16_t unit, std::vector<uint32_t> ids) {
        const IntrusivePtr<ShopPart> part = assortment ? assortment->GetPart(static_cast<int>(section)) : nullptr;
        // The lambda takes the ids by value so it can consume them. Each pass counts every copy of
        // the front id, erases them all and emits one line, so lines follow first occurrence.
        // Example: ids {4, 9, 4} give (4, count 2) and then (9, count 1).
        while (!ids.empty())
        {
            const uint32_t id = ids.front();
            const auto count = static_cast<uint32_t>(std::count(ids.begin(), ids.end(), id));
            std::erase(ids, id);
            // An id that a newer assortment no longer lists costs nothing; the part logs it.
            const IntrusivePtr<ShopItem> offer = part ? part->FindItem(static_cast<uint16_t>(id)) : nullptr;
            lines.push_back({section, unit, id, count, offer ? offer->GetPrice() : 0u});
        }
    };
    group(SectionItems, 0, cart.GetItems(SectionItems, 0));
    // Elements are kept per unit, so each unit forms its own group and the line's unit field tells
    // the groups apart.
    for (uint16_t unit = 0; unit < ShopCart::kUnitCount; ++unit)
        group(SectionElements, unit, cart.GetItems(SectionElements, unit));
    group(SectionAbilities, 0, cart.GetItems(SectionAbilities, 0));
    return lines;
}

void CheckOutScreen::BuildFigures()
{
    for (int unit = 0; unit < OwnPlayerData::kSquadSize; ++unit)
    {
        const auto slot = static_cast<size_t>(unit);
        // Both slots are reset before the lookup, so a unit that is missing now loses any figure
        // an earlier refresh drew for it.
        m_figures[slot] = nullptr;
        m_figureNodes[slot] = nullptr;
        const IntrusivePtr<Unit> squadUnit = OwnPlayerData::Instance().GetSquadUnit(unit);
        if (!squadUnit)
            continue;
        UnitFace face;
        // A local copy of the unit's face is dressed with the carted elements; the unit's own face
        // is left as it is.
        face.CopyFrom(squadUnit->GetFace());
        // Only the picture matters here: the expiry of the borrowed elements is never read.
        for (const uint32_t id : m_cart->GetItems(SectionElements, unit))
            (void)SetFaceElement(face, id, 0);
        // BuildEntryNode clones these nodes, so the figures must be built before the entries, as
        // RefreshList does.
        m_figureNodes[slot] = MakeIntrusive<Node>();
        m_figures[slot] = MakeIntrusive<UnitFaceManager>(face);
        m_figures[slot]->SetParentNode(m_figureNodes[slot]);
        m_figures[slot]->Update(false);
    }
}

IntrusivePtr<Node> CheckOutScreen::BuildEntryNode(const CheckOutLine& line) const
{
    IntrusivePtr<Node> content = MakeIntrusive<Node>();
    switch (line.section)
    {
    case SectionItems:
        AddChildAt(content, StuffOfPrototype(line.id)->CreateIconNode(nullptr, m_playerLevel, false),
                   Vector3(-80.0f, 0.0f, 0.0f));
        break;
    case SectionElements:
    {
        if (const IntrusivePtr<UnitFaceElement> element = FindElement(line.id))
            AddChildAt(content, UnitFaceRepository::Instance().BuildFace(*element), Vector3(0.0f, 0.0f, 0.0f));
        AddChildAt(content, PlateNode(), Vector3(50.0f, 0.0f, 0.0f));
        // The figure is cloned rather than moved, so the same unit's figure can appear under each
        // of its element lines. A unit without a built figure gets none.
        if (const IntrusivePtr<Node>& figure = m_figureNodes[line.unit])
            AddChildAt(content, StaticPointerCast<Node>(figure->CloneTree(false)), Vector3(100.0f, 38.0f, 0.0f));
        if (const IntrusivePtr<Unit> unit = OwnPlayerData::Instance().GetSquadUnit(line.unit))
        {
            IntrusivePtr<Node> name = TextNode(unit->GetName(), kCostColour, Vector3());
            content->AddChild(name);
            name->AlignAt(Vector2(0.0f, kUnitNameBottom), kAlignCentre, kAlignBottom);
        }
        break;
    }
    default:
        // Any section other than items and elements is drawn as an ability.
        if (const IntrusivePtr<PlayerAbility> ability = PrototypeRepository::Instance().FindAbility(line.id))
            AddChildAt(content, ability->CreateIconNode(), Vector3(0.0f, 0.0f, 0.0f));
        break;
    }

    // Count and price are widened to 64 bits before multiplying, so the product cannot overflow 32
    // bits. Example: count 3 at price 250 shows a cost of 750, plus "x3" and a "3 x" line with the
    // unit price 250.
    const uint64_t cost = uint64_t{line.count} * line.price;
    content->AddChild(TextNode(kPriceMarkup + std::to_string(cost), kCostColour, Vector3(0.0f, 0.0f, -1.0f)));
    if (line.count > 1)
    {
        // Appended: a literal before a temporary string makes GCC 12 at -O3 report a false overlap.
        std::string times(1, 'x');
        times += std::to_string(line.count);
        content->AddChild(TextNode(times, kCountColour, Vector3(-30.0f, -2.0f, -1.0f)));
        content->AddChild(TextNode(std::to_string(line.count) + " x " + kPriceMarkup + std::to_string(line.price),
                                   kCountColour, Vector3(0.0f, -15.0f, -1.0f)));
    }

    // The list draws an entry's picture at the cell's centre: the content hangs under a holder so
    // that its own alignment within the cell survives.
    IntrusivePtr<Node> holder = MakeIntrusive<Node>();
    holder->AddChild(content);
    // kEntryLeft is 80 - 300 / 2 = -70. The content's left edge therefore sits 70 left of the
    // holder's origin, which is 80 pixels right of the cell's left edge when the holder is
    // centred.
    content->AlignAt(Vector2(kEntryLeft, 0.0f), kAlignLeft, kAlignCentre);
    return holder;
}

std::string CheckOutScreen::BuildEntryHint(const CheckOutLine& line) const
{
    switch (line.section)
    {
    case SectionItems:
        return GetStuffHintText(StuffOfPrototype(line.id), nullptr, m_playerLevel, nullptr, true);
    case SectionElements:
    {
        const IntrusivePtr<UnitFaceElement> element = FindElement(line.id);
        return element ? GetFaceElementHintText(*element) : std::string();
    }
    default:
    {
        const IntrusivePtr<PlayerAbility> ability = PrototypeRepository::Instance().FindAbility(line.id);
        return ability ? ability->GetName() : std::string();
    }
    }
}

void CheckOutScreen::RefreshList()
{
    if (!m_cart)
        return;
    // The assortment may be null; BuildLines then prices every line at 0.
    const ShopAssortment* assortment = OwnPlayerData::Instance().GetShopAssortment().Get();
    // The cost and texts are updated before the m_list check, so a screen without a list still
    // shows the right cost.
    m_totalCost = m_cart->GetTotalPrice(assortment);
    UpdateTexts();
    if (!m_list)
        return;

    // The selection and the scroll are read before SetItems replaces the entries.
    const int selected = m_list->GetSelectedIndex();
    const int firstVisible = m_list->GetFirstVisibleRow();
    m_lines = BuildLines(*m_cart, assortment);
    BuildFigures();
    std::vector<IntrusivePtr<ListBoxItem>> entries;
    entries.reserve(m_lines.size());
    for (const CheckOutLine& line : m_lines)
        entries.push_back(MakeIntrusive<IconListItem>(BuildEntryNode(line), BuildEntryHint(line), line.id));
    m_list->SetItems(std::move(entries));

    // Both values are clamped to the new last index. Example: with 5 lines and the last (4)
    // selected, a removal selects the new last line, 3. An empty list gives last -1, which skips
    // the scroll and sets the selection to -1.
    const int last = m_list->GetItemCount() - 1;
    if (const int first = std::min(firstVisible, last); first >= 0)
        m_list->SetFirstVisibleRow(first);
    m_list->SetSelectedIndex(std::min(selected, last));
    // The texts run again because the restored selection decides whether remove is enabled.
    UpdateTexts();
}

bool CheckOutScreen::RemoveSelected()
{
    const int selected = m_list ? m_list->GetSelectedIndex() : -1;
    // The index is checked against m_lines as well as the list; the two are only filled together
    // in RefreshList.
    if (!m_cart || selected < 0 || selected >= static_cast<int>(m_lines.size()))
        return false;
    const CheckOutLine& line = m_lines[static_cast<size_t>(selected)];
    // The last occurrence: taking the first one out would let a line whose id also stands later
    // slip below the lines between, and the kept selection would then mark another offer.
    (void)m_cart->RemoveLast(static_cast<int>(line.section), line.id, line.unit);
    RefreshList();
    return true;
}

void CheckOutScreen::Buy()
{
    // The shop's leaving may release screens; this one stays alive until the call returns.
    IntrusivePtr<CheckOutScreen> self(this);
    // A missing action is skipped, and the overlay closes either way.
    if (m_actions.buy)
        m_actions.buy();
    Close(nullptr);
}

void CheckOutScreen::CloseCheckOut()
{
    IntrusivePtr<CheckOutScreen> self(this);
    if (m_actions.close)
        m_actions.close();
    Close(nullptr);
}

IntrusivePtr<CheckOutScreen> OpenCheckOutScreen(IntrusivePtr<ShopCart> cart, uint64_t money, CheckOutActions actions)
{
    if (!cart)
        return nullptr;
    // The constructor's texts show money 0 until SetMoney stores the money and runs UpdateTexts
    // again.
    IntrusivePtr<CheckOutScreen> screen = MakeIntrusive<CheckOutScreen>(std::move(cart), std::move(actions));
    screen->SetMoney(money);
    ScreenManager::Instance().AddScreen(screen, 0);
    return screen;
}
