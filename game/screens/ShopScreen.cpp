/*
 * Runs the shop screen: page tabs, category and subcategory buttons, and the squad's unit icons
 * with turnable figures are built from the layout. The buttons show the current page's part of the
 * assortment held by OwnPlayerData. Per-page category and per-category subcategory choices live in
 * arrays, and each change goes through RefreshCategories, which redraws the grid and then the
 * buttons. Refresh brings in money and free places from outside and restarts every page when the
 * held assortment object changes. Leaving sends a close-shop command, carrying the written cart
 * when buying, followed by an enter-location request; the check-out overlay reaches the shop only
 * by name.
 */
#include "game/screens/ShopScreen.h"

#include "engine/core/MemoryFile.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/GUIEventReaction.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/TextCut.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/MessageIds.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/RequestSenders.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/faces/UnitFaces.h"
#include "game/model/units/Unit.h"
#include "game/model/world/PlayerInfo.h"
#include "game/model/world/ShopAssortment.h"
#include "game/model/world/ShopCart.h"
#include "game/model/world/ShopPart.h"
#include "game/screens/CheckOutScreen.h"

#include <numbers>
#include <string>

namespace {

constexpr const char* kTabNormal = "/gui/component/tabsheet-create.xml";
constexpr const char* kTabSelected = "/gui/component/tabsheet-selected.xml";
constexpr const char* kTabHighlighted = "/gui/component/tabsheet-highlighted.xml";
constexpr const char* kSmallNormal = "/gui/component/btn-small-create.xml";
constexpr const char* kSmallSelected = "/gui/component/btn-small-disable-tab.xml";
constexpr const char* kSmallHighlighted = "/gui/component/btn-small-mousein.xml";
constexpr const char* kTabChangedSound = "/sound/tabsheet_changed.ogg";
constexpr const char* kMouseOverSound = "/sound/mouseover.ogg";
constexpr const char* kSwitchSound = "/sound/switchweapon.ogg";
// The area id that Leave sends with the enter-location request once the shop closes.
constexpr uint16_t kBackFromShopArea = 0xFFFF;

// Spacing between neighbouring buttons: a button's index times its step gives its offset, vertical
// for tabs and horizontal for category and subcategory buttons.
constexpr float kTabStep = 54.0f;
constexpr float kCategoryStep = 54.0f;
constexpr float kSubcategoryStep = 34.0f;
constexpr float kButtonDepth = -0.5f;
constexpr int kTabSize = 48;
constexpr int kButtonFont = 0;
constexpr uint32_t kButtonCaptionColor = 0xFF202020u;
constexpr int kSubcategoryWidth = 28;
constexpr int kSubcategoryHeight = 23;
// SelectTab resets the page line to this position; the figure holder sits at kFigurePosition under
// its icon; the unit selector is placed at its icon's position plus kSelectorLift.
const Vector3 kPageLinePosition(20.0f, 135.0f, -0.5f);
const Vector3 kFigurePosition(0.0f, 25.0f, -1.0f);
const Vector3 kSelectorLift(0.0f, 0.0f, 2.0f);

/// Room kept between a button's caption and its edges: the rim of the buttons' faces.
constexpr int kButtonCaptionMargin = 2;

/// A category name from the server as a button of `width` shows it: whole when it fits (icons
/// measured as drawn), else cut to the button.
[[nodiscard]] std::string FitButtonCaption(const std::string& name, int width)
{
    // Without a font nothing can be measured, so the name is returned whole.
    const IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(kButtonFont);
    // Example: a 48-wide tab leaves 46 units for its caption.
    const float room = static_cast<float>(width - kButtonCaptionMargin);
    if (!font || font->MeasureText(name).x <= room)
        return name;
    return CutTextToWidth(*font, name, room);
}

[[nodiscard]] IntrusivePtr<Node> LoadLook(const char* file, bool rotated)
{
    IntrusivePtr<Node> node = NodeManager::Instance().CreateNode(file);
    // Only the tab looks are rotated, by minus a quarter turn; category buttons use the same files
    // unrotated.
    if (node && rotated)
        node->SetRotation(-std::numbers::pi_v<float> / 2.0f, true);
    return node;
}

[[nodiscard]] IntrusivePtr<Sound> LoadSound(const char* file)
{
    return SoundManager::Instance().LoadSound(file);
}

[[nodiscard]] IntrusivePtr<GUIEventReaction> Reaction(const IntrusivePtr<Node>& node, IntrusivePtr<Sound> sound = nullptr)
{
    // The middle argument is always left null; only the optional sound and the look are given.
    return MakeIntrusive<GUIEventReaction>(std::move(sound), nullptr, node);
}

/// The i-th child of `category`, or null.
[[nodiscard]] IntrusivePtr<ShopCategory> ChildAt(const ShopCategory& category, int index)
{
    const auto& children = category.GetChildren();
    // Negative and past-the-end indices both give null, so callers may pass a stored selection the
    // current part no longer has.
    if (index < 0 || static_cast<size_t>(index) >= children.size())
        return nullptr;
    return children[static_cast<size_t>(index)];
}

} // namespace

