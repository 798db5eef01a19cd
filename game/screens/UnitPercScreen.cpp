/*
 * Shows a squad unit's stats, skills and perks, and lets the player spend free skill points and
 * take perks directly on the unit record while keeping what was there when the unit was selected.
 * TakeSelectionValues records that snapshot. OnIncrease, OnDecrease and TakePerc edit the record
 * and log skill raises in m_skillRaises, and RefreshUnitPanel then derives free points from the
 * snapshot minus the edits and redraws every row. Confirming sends one unit update command with
 * the raised skills and new perks, then takes a fresh snapshot. Cancelling, switching away with
 * unsent edits and destruction go through RevertRecord, which puts the snapshot back; the perk
 * overlay feeds its choice in through TakePerc.
 */
#include "game/screens/UnitPercScreen.h"

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/TextBox.h"
#include "engine/core/MemoryFile.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/MessageBoxes.h"
#include "game/client/MessageIds.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/names/GameNames.h"
#include "game/model/prototypes/ImplantantPrototype.h"
#include "game/model/prototypes/Perc.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/PercTexts.h"
#include "game/model/units/SkillPreset.h"
#include "game/model/units/Unit.h"
#include "game/model/world/PlayerInfo.h"
#include "game/screens/UnitPercAddScreen.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Colour markup put before a caption: the rise prefix marks values above the snapshot and newly
// taken perks, the fall prefix marks values below it, and the implant prefix marks newly taken
// implant perks.
constexpr const char* kRisePrefix = "#{!0xFF22FF22}";
constexpr const char* kFallPrefix = "#{!0xFFFF2200}";
constexpr const char* kImplantPrefix = "#{!0xFFFFAA77}";
constexpr const char* kSwitchSound = "/sound/switchweapon.ogg";
constexpr const char* kButtonLook = "/gui/component/btn-small-create.xml";
constexpr const char* kDisabledButtonLook = "/gui/component/btn-small-disable.xml";
// Rows are positioned as they are shown, stats every 20.5 units and skills every 29 units down
// from 25, so hidden rows leave no gaps.
constexpr float kStatRowX = 70.0f;
constexpr float kStatRowStep = 20.5f;
constexpr float kSkillRowX = 20.0f;
constexpr float kSkillRowStep = 29.0f;
constexpr float kFirstRowY = 25.0f;
constexpr float kRowDepth = -2.0f;

/// The slot a switch query asked for; one query stands at a time.
int s_requestedUnit = -1;

[[nodiscard]] std::string Text(const std::string& key)
{
    return LanguageManager::Instance().GetText(key);
}

// Returns empty when the value equals its snapshot, so unchanged values keep their plain colour.
[[nodiscard]] const char* ChangePrefix(float now, float atSelection)
{
    if (now > atSelection)
        return kRisePrefix;
    if (now < atSelection)
        return kFallPrefix;
    return "";
}

// A zero value gives empty text, which hides its row. Stats before kWholeStats show as whole
// numbers truncated toward zero. The rest are fractions shown as percents: 0.125 becomes +12% and
// -0.05 becomes -5%, with the minus coming from to_string.
[[nodiscard]] std::string StatText(int stat, float value)
{
    if (value == 0.0f)
        return std::string();
    if (stat < UnitPercScreen::kWholeStats)
        return std::to_string(static_cast<int>(value));
    const int percent = static_cast<int>(value * 100.0f);
    // Appended piece by piece: a literal before a temporary string makes GCC 12 at -O3 report a
    // false overlap (-Wrestrict).
    std::string text(value >= 0.0f ? "+" : "");
    text += std::to_string(percent);
    text += '%';
    return text;
}

// Ids without a prototype count as not being implant perks.
[[nodiscard]] bool IsImplantPerc(uint16_t id)
{
    const IntrusivePtr<Perc> perc = PrototypeRepository::Instance().FindPerc(id);
    return perc && perc->IsImplantant();
}

// Returns null when no screen with kName is open, or when that screen is of another type.
[[nodiscard]] UnitPercScreen* FindPercScreen()
{
    const IntrusivePtr<Screen> screen = ScreenManager::Instance().FindScreen(UnitPercScreen::kName);
    return dynamic_cast<UnitPercScreen*>(screen.Get());
}

