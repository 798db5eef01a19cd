/*
 * Lists every perk a squad unit could still get, taken from its skills' available perks plus the
 * implant perks its carried stuff offers, and lets the player pick one for the skills screen. The
 * constructor gathers the candidates, builds one row per perk with its icon and a coloured name,
 * and puts takeable rows on top. Each selection change runs OnSelected, which fills the info panel
 * through ShowPercInfo and enables the confirm button only for a takeable perk. Confirming calls
 * TakeSelected, which hands the perk id to the open UnitPercScreen; the overlay then closes
 * whether or not that worked.
 */
#include "game/screens/UnitPercAddScreen.h"

#include "engine/core/TextFormat.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/prototypes/Perc.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/PercTexts.h"
#include "game/model/units/Unit.h"
#include "game/model/world/PlayerInfo.h"
#include "game/screens/LocationScreen.h"
#include "game/screens/UnitPercScreen.h"

#include <algorithm>

namespace {

constexpr uint32_t kImplantColor = 0xFFFFAA77;
constexpr uint32_t kTakeableColor = 0xFFFF8822;
constexpr uint32_t kGreyColor = 0xFFAAAAAA;

} // namespace

UnitPercAddScreen::UnitPercAddScreen(int unitIndex)
{
    // A negative index or a layout that fails to load leaves the screen empty, with no list and no
    // handlers.
    if (unitIndex < 0 || !LoadLayout(kLayoutFile))
        return;
    m_unitIndex = unitIndex;
    // Without own player info, the level stays 0.
    if (const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo())
        m_playerLevel = own->GetLevel();
    if (const IntrusivePtr<GUIComponent> title = FindComponent("title"))
        title->SetCaption(
            FormatText(LanguageManager::Instance().GetText("Screen.Perc.Title"), {static_cast<int>(m_playerLevel)}));
    m_listTitle = FindComponent("enabledfeaturelisttitle");
    if (m_listTitle)
    {
        m_list = MakeIntrusive<ListBox>(m_listTitle, 1, kVisibleRows, 250.0f, 32.0f);
        // Backing and cells are see-through; the rows' names must not inherit that.
        LocationScreen::KeepRowsOpaque(*m_list);
        m_list->SetPosition(Vector3(-5.0f, 238.0f, -2.0f));
        m_list->SetSelectOnClick(true);
        m_list->SetUserData(this);
        m_list->SetCellColors(0, 0);
        m_list->SetBackgroundColor(0);
        m_list->SetHandler(GUIEventChange, [this](IntrusivePtr<ListBox>, int) { OnSelected(); });
    }
    m_closeButton = FindComponent("closebutton");
    m_okButton = FindComponent("okbutton");
    m_percInfoPanel = FindComponent("percinfopanel");
    SetComponentHandler("closebutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { Close(nullptr); });
    // The overlay closes even when TakeSelected refuses the perk.
    SetComponentHandler("okbutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) {
        (void)TakeSelected();
        Close(nullptr);
    });
    for (const char* name : {"upbutton", "downbutton"})
        SetComponentHandler(name, GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            // The up and down buttons share one handler: a sender with nonzero user data scrolls
            // down, and one with zero scrolls up.
            Scroll(sender->GetUserData() != 0);
        });

    const IntrusivePtr<Unit> unit = OwnPlayerData::Instance().GetSquadUnit(unitIndex);
    if (!unit || !m_list)
        return;
    const UnitSkills& skills = unit->GetSkills();
    // m_candidates is a set, so a perk that is both available and offered by an implant appears
    // only once.
    m_candidates = skills.GetAvailablePercs(m_playerLevel);
    for (const uint16_t id : UnitPercScreen::GetImplantPercsAtHand(unitIndex, m_playerLevel))
        m_candidates.insert(id);

    PrototypeRepository& repository = PrototypeRepository::Instance();
    const IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(1);
    // Ids come in ascending order, so inserting each takeable row at index 0 reverses them:
    // takeable 3, 5 and 7 read 7, 5, 3 above the untakeable rows, which stay ascending.
    for (const uint16_t id : m_candidates)
    {
        const IntrusivePtr<Perc> perc = repository.FindPerc(id);
        // Ids without a prototype get no row.
        if (!perc)
            continue;
        const bool takeable = UnitPercScreen::IsTakeable(*unit, id, m_playerLevel);
        IntrusivePtr<Node> picture = MakeIntrusive<Node>();
        if (!perc->GetIcon().empty())
            if (IntrusivePtr<Node> icon =
                    IconManager::Instance().CreateIconNode(perc->GetIcon(), 0xFFFFFFFF, 24.0f, -1, 0xFF000000))
            {
                icon->SetPosition(Vector3(-120.0f, 0.0f, -1.0f), true);
                picture->AddChild(icon);
            }
        IntrusivePtr<Node> text = MakeIntrusive<Node>();
        text->SetPosition(Vector3(-90.0f, -10.0f, -1.0f), true);
        // Perks the unit cannot take now are grey; takeable ones are coloured by whether they are
        // implant perks.
        const uint32_t color = !takeable ? kGreyColor : perc->IsImplantant() ? kImplantColor : kTakeableColor;
        if (font)
            (void)font->BuildText(perc->GetName(), text, color, -1, 0xFF000000, false);
        picture->AddChild(text);
        // The row's id is the perk id, read back by OnSelected and TakeSelected. The requirement
        // text is built from the unit's current skills and whether it has a free feature point.
        const IntrusivePtr<ListBoxItem> row = MakeIntrusive<ListBoxItem>(
            picture, GetPercRequirementText(skills, id, m_playerLevel, unit->GetFreeFeaturePoints() > 0, true), id);
        // Takeable perks gather on top, the newest first; the others follow in ascending order.
        if (takeable)
            m_list->InsertItem(0, row);
        else
            m_list->AddItem(row);
    }
    // Selecting the first row and calling OnSelected directly makes the panel and the confirm
    // button match the list from the start.
    m_list->SetSelectedIndex(0);
    if (m_list->GetItemCount() > 0)
        m_list->SetFirstVisibleRow(0);
    OnSelected();
}