// m_emptyPart is what GetPart returns for a page the held assortment lacks, so GetPart never
// returns null.
ShopScreen::ShopScreen() : m_emptyPart(MakeIntrusive<ShopPart>())
{
    // Every page starts on its first category, and every category on its first subcategory; the
    // shown arrays start at -1, which matches no index.
    m_selectedCategory.fill(0);
    for (auto& page : m_selectedSubcategory)
        page.fill(0);
    m_shownCategory.fill(-1);
    m_shownSubcategory.fill(-1);
    m_facing.fill(kStartFacing);
    // Without the layout, nothing else is built and m_cart stays null, a case Leave checks for.
    if (!LoadLayout(kLayoutFile))
        return;
    OwnPlayerData& own = OwnPlayerData::Instance();
    if (const IntrusivePtr<PlayerInfo>& player = own.GetOwnPlayerInfo())
        m_playerLevel = player->GetLevel();
    // The cart is keyed by the ids of the three squad units; an empty squad place gives 0.
    m_cart = MakeIntrusive<ShopCart>(own.GetSquadUnit(0) ? own.GetSquadUnit(0)->GetId() : 0,
                                     own.GetSquadUnit(1) ? own.GetSquadUnit(1)->GetId() : 0,
                                     own.GetSquadUnit(2) ? own.GetSquadUnit(2)->GetId() : 0);

    m_unitSelector = FindComponent("unitselector");
    m_cashText = FindComponent("cashvalue");
    m_cartText = FindComponent("incart");
    const auto bind = [this](const char* name, GUIEventHandler handler) {
        (void)SetComponentHandler(name, GUIEventClick, std::move(handler));
    };
    bind("exitbutton", [this](IntrusivePtr<GUIComponent>, int, int) { Leave(false); });
    bind("addbutton", [this](IntrusivePtr<GUIComponent>, int, int) { (void)ChangeCart(true); });
    bind("delbutton", [this](IntrusivePtr<GUIComponent>, int, int) { (void)ChangeCart(false); });
    bind("rechargebutton", [](IntrusivePtr<GUIComponent>, int, int) {});
    // One handler serves both rotate buttons: positive user data turns by +1, anything else by -1.
    const GUIEventHandler turn = [this](IntrusivePtr<GUIComponent> sender, int, int) {
        TurnFigure(sender->GetUserData() > 0 ? 1 : -1);
    };
    bind("rotateleftbtn", turn);
    bind("rotaterightbtn", turn);
    m_addButton = FindComponent("addbutton");
    m_removeButton = FindComponent("delbutton");
    m_checkoutButton = FindComponent("checkoutbutton");
    bind("checkoutbutton", [this](IntrusivePtr<GUIComponent>, int, int) { OpenCheckOut(); });
    m_pageLine = FindComponent("pageline");

    // The buttons and units must exist before SelectUnit and SelectTab refresh them. The
    // assortment is recorded before SelectTab so that TakeAssortment sees no change until another
    // assortment object arrives.
    BuildTabs();
    BuildCategoryButtons();
    BuildSubcategoryButtons();
    BuildUnits();
    SelectUnit(0);
    BuildLists();
    m_listAssortment = own.GetShopAssortment();
    LabelTabs();
    SelectTab(0);
}

ShopScreen::~ShopScreen() = default;