void PlaySound(const char* file)
{
    if (const IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(file))
        (void)sound->Play();
}

} // namespace

UnitPercScreen::UnitPercScreen(int unitIndex)
{
    // A negative index or a failed layout leaves the screen without rows, buttons or a selected
    // unit.
    if (unitIndex < 0 || !LoadLayout(kLayoutFile))
        return;
    if (const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo())
        m_playerLevel = own->GetLevel();
    if (const IntrusivePtr<GUIComponent> title = FindComponent("title"))
        title->SetCaption(FormatText(Text("Screen.Perc.Title"), {static_cast<int>(m_playerLevel)}));

    // Stat rows start hidden; RefreshUnitPanel shows only those with a nonzero value.
    if (const IntrusivePtr<GUIComponent> statPanel = FindComponent("statpanel"))
        for (int stat = 0; stat < kStatRows; ++stat)
        {
            m_statValues[static_cast<size_t>(stat)] = CreateStatRow(statPanel, GameNames::kStats[static_cast<size_t>(stat)]);
            m_statValues[static_cast<size_t>(stat)]->SetVisible(false);
        }
    if (const IntrusivePtr<GUIComponent> skillPanel = FindComponent("skillpanel"))
        for (int skill = 0; skill < kSkillRows; ++skill)
            BuildSkillRow(skill, skillPanel);

    if (const IntrusivePtr<GUIComponent> listTitle = FindComponent("featurelisttitle"))
    {
        m_percList = MakeIntrusive<TextBox>(listTitle, 200, 314, 0, 1, 0.0f);
        m_percList->SetPosition(Vector3(-10.0f, 174.0f, -2.0f));
        m_percList->SetBackgroundColor(0x22000000);
        m_percList->SetSelectable(true);
        m_percList->SetUserData(this);
        m_percList->SetHandler(GUIEventChange, [this](IntrusivePtr<TextBox> box, int) {
            if (m_percInfoPanel)
                m_percInfoPanel->SetVisible(false);
            // m_percListIds holds perk ids in line order, filled together with the lines by
            // RefreshFeatureList, so a line index maps straight to its perk. Out-of-range lines
            // only hide the panel.
            const int line = box->GetSelectedLine();
            if (line >= 0 && static_cast<size_t>(line) < m_percListIds.size())
                ShowPercInfo(m_percListIds[static_cast<size_t>(line)]);
        });
        m_percList->SetHandler(GUIEventDoubleClick, [](IntrusivePtr<TextBox>, int) {});
    }

    m_closeButton = FindComponent("closebutton");
    m_okButton = FindComponent("okbutton");
    m_percInfoPanel = FindComponent("percinfopanel");
    m_percButton = FindComponent("featurebutton");
    SetComponentHandler("closebutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { OnCloseClick(); });
    SetComponentHandler("okbutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { OnOkClick(); });
    // Cycles through squad slots 0, 1 and 2; with changes pending, RequestUnit asks before
    // switching.
    SetComponentHandler("nextunitbutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) {
        (void)RequestUnit((m_unitIndex + 1) % 3);
    });
    SetComponentHandler("featurebutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) {
        // The overlay works on the same unit slot and hands a chosen perk back through TakePerc.
        ScreenManager::Instance().AddScreen(MakeIntrusive<UnitPercAddScreen>(m_unitIndex), 0);
    });
    for (int face = 0; face < 3; ++face)
    {
        IntrusivePtr<GUIComponent> component = FindComponent("face" + std::to_string(face));
        if (!component)
            continue;
        // Each face requests the unit given by its own user data.
        component->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            (void)RequestUnit(sender->GetUserData());
        });
        if (const IntrusivePtr<Unit> unit = OwnPlayerData::Instance().GetSquadUnit(face))
        {
            component->SetHint(unit->GetName());
            ShowFigure(*component, *unit, OwnPlayerData::Instance().GetSquadContainer(face));
        }
        m_faces[static_cast<size_t>(face)] = std::move(component);
    }
    // Runs last because RefreshUnitPanel, reached through SelectUnit, fills the rows and buttons
    // built above.
    SelectUnit(unitIndex);
}