void UnitPercAddScreen::OnSelected()
{
    // The panel is hidden and the button disabled first, so both stay that way when nothing is
    // selected or the unit is gone.
    if (m_percInfoPanel)
        m_percInfoPanel->SetVisible(false);
    if (m_okButton)
        m_okButton->SetEnabled(false);
    const IntrusivePtr<ListBoxItem> item = m_list ? m_list->GetItem(m_list->GetSelectedIndex()) : nullptr;
    const IntrusivePtr<Unit> unit = OwnPlayerData::Instance().GetSquadUnit(m_unitIndex);
    if (!item || !unit)
        return;
    const auto id = static_cast<uint16_t>(item->GetId());
    ShowPercInfo(id);
    if (m_okButton)
        m_okButton->SetEnabled(UnitPercScreen::IsTakeable(*unit, id, m_playerLevel));
}

void UnitPercAddScreen::ShowPercInfo(uint16_t percId)
{
    const IntrusivePtr<Perc> perc = PrototypeRepository::Instance().FindPerc(percId);
    const IntrusivePtr<Unit> unit = OwnPlayerData::Instance().GetSquadUnit(m_unitIndex);
    if (!m_percInfoPanel || !perc || !unit)
        return;
    m_percInfoPanel->SetVisible(true);
    UnitPercScreen::ShowPercIcon(m_percInfoPanel->FindChild("icon"), perc->GetIcon());
    if (const IntrusivePtr<GUIComponent> name = m_percInfoPanel->FindChild("name"))
    {
        // The name takes the implant or normal colour whether or not the perk is takeable.
        name->SetCaptionColor(perc->IsImplantant() ? kImplantColor : kTakeableColor, false);
        name->SetCaption(perc->GetName());
    }
    if (const IntrusivePtr<GUIComponent> description = m_percInfoPanel->FindChild("description"))
        description->SetCaption(perc->GetDescription());
    // Each header is shown only when its text is non-empty, so a perk with no bonus or no
    // requirement shows no empty heading.
    const std::string effect = GetPercBonusText(percId);
    if (const IntrusivePtr<GUIComponent> text = m_percInfoPanel->FindChild("actiontext"))
        text->SetCaption(effect);
    if (const IntrusivePtr<GUIComponent> action = m_percInfoPanel->FindChild("action"))
        action->SetVisible(!effect.empty());
    const std::string required =
        GetPercInfoText(unit->GetSkills(), percId, m_playerLevel, unit->GetFreeFeaturePoints() > 0);
    if (const IntrusivePtr<GUIComponent> text = m_percInfoPanel->FindChild("requiredtext"))
        text->SetCaption(required);
    if (const IntrusivePtr<GUIComponent> header = m_percInfoPanel->FindChild("required"))
        header->SetVisible(!required.empty());
}

void UnitPercAddScreen::Scroll(bool down)
{
    if (!m_list || m_list->GetItemCount() == 0)
        return;
    // The step is clamped to the list: with 20 rows, pressing down on row 19 stays on 19.
    const int index =
        std::clamp(m_list->GetSelectedIndex() + (down ? 1 : -1), 0, m_list->GetItemCount() - 1);
    // The view scrolls up when the selection moves above it, and down just enough when the
    // selection passes the last visible row. Example: with first row 0 and selection 13, down
    // gives 14, which is not below 0 + 14, so the first visible row becomes 14 - 14 + 1 = 1.
    const int first = std::min(m_list->GetFirstVisibleRow(), index);
    m_list->SetSelectedIndex(index);
    m_list->SetFirstVisibleRow(index < first + kVisibleRows ? first : index - kVisibleRows + 1);
}

bool UnitPercAddScreen::TakeSelected()
{
    const IntrusivePtr<ListBoxItem> item = m_list ? m_list->GetItem(m_list->GetSelectedIndex()) : nullptr;
    const IntrusivePtr<Unit> unit = OwnPlayerData::Instance().GetSquadUnit(m_unitIndex);
    if (!item || !unit)
        return false;
    const auto id = static_cast<uint16_t>(item->GetId());
    // No feature-point check is made here; the skills screen's TakePerc applies IsTakeable again
    // before adding the perk.
    if (!unit->GetSkills().CanTakePerc(id, m_playerLevel, false))
        return false;
    // Returns false when no UnitPercScreen is open to take the perk.
    const IntrusivePtr<Screen> screen = ScreenManager::Instance().FindScreen(UnitPercScreen::kName);
    auto* percScreen = dynamic_cast<UnitPercScreen*>(screen.Get());
    if (!percScreen)
        return false;
    percScreen->TakePerc(id);
    return true;
}