IntrusivePtr<GUIComponent> ShopScreen::MakeButton(const IntrusivePtr<GUIComponent>& parent, const ButtonLooks& looks,
                                                  int index, float x, int width, int height)
{
    // The user data holds the index, which each click handler reads back to learn which tab,
    // category or subcategory was hit.
    IntrusivePtr<GUIComponent> button = MakeIntrusive<GUIComponent>(parent, looks.normal, GUIButton);
    button->SetPosition(x, 0.0f, kButtonDepth);
    button->SetWidth(width);
    button->SetHeight(height);
    button->SetUserData(index);
    // Category names are short words or icons; the small font keeps them inside the button.
    button->SetFont(kButtonFont);
    button->SetCaptionColor(kButtonCaptionColor, false);
    button->SetEventReaction(GUIEventMouseIn, Reaction(looks.highlighted, LoadSound(kMouseOverSound)));
    button->SetEventReaction(GUIEventMouseOut, Reaction(looks.normal));
    button->SetEventReaction(GUIEventOnEnable, Reaction(looks.normal));
    // A disabled button shows the selected look: the chosen tab, category or subcategory is marked
    // by disabling it, so it cannot be clicked again.
    button->SetEventReaction(GUIEventOnDisable, Reaction(looks.selected));
    button->SetEventReaction(GUIEventClick, Reaction(nullptr, LoadSound(kTabChangedSound)));
    return button;
}

void ShopScreen::BuildTabs()
{
    const ButtonLooks looks{LoadLook(kTabNormal, true), LoadLook(kTabSelected, true), LoadLook(kTabHighlighted, true)};
    const IntrusivePtr<GUIComponent> root = FindComponent("pageroot");
    if (!root)
        return;
    for (int page = 0; page < kPageCount; ++page)
    {
        IntrusivePtr<GUIComponent> tab = MakeButton(root, looks, page, 0.0f, kTabSize, kTabSize);
        // MakeButton spaces buttons along x; tabs are instead stacked in a column, one kTabStep
        // apart.
        tab->SetPosition(0.0f, kTabStep * static_cast<float>(page), kButtonDepth);
        tab->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            SelectTab(sender->GetUserData());
        });
        // Tabs show at once, whereas category and subcategory buttons stay hidden until
        // RefreshCategories gives them a category.
        tab->SetVisible(true);
        m_tabs[static_cast<size_t>(page)] = std::move(tab);
    }
}

void ShopScreen::BuildCategoryButtons()
{
    const ButtonLooks looks{LoadLook(kTabNormal, false), LoadLook(kTabSelected, false), LoadLook(kTabHighlighted, false)};
    m_categoryLine = FindComponent("categoryline");
    const IntrusivePtr<GUIComponent> root = FindComponent("categoryroot");
    if (!root)
        return;
    for (int index = 0; index < kCategoryButtons; ++index)
    {
        IntrusivePtr<GUIComponent> button =
            MakeButton(root, looks, index, kCategoryStep * static_cast<float>(index), kTabSize, kTabSize);
        button->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            SelectCategory(sender->GetUserData());
        });
        button->SetVisible(false);
        m_categoryButtons[static_cast<size_t>(index)] = std::move(button);
    }
}

void ShopScreen::BuildSubcategoryButtons()
{
    const ButtonLooks looks{LoadLook(kSmallNormal, false), LoadLook(kSmallSelected, false),
                            LoadLook(kSmallHighlighted, false)};
    const IntrusivePtr<GUIComponent> root = FindComponent("subcategoryroot");
    if (!root)
        return;
    for (int index = 0; index < kSubcategoryButtons; ++index)
    {
        IntrusivePtr<GUIComponent> button = MakeButton(root, looks, index, kSubcategoryStep * static_cast<float>(index),
                                                       kSubcategoryWidth, kSubcategoryHeight);
        button->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            SelectSubcategory(sender->GetUserData());
        });
        button->SetVisible(false);
        m_subcategoryButtons[static_cast<size_t>(index)] = std::move(button);
    }
}