UnitPercScreen::~UnitPercScreen()
{
    // Gone by a main-screen switch or the shut-down: nothing unsent may stay on the record.
    (void)RevertRecord();
}

IntrusivePtr<GUIComponent> UnitPercScreen::CreateStatRow(const IntrusivePtr<GUIComponent>& parent, const std::string& name)
{
    // The value label is returned, and it is what RefreshUnitPanel captions; the stat's name is a
    // right-aligned child label placed just left of it.
    IntrusivePtr<GUIComponent> value = MakeIntrusive<GUIComponent>(parent, nullptr, GUILabel);
    value->SetName(name);
    value->SetCaptionColor(0xFFFFFFFF, false);
    value->SetCaptionColors(0, 0xFF000000, false);
    value->SetHorizontalAlign(AlignLeft);
    value->SetWidth(120);
    value->SetHeight(10);
    value->SetCenterOffset({-50, 0});
    value->SetCursor(0);
    value->SetCaption("123%");
    IntrusivePtr<GUIComponent> label = MakeIntrusive<GUIComponent>(value, nullptr, GUILabel);
    label->SetFont(0);
    label->SetCaptionColor(0xFFFFFFFF, false);
    label->SetCaptionColors(0, 0xFF000000, false);
    label->SetHorizontalAlign(AlignRight);
    label->SetPosition(-5.0f, 0.0f, -0.1f);
    label->SetCaption(Text("Stat." + name) + ":");
    return value;
}

void UnitPercScreen::BuildSkillRow(int skill, const IntrusivePtr<GUIComponent>& parent)
{
    const std::string skillName = GameNames::kSkills[static_cast<size_t>(skill)];
    // The raise and lower buttons are found later by the names incbtn and decbtn, and each
    // button's user data carries the skill index its click handler passes on.
    IntrusivePtr<GUIComponent> row = CreateStatRow(parent, "skill_" + skillName);
    IntrusivePtr<GUIComponent> icon = MakeIntrusive<GUIComponent>(row, nullptr, GUILabel);
    icon->SetPosition(-120.0f, 0.0f, -0.1f);
    icon->SetCaption("#{s_" + skillName + "}");

    NodeManager& nodes = NodeManager::Instance();
    const IntrusivePtr<Node> look = nodes.CreateNode(kButtonLook);
    IntrusivePtr<GUIComponent> raise = MakeIntrusive<GUIComponent>(row, look, GUIButton);
    raise->SetName("incbtn");
    raise->SetEventReaction(GUIEventOnEnable, MakeIntrusive<GUIEventReaction>(nullptr, nullptr, look));
    raise->SetEventReaction(GUIEventOnDisable,
                            MakeIntrusive<GUIEventReaction>(nullptr, nullptr, nodes.CreateNode(kDisabledButtonLook)));
    // The hint tells why a raise is refused, so it shows on the disabled button too.
    raise->SetForceHint(true);
    raise->SetCaption("#{btn_inc}");
    raise->SetWidth(24);
    raise->SetHeight(24);
    raise->SetPosition(35.0f, 0.0f, -0.1f);
    raise->SetUserData(skill);
    raise->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) { OnIncrease(sender->GetUserData()); });

    IntrusivePtr<GUIComponent> lower = MakeIntrusive<GUIComponent>(row, nodes.CreateNode(kButtonLook), GUIButton);
    lower->SetName("decbtn");
    lower->SetCaption("#{btn_dec}");
    lower->SetWidth(25);
    lower->SetHeight(25);
    lower->SetPosition(65.0f, 0.0f, -0.1f);
    lower->SetUserData(skill);
    lower->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) { OnDecrease(sender->GetUserData()); });
    // The lower button stays hidden until the skill has a raise in the log.
    lower->SetVisible(false);
    m_skillRows[static_cast<size_t>(skill)] = std::move(row);
}

const IntrusivePtr<GUIComponent>& UnitPercScreen::GetSkillRow(int skill) const
{
    // at throws std::out_of_range for an index outside the rows.
    return m_skillRows.at(static_cast<size_t>(skill));
}

const IntrusivePtr<GUIComponent>& UnitPercScreen::GetStatValue(int stat) const
{
    return m_statValues.at(static_cast<size_t>(stat));
}

IntrusivePtr<Unit> UnitPercScreen::GetUnit() const
{
    // There is no unit before one is selected, so every method that starts from GetUnit does
    // nothing until then.
    return m_unitIndex < 0 ? nullptr : OwnPlayerData::Instance().GetSquadUnit(m_unitIndex);
}

void UnitPercScreen::TakeSelectionValues()
{
    // Clears the raise log and the unsent flag along with the snapshot, so past edits can no
    // longer be reverted.
    m_unsentEdits = false;
    m_skillRaises.clear();
    m_percsAtSelection.clear();
    m_percCountAtSelection = 0;
    m_statsAtSelection = UnitStats();
    const IntrusivePtr<Unit> unit = GetUnit();
    if (!unit)
        return;
    // The stats snapshot includes what the skills add, matching how RefreshUnitPanel computes the
    // values it compares against.
    unit->GetSkills().ComputeStatsWithSkills(&m_statsAtSelection);
    m_freeSkillPointsAtSelection = static_cast<int16_t>(unit->GetFreeSkillPoints());
    m_freeFeaturePointsAtSelection = static_cast<int16_t>(unit->GetFreeFeaturePoints());
    m_percsAtSelection = unit->GetSkills().GetPercs();
    m_percCountAtSelection = static_cast<int>(m_percsAtSelection.size());
}

void UnitPercScreen::SelectUnit(int unitIndex)
{
    // Only slots 0 to 2 are accepted, and choosing the current unit does nothing.
    if (unitIndex == m_unitIndex || unitIndex < 0 || unitIndex > 2)
        return;
    // Leaving a unit first sends its changes. After a successful send, TakeSelectionValues has
    // cleared the unsent flag, so the revert that follows acts only when the send failed or was
    // refused.
    if (m_unitIndex >= 0)
    {
        (void)SendCurrentUnitUpdate();
        // A refused send leaves changes that the next unit's selection would otherwise orphan.
        (void)RevertRecord();
        PlaySound(kSwitchSound);
    }
    m_unitIndex = unitIndex;
    if (const IntrusivePtr<GUIComponent> selector = FindComponent("unitselector"))
        if (const IntrusivePtr<GUIComponent>& face = m_faces[static_cast<size_t>(unitIndex)])
        {
            // The selector is placed on the chosen face, two units further along z.
            const Vector3 at = face->GetPosition();
            selector->SetPosition(at.x, at.y, at.z + 2.0f);
        }
    // The snapshot must be taken before the refresh, since the refresh derives free points from
    // it.
    TakeSelectionValues();
    RefreshUnitPanel();
}

bool UnitPercScreen::RequestUnit(int unitIndex)
{
    // Returns false only for the current unit; true means it either switched now or a question is
    // open.
    if (unitIndex == m_unitIndex)
        return false;
    if (!HasChanges())
    {
        SelectUnit(unitIndex);
        return true;
    }
    // The question's callback captures nothing, so the wanted slot goes through s_requestedUnit
    // and the screen is found again on yes. The answered switch sends pending changes through
    // SelectUnit.
    s_requestedUnit = unitIndex;
    AskQuestion(Text("Screen.Perc.ChangeUnitQuery"), [](IntrusivePtr<Screen>) {
        if (UnitPercScreen* screen = FindPercScreen())
            screen->SelectUnit(s_requestedUnit);
    });
    return true;
}

bool UnitPercScreen::HasChanges() const
{
    const IntrusivePtr<Unit> unit = GetUnit();
    if (!unit)
        return false;
    // Only two things count as a change: free skill points below the snapshot, and a perk count
    // different from it. Raising a skill with 5 free points leaves 4, which is a change; a perk
    // set of the same size but with other members is not.
    return static_cast<int16_t>(unit->GetFreeSkillPoints()) < m_freeSkillPointsAtSelection ||
           static_cast<int>(unit->GetSkills().GetPercs().size()) != m_percCountAtSelection;
}