void ShopScreen::BuildUnits()
{
    OwnPlayerData& own = OwnPlayerData::Instance();
    for (int unit = 0; unit < kUnitCount; ++unit)
    {
        const size_t slot = static_cast<size_t>(unit);
        const std::string number = std::to_string(unit + 1);
        // Component names use 1-based numbers, so unit 0 uses stuffstatus1 and icon1.
        m_useMarks[slot] = FindComponent("stuffstatus" + number);
        const IntrusivePtr<Unit> record = own.GetSquadUnit(unit);
        // Stats are computed only for a present squad unit; an empty place leaves its m_unitStats
        // entry untouched.
        if (record)
            record->GetSkills().ComputeStatsWithSkills(&m_unitStats[slot]);
        IntrusivePtr<GUIComponent> icon = FindComponent("icon" + number);
        m_unitIcons[slot] = icon;
        if (!icon)
            continue;
        // The click handler is attached even for an empty squad place; SelectUnit takes its index
        // from the icon's user data, which is not set here.
        icon->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            SelectUnit(sender->GetUserData());
        });
        if (!record)
            continue;
        icon->SetHint(record->GetHintText());
        const IntrusivePtr<Node>& iconNode = icon->GetSceneNode();
        // The figure hangs from its own holder node so RebuildFigure can clear and refill it
        // without touching the icon. The holder is attached, and given the icon's layer, only when
        // the icon has a scene node.
        IntrusivePtr<Node> holder = MakeIntrusive<Node>();
        holder->SetPosition(kFigurePosition, true);
        if (iconNode)
        {
            holder->SetLayer(iconNode->GetLayer(), false);
            iconNode->AddChild(holder);
        }
        m_figureNodes[slot] = holder;
        IntrusivePtr<UnitFaceManager> figure = MakeIntrusive<UnitFaceManager>(record->GetFace());
        figure->SetParentNode(holder);
        figure->SetDirection(m_facing[slot], 0);
        figure->Update(false);
        m_figures[slot] = std::move(figure);
    }
}

void ShopScreen::LabelTabs()
{
    for (int page = 0; page < kPageCount; ++page)
    {
        const IntrusivePtr<GUIComponent>& tab = m_tabs[static_cast<size_t>(page)];
        if (!tab)
            continue;
        // A page missing from the assortment reads its root from m_emptyPart.
        const ShopCategory& root = *GetPart(page)->GetRootCategory();
        tab->SetCaption(FitButtonCaption(root.GetName(), tab->GetWidth()));
        tab->SetHint(GetShopCategoryHint(root));
    }
}

bool ShopScreen::TakeAssortment()
{
    // This compares pointers, not contents: only a different assortment object counts as a change.
    const IntrusivePtr<ShopAssortment>& held = OwnPlayerData::Instance().GetShopAssortment();
    if (held == m_listAssortment)
        return false;
    m_listAssortment = held;
    // Lists built from another assortment may show offers that are gone: every page starts anew.
    m_shownCategory.fill(-1);
    m_shownSubcategory.fill(-1);
    LabelTabs();
    return true;
}

IntrusivePtr<ShopPart> ShopScreen::GetPart(int page) const
{
    const IntrusivePtr<ShopAssortment>& held = OwnPlayerData::Instance().GetShopAssortment();
    IntrusivePtr<ShopPart> part = held ? held->GetPart(page) : nullptr;
    return part ? part : m_emptyPart;
}

int ShopScreen::GetSelectedCategory(int page) const
{
    // at() rejects a page outside the array by throwing std::out_of_range.
    return m_selectedCategory.at(static_cast<size_t>(page));
}

int ShopScreen::GetSelectedSubcategory(int page, int category) const
{
    // An out-of-range category reads as subcategory 0 instead of indexing past the row.
    if (category < 0 || category >= kMaxCategories)
        return 0;
    return m_selectedSubcategory.at(static_cast<size_t>(page))[static_cast<size_t>(category)];
}

void ShopScreen::Refresh(uint64_t money, uint16_t freePlaces)
{
    m_money = money;
    m_freePlaces = freePlaces;
    // A new assortment needs its categories redrawn, which redraws the grid too; otherwise only
    // the grid is redrawn.
    if (TakeAssortment())
        RefreshCategories();
    else
        RefreshGrid();
    // An open check-out overlay is kept in step with the new money.
    if (ScreenManager::HasInstance())
        if (CheckOutScreen* checkout =
                dynamic_cast<CheckOutScreen*>(ScreenManager::Instance().FindScreen(CheckOutScreen::kName).Get()))
            checkout->SetMoney(m_money);
}