bool UnitPercScreen::SendCurrentUnitUpdate()
{
    const IntrusivePtr<Unit> unit = GetUnit();
    if (!unit || !HasChanges())
        return false;
    const std::set<uint16_t>& percs = unit->GetSkills().GetPercs();
    const int newCount = static_cast<int>(percs.size()) - m_percCountAtSelection;
    std::vector<uint16_t> newPercs;
    for (const uint16_t id : percs)
        if (m_percsAtSelection.count(id) == 0)
            newPercs.push_back(id);
    // The new perks must account for the whole growth of the set. With a snapshot of {1, 4} and a
    // current set of {1, 7}, newCount is 0 but 7 is new, so nothing is sent and a warning is
    // logged.
    if (static_cast<int>(newPercs.size()) != newCount)
    {
        *GetLog() << LogLevel::Warning << "SendCurrentUnitUpdate: invalid count features" << LogEnd();
        return false;
    }
    IntrusivePtr<Command> command = MakeIntrusive<Command>(MessageId::kUnitUpdate);
    command->SetBody(MakeIntrusive<MemoryFile>());
    BaseFile& body = *command->GetBody();
    // Body order: the unit id; the uint16 count of raises; one skill index per raise, so two
    // raises of skill 2 give 2, 2; then the uint16 count of new perks and their ids.
    body << unit->GetId() << static_cast<uint16_t>(m_skillRaises.size());
    for (const uint16_t skill : m_skillRaises)
        body << skill;
    body << static_cast<uint16_t>(newPercs.size());
    for (const uint16_t id : newPercs)
        body << id;
    // A failed send keeps the edits and the snapshot, so they can still be sent or reverted.
    if (!GameClient::Instance().Send(command))
        return false;
    // What went out is the server's now: a later revert must not take it back.
    TakeSelectionValues();
    return true;
}

bool UnitPercScreen::RevertRecord()
{
    const IntrusivePtr<Unit> unit = GetUnit();
    // Nothing is reverted without unsent edits or without a visible change; true means the record
    // was put back.
    if (!unit || !m_unsentEdits || !HasChanges())
        return false;
    m_unsentEdits = false;
    unit->SetFreeSkillPoints(static_cast<uint16_t>(m_freeSkillPointsAtSelection));
    unit->SetFreeFeaturePoints(static_cast<uint16_t>(m_freeFeaturePointsAtSelection));
    UnitSkills& skills = unit->GetSkills();
    // Each log entry lowers its skill by one, so a skill raised twice drops by two.
    for (const uint16_t skill : m_skillRaises)
        skills.SetSkill(skill, static_cast<uint16_t>(skills.GetSkill(skill) - 1));
    m_skillRaises.clear();
    // Exactly the set held at the selection: a set built afresh would also hold the perk 0 that a
    // new UnitSkills starts with, which a record from the server does not carry, and that perk would
    // then count as a change and travel as taken.
    skills.SetPercs(m_percsAtSelection);
    return true;
}

void UnitPercScreen::RevertChanges()
{
    // Redraws only when something was reverted.
    if (RevertRecord())
        RefreshUnitPanel();
}

bool UnitPercScreen::IsTakeable(const Unit& unit, uint16_t percId, int16_t level)
{
    if (!unit.GetSkills().CanTakePerc(percId, level, false))
        return false;
    // Implant perks need no free feature point; every other perk needs at least one.
    return IsImplantPerc(percId) || unit.GetFreeFeaturePoints() > 0;
}

void UnitPercScreen::TakePerc(uint16_t percId)
{
    const IntrusivePtr<Unit> unit = GetUnit();
    if (!unit)
        return;
    // A refused perk still triggers a redraw.
    if (IsTakeable(*unit, percId, m_playerLevel))
    {
        unit->GetSkills().AddPerc(percId);
        m_unsentEdits = true;
    }
    RefreshUnitPanel();
}

void UnitPercScreen::OnIncrease(int skill)
{
    const IntrusivePtr<Unit> unit = GetUnit();
    // Free points are not lowered here. The log grows by one, and RefreshUnitPanel sets the free
    // points to the snapshot minus the log length: 3 at selection and two raises leave 1.
    if (!unit || unit->GetFreeSkillPoints() == 0 || skill < 0 || skill >= kSkillRows)
        return;
    UnitSkills& skills = unit->GetSkills();
    skills.SetSkill(skill, static_cast<uint16_t>(skills.GetSkill(skill) + 1));
    m_skillRaises.push_back(static_cast<uint16_t>(skill));
    m_unsentEdits = true;
    RefreshUnitPanel();
}

void UnitPercScreen::OnDecrease(int skill)
{
    const IntrusivePtr<Unit> unit = GetUnit();
    // Only a skill with a logged raise can be lowered, so no skill falls below its value at
    // selection; each click removes one matching log entry.
    const auto raise = std::find(m_skillRaises.begin(), m_skillRaises.end(), static_cast<uint16_t>(skill));
    if (!unit || raise == m_skillRaises.end())
        return;
    UnitSkills& skills = unit->GetSkills();
    skills.SetSkill(skill, static_cast<uint16_t>(skills.GetSkill(skill) - 1));
    m_skillRaises.erase(raise);
    RefreshUnitPanel();
}

void UnitPercScreen::OnCloseClick()
{
    // While there are changes, the close button acts as cancel: a click reverts them and keeps the
    // screen open.
    if (HasChanges())
    {
        RevertChanges();
        return;
    }
    Close(nullptr);
}

void UnitPercScreen::OnOkClick()
{
    (void)SendCurrentUnitUpdate();
    Close(nullptr);
}

std::set<uint16_t> UnitPercScreen::GetImplantPercsAtHand(int unitIndex, int16_t level)
{
    std::set<uint16_t> percs;
    const IntrusivePtr<Unit> unit = OwnPlayerData::Instance().GetSquadUnit(unitIndex);
    const IntrusivePtr<GameContainer> container = OwnPlayerData::Instance().GetSquadContainer(unitIndex);
    if (!unit || !container)
        return percs;
    // Each implant-prototype item in the unit's squad container that carries a feature offers that
    // perk, provided the unit lacks it and CanTakePerc allows it; the set counts two equal
    // implants once.
    for (const IntrusivePtr<Stuff>& item : container->GetItems())
    {
        const auto* implant = item ? dynamic_cast<const ImplantantPrototype*>(item->GetPrototype().Get()) : nullptr;
        if (!implant || !implant->GetFeature())
            continue;
        const auto id = static_cast<uint16_t>(implant->GetFeature()->GetId());
        if (!unit->GetSkills().HasPerc(id) && unit->GetSkills().CanTakePerc(id, level, true))
            percs.insert(id);
    }
    return percs;
}

void UnitPercScreen::ShowPercIcon(const IntrusivePtr<GUIComponent>& icon, const std::string& iconName)
{
    if (!icon || !icon->GetSceneNode())
        return;
    // Any earlier icon is removed first, so an empty name leaves the slot blank.
    icon->GetSceneNode()->RemoveAllChildren();
    if (iconName.empty())
        return;
    if (const IntrusivePtr<Node> node = IconManager::Instance().CreateIconNode(iconName, 0xFFFFFFFF, 32.0f, -1, 0xFF000000))
    {
        // Drawn with the screen's layer, or the screen's own backing would cover it.
        node->SetLayer(icon->GetSceneNode()->GetLayer(), true);
        icon->GetSceneNode()->AddChild(node);
    }
}

void UnitPercScreen::ShowFigure(const GUIComponent& face, const Unit& unit, const IntrusivePtr<GameContainer>& container)
{
    if (!face.GetSceneNode())
        return;
    // The figure's nodes stay under the face; the manager that built them is not kept, as a
    // standing figure never changes its frame.
    IntrusivePtr<Node> holder = MakeIntrusive<Node>();
    holder->SetPosition(Vector3(0.0f, 25.0f, -1.0f), true);
    const IntrusivePtr<UnitFaceManager> figure = MakeIntrusive<UnitFaceManager>(unit.GetFace());
    figure->SetParentNode(holder);
    // Without a container, the figure is drawn without equipped stuff.
    if (container)
        figure->FillFromUnit(unit.GetEquippedStuff(*container));
    figure->Update(false);
    holder->SetLayer(face.GetSceneNode()->GetLayer(), true);
    face.GetSceneNode()->AddChild(holder);
}