void ShopScreen::Leave(bool buy)
{
    IntrusivePtr<Command> close = MakeIntrusive<Command>(MessageId::kCloseShop);
    // Only a buy with a cart attaches the written cart; otherwise the close command goes without a
    // body.
    if (buy && m_cart)
    {
        close->SetBody(MakeIntrusive<MemoryFile>());
        m_cart->Write(*close->GetBody());
    }
    (void)GameClient::Instance().Send(close);
    (void)SendEnterLocation(kBackFromShopArea);
}

void ShopScreen::SelectTab(int page)
{
    // Reselecting the current page or passing an out-of-range page does nothing.
    if (page == m_currentPage || page < 0 || page >= kPageCount)
        return;
    m_currentPage = page;
    for (int tab = 0; tab < kPageCount; ++tab)
    {
        const size_t index = static_cast<size_t>(tab);
        // Every tab except the chosen one is enabled, and only the chosen page's list root is
        // visible.
        if (m_tabs[index])
            m_tabs[index]->SetEnabled(tab != page);
        if (m_lists[index])
            m_lists[index]->GetRootComponent()->SetVisible(tab == page);
    }
    if (m_pageLine)
        m_pageLine->SetPositionV(kPageLinePosition);
    RefreshCategories();
    UpdateStatus();
}

void ShopScreen::SelectCategory(int index)
{
    if (m_currentPage < 0 || index < 0 || index >= kMaxCategories)
        return;
    // This is a reference into the per-page choice, so the category survives switching tabs.
    int& selected = m_selectedCategory[static_cast<size_t>(m_currentPage)];
    if (index == selected)
        return;
    selected = index;
    RefreshCategories();
}

void ShopScreen::SelectSubcategory(int index)
{
    if (m_currentPage < 0)
        return;
    const int category = m_selectedCategory[static_cast<size_t>(m_currentPage)];
    if (category < 0 || category >= kMaxCategories)
        return;
    // The subcategory choice is kept per page and per category, so returning to a category
    // restores its subcategory.
    int& selected = m_selectedSubcategory[static_cast<size_t>(m_currentPage)][static_cast<size_t>(category)];
    if (index == selected)
        return;
    selected = index;
    RefreshCategories();
}

void ShopScreen::RefreshCategories()
{
    // Before any tab is selected, m_currentPage is negative and nothing is drawn.
    if (m_currentPage < 0)
        return;
    RefreshGrid();
    const ShopCategory& root = *GetPart(m_currentPage)->GetRootCategory();
    const int count = static_cast<int>(root.GetChildren().size());
    const int selected = m_selectedCategory[static_cast<size_t>(m_currentPage)];
    for (int index = 0; index < kCategoryButtons; ++index)
    {
        const IntrusivePtr<GUIComponent>& button = m_categoryButtons[static_cast<size_t>(index)];
        if (!button)
            continue;
        // Buttons past the part's category count are hidden; categories beyond kCategoryButtons
        // get no button.
        if (index >= count)
        {
            button->SetVisible(false);
            continue;
        }
        const ShopCategory& category = *root.GetChildren()[static_cast<size_t>(index)];
        button->SetEnabled(index != selected);
        button->SetCaption(FitButtonCaption(category.GetName(), button->GetWidth()));
        button->SetHint(GetShopCategoryHint(category));
        button->SetVisible(true);
    }
    // The line sits half a step before the end of the last category: with 3 categories it is at x
    // = 3 * 54 - 27 = 135.
    if (m_categoryLine)
        m_categoryLine->SetPosition(static_cast<float>(count) * kCategoryStep - kCategoryStep / 2.0f, 20.0f,
                                    kButtonDepth);

    // Every subcategory button is hidden first, so a category with fewer children shows none left
    // over from the previous one.
    for (const IntrusivePtr<GUIComponent>& button : m_subcategoryButtons)
        if (button)
            button->SetVisible(false);
    const IntrusivePtr<ShopCategory> category = ChildAt(root, selected);
    // If the stored category index is past the part's categories, no subcategories are shown.
    if (!category)
        return;
    const int selectedSub = GetSelectedSubcategory(m_currentPage, selected);
    const auto& children = category->GetChildren();
    for (int index = 0; index < kSubcategoryButtons && static_cast<size_t>(index) < children.size(); ++index)
    {
        const IntrusivePtr<GUIComponent>& button = m_subcategoryButtons[static_cast<size_t>(index)];
        if (!button)
            continue;
        const ShopCategory& child = *children[static_cast<size_t>(index)];
        button->SetCaption(FitButtonCaption(child.GetName(), button->GetWidth()));
        button->SetHint(GetShopCategoryHint(child));
        button->SetEnabled(index != selectedSub);
        button->SetVisible(true);
    }
}