void UnitPercScreen::RefreshUnitPanel()
{
    const IntrusivePtr<Unit> unit = GetUnit();
    if (!unit || !IsReady())
        return;
    UnitSkills& skills = unit->GetSkills();
    UnitStats stats;
    skills.ComputeStatsWithSkills(&stats);
    // A record replaced under the screen may hold fewer points than were raised: drop those raises.
    bool dropped = false;
    for (int skill = 0; skill < kSkillRows; ++skill)
    {
        // A skill whose log holds more raises than its current computed value loses all of them:
        // three raises against a value of 2 lower the record by 3, clamped at 0.
        const auto raises = std::count(m_skillRaises.begin(), m_skillRaises.end(), static_cast<uint16_t>(skill));
        if (raises == 0 || raises <= stats.skills[static_cast<size_t>(skill)])
            continue;
        std::erase(m_skillRaises, static_cast<uint16_t>(skill));
        skills.SetSkill(skill, static_cast<uint16_t>(std::max<int>(0, skills.GetSkill(skill) - static_cast<int>(raises))));
        dropped = true;
    }
    // Stats are computed again only when a raise was dropped.
    if (dropped)
        skills.ComputeStatsWithSkills(&stats);

    // Free points are derived rather than counted down: 5 at selection minus 2 raises gives 3, and
    // the result is clamped at 0.
    const int freeSkill = m_freeSkillPointsAtSelection - static_cast<int>(m_skillRaises.size());
    unit->SetFreeSkillPoints(static_cast<uint16_t>(std::max(0, freeSkill)));
    if (const IntrusivePtr<GUIComponent> value = FindComponent("freeskillvalue"))
        value->SetCaption(std::to_string(unit->GetFreeSkillPoints()));
    // Implant perks cost no feature point, so only new perks that are not implant perks are
    // subtracted from the feature points at selection.
    int boughtPercs = 0;
    for (const uint16_t id : skills.GetPercs())
        if (m_percsAtSelection.count(id) == 0 && !IsImplantPerc(id))
            ++boughtPercs;
    const int freeFeature = m_freeFeaturePointsAtSelection - boughtPercs;
    unit->SetFreeFeaturePoints(static_cast<uint16_t>(std::max(0, freeFeature)));

    int shown = 0;
    for (int stat = 0; stat < kStatRows; ++stat)
    {
        const IntrusivePtr<GUIComponent>& row = m_statValues[static_cast<size_t>(stat)];
        if (!row)
            continue;
        const float value = stats.stats[static_cast<size_t>(stat)];
        const std::string text = StatText(stat, value);
        row->SetVisible(!text.empty());
        if (text.empty())
            continue;
        // shown counts only visible rows, so the visible stats pack together from the first row
        // position.
        row->SetPosition(kStatRowX, kFirstRowY + kStatRowStep * static_cast<float>(shown++), kRowDepth);
        row->SetCaption(ChangePrefix(value, m_statsAtSelection.stats[static_cast<size_t>(stat)]) + text);
    }

    const SkillPreset& preset = SkillPreset::Instance();
    shown = 0;
    for (int skill = 0; skill < kSkillRows; ++skill)
    {
        const IntrusivePtr<GUIComponent>& row = m_skillRows[static_cast<size_t>(skill)];
        if (!row)
            continue;
        const int16_t value = stats.skills[static_cast<size_t>(skill)];
        const int16_t before = m_statsAtSelection.skills[static_cast<size_t>(skill)];
        row->SetCaption(ChangePrefix(value, before) + std::to_string(value));
        row->SetHint(GetSkillHintText(skill, &stats, false));
        if (const IntrusivePtr<GUIComponent> raise = row->FindChild("incbtn"))
        {
            // Raising is allowed below the preset's maximum for the player level. The button
            // appears only with free points and a value under 100, and when disabled its hint
            // explains why.
            const bool enabled = skills.GetSkill(skill) < preset.GetMaxSkillValue(skill, m_playerLevel);
            raise->SetVisible(unit->GetFreeSkillPoints() > 0 && value < 100);
            raise->SetEnabled(enabled);
            raise->SetHint(enabled ? std::string() : Text("Stat.skilldisablehint"));
        }
        if (const IntrusivePtr<GUIComponent> lower = row->FindChild("decbtn"))
            lower->SetVisible(std::find(m_skillRaises.begin(), m_skillRaises.end(), static_cast<uint16_t>(skill)) !=
                              m_skillRaises.end());
        // A negative skill value hides the row, and the row takes no position.
        row->SetVisible(value >= 0);
        if (value >= 0)
            row->SetPosition(kSkillRowX, kFirstRowY + kSkillRowStep * static_cast<float>(shown++), kRowDepth);
    }

    RefreshFeatureList();
    // Carried implants that offer perks are shown in brackets after the free points, for example 1
    // (2); the perk button appears when either number is above zero.
    const int implants = static_cast<int>(GetImplantPercsAtHand(m_unitIndex, m_playerLevel).size());
    if (const IntrusivePtr<GUIComponent> value = FindComponent("freefeaturevalue"))
        value->SetCaption(std::to_string(unit->GetFreeFeaturePoints()) +
                          (implants > 0 ? " (" + std::to_string(implants) + ")" : std::string()));
    if (m_percButton)
        m_percButton->SetVisible(unit->GetFreeFeaturePoints() + implants > 0);
    // The confirm button appears only when there are changes, and the close button then reads
    // cancel.
    const bool changed = HasChanges();
    if (m_okButton)
        m_okButton->SetVisible(changed);
    if (m_closeButton)
        m_closeButton->SetCaption(Text(changed ? "cancel" : "close"));
}

void UnitPercScreen::RefreshFeatureList()
{
    m_percListIds.clear();
    if (!m_percList)
        return;
    m_percList->Clear();
    const IntrusivePtr<Unit> unit = GetUnit();
    if (!unit)
        return;
    PrototypeRepository& repository = PrototypeRepository::Instance();
    // One line per name key: the family's highest rank stands for it, in order of first appearance.
    std::vector<std::string> order;
    std::map<std::string, std::pair<uint16_t, int>> best;
    for (const uint16_t id : unit->GetSkills().GetPercs())
    {
        // Perk 0 never gets a line.
        if (id == 0)
            continue;
        const IntrusivePtr<Perc> perc = repository.FindPerc(id);
        if (!perc)
            continue;
        const int rank = GetPercRank(id);
        // The first id of a name key fixes its line's place; a later id with the same key replaces
        // it only if its rank is higher.
        const auto found = best.find(perc->GetNameKey());
        if (found == best.end())
        {
            order.push_back(perc->GetNameKey());
            best.emplace(perc->GetNameKey(), std::make_pair(id, rank));
        }
        else if (rank > found->second.second)
            found->second = {id, rank};
    }
    for (const std::string& key : order)
    {
        const auto [id, rank] = best.at(key);
        const IntrusivePtr<Perc> perc = repository.FindPerc(id);
        std::string line;
        // The prefix marks the kept perk as new when its id was not held at selection, using the
        // implant or the rise colour.
        if (m_percsAtSelection.count(id) == 0)
            line = perc->IsImplantant() ? kImplantPrefix : kRisePrefix;
        line += perc->GetName();
        // Ranks above one are appended: a family held at ranks 1 and 3 shows one line ending in x
        // 3.
        if (rank > 1)
            line += " x " + std::to_string(rank);
        m_percList->AddLine(line);
        m_percListIds.push_back(id);
    }
}

void UnitPercScreen::ShowPercInfo(uint16_t percId)
{
    const IntrusivePtr<Unit> unit = GetUnit();
    const IntrusivePtr<Perc> perc = PrototypeRepository::Instance().FindPerc(percId);
    if (!m_percInfoPanel || !unit || !perc)
        return;
    m_percInfoPanel->SetVisible(true);
    ShowPercIcon(m_percInfoPanel->FindChild("icon"), perc->GetIcon());
    if (const IntrusivePtr<GUIComponent> name = m_percInfoPanel->FindChild("percname"))
        name->SetCaption(perc->GetName());
    // The description field shows the perk's requirement text, not its description.
    if (const IntrusivePtr<GUIComponent> description = m_percInfoPanel->FindChild("description"))
        description->SetCaption(GetPercRequirementText(unit->GetSkills(), percId, m_playerLevel, true, false));
}

void OpenUnitPercScreen(int unitIndex)
{
    ScreenManager::Instance().AddScreen(MakeIntrusive<UnitPercScreen>(unitIndex), 0);
}