IntrusivePtr<ShopCategory> ShopScreen::FindShownCategory(int category, int subcategory) const
{
    // The choice falls back step by step: a missing category gives the page root, and a missing
    // subcategory gives the category itself. Example: category 1 with no child at index 4 returns
    // category 1.
    IntrusivePtr<ShopCategory> shown = GetPart(m_currentPage)->GetRootCategory();
    if (IntrusivePtr<ShopCategory> child = ChildAt(*shown, category))
    {
        shown = child;
        if (IntrusivePtr<ShopCategory> grandChild = ChildAt(*shown, subcategory))
            shown = grandChild;
    }
    return shown;
}

void ShopScreen::SelectUnit(int index)
{
    if (index < 0 || index >= kUnitCount)
        return;
    // The switch sound plays only when moving from an existing unit to another; while
    // m_currentUnit is negative, the selection is silent.
    if (m_currentUnit >= 0 && index != m_currentUnit)
        (void)SoundManager::Instance().Play(kSwitchSound);
    m_currentUnit = index;
    const IntrusivePtr<GUIComponent>& icon = m_unitIcons[static_cast<size_t>(index)];
    if (m_unitSelector && icon)
    {
        const Vector3 at = icon->GetPosition();
        // The selector lands at the icon's position raised by 2 on z.
        m_unitSelector->SetPosition(at.x + kSelectorLift.x, at.y + kSelectorLift.y, at.z + kSelectorLift.z);
    }
    RefreshGrid();
}

void ShopScreen::TurnFigure(int step)
{
    if (m_currentUnit < 0)
        return;
    int& facing = m_facing[static_cast<size_t>(m_currentUnit)];
    // The facing wraps both ways: stepping back from 0 gives kFacingCount - 1, and stepping past
    // the last gives 0.
    facing += step > 0 ? 1 : -1;
    if (facing < 0)
        facing = kFacingCount - 1;
    else if (facing >= kFacingCount)
        facing = 0;
    RebuildFigure();
}

void ShopScreen::RebuildFigure()
{
    if (m_currentUnit < 0)
        return;
    const size_t slot = static_cast<size_t>(m_currentUnit);
    const IntrusivePtr<Unit> unit = OwnPlayerData::Instance().GetSquadUnit(m_currentUnit);
    const IntrusivePtr<Node>& holder = m_figureNodes[slot];
    if (!unit || !holder)
        return;
    UnitFace face;
    // A copy of the face is used, so a previewed element changes only this figure, not the unit's
    // face.
    face.CopyFrom(unit->GetFace());
    if (m_previewElement[slot] != 0)
        (void)SetFaceElement(face, m_previewElement[slot], 0);
    // The holder is emptied before the new manager attaches, so old figures do not stack under it.
    holder->RemoveAllChildren();
    IntrusivePtr<UnitFaceManager> figure = MakeIntrusive<UnitFaceManager>(face);
    figure->SetParentNode(holder);
    figure->SetDirection(m_facing[slot], 0);
    // The figure is dressed with the unit's previewed weapon and armour.
    figure->FillFromUnit(CreateStuffPreview(m_previewWeapon[slot], m_previewArmor[slot]));
    figure->Update(false);
    m_figures[slot] = std::move(figure);
}

void ShopScreen::OpenCheckOut()
{
    CheckOutActions actions;
    // Found by name when clicked: the overlay must not keep a shop alive that has gone.
    actions.buy = [] {
        if (ShopScreen* shop = FindShopScreen())
            shop->Leave(true);
    };
    actions.close = [] {
        if (ShopScreen* shop = FindShopScreen())
            shop->RefreshGrid();
    };
    (void)OpenCheckOutScreen(m_cart, m_money, std::move(actions));
}

// Returns null without a screen manager, or when the screen found under kName is not a ShopScreen.
ShopScreen* FindShopScreen()
{
    if (!ScreenManager::HasInstance())
        return nullptr;
    return dynamic_cast<ShopScreen*>(ScreenManager::Instance().FindScreen(ShopScreen::kName).Get());
}
