/*
 * Builds team creation from its layout and keeps one NewTeam that collects the face and name of
 * each unit in turn. Every change to the look goes through ApplySwitchers: it reads each
 * switcher's position, writes the matching element into the current unit's face and rebuilds the
 * figure. StartUnit resets the switchers and rolls a random look and name for a unit. AcceptUnit
 * either moves to the next unit or sends the finished team, guarded by m_teamSent. The constructor
 * must build the switchers before StartUnit runs, because StartUnit reads them.
 */
#include "game/screens/MakeTeamScreen.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/XMLLoader.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/sound/PlayList.h"
#include "engine/presentation/sound/Sound.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/ErrorMessage.h"
#include "game/client/GameClient.h"
#include "game/client/RequestSenders.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/model/faces/UnitFaces.h"
#include "game/screens/TeamNames.h"

#include <cstdlib>
#include <utility>

namespace {

constexpr const char* kButtonNode = "/gui/component/btn-small-create.xml";
constexpr const char* kButtonMouseInNode = "/gui/component/btn-small-mousein.xml";

/// Appearance slots the switchers 0 to 5 set.
constexpr std::array<int, MakeTeamScreen::kSwitcherCount> kSwitcherSlots = {6, -1, 0, 7, 10, 9};

constexpr uint32_t kValueColor = 0xFFFFFF00;
constexpr uint32_t kNameColor = 0xFFFFFFFF;
constexpr uint32_t kShadowColor = 0xFF000000;
constexpr float kValueX = 20.0f;
constexpr float kArrowX = 110.0f;
constexpr float kNameX = -150.0f;
constexpr int kArrowWidth = 50;
constexpr int kArrowHeight = 25;
/// Where the marker of the current unit stands from that unit's name.
constexpr Vector3 kArrowOffset{-90.0f, 40.0f, -1.0f};

[[nodiscard]] std::string Text(const std::string& key)
{
    return LanguageManager::Instance().GetText(key);
}

/// Whether the id of a hair element is the first colour of its style.
[[nodiscard]] bool IsFirstHairColor(uint32_t id)
{
    // For example, 421 passes and 422 or 423 does not, so each style keeps one entry and the
    // colour position is added to it later.
    return id % 10 == 1;
}

} // namespace

// m_gender is 1 for men and 2 for women; it selects both the preset file and the repository
// elements.
MakeTeamScreen::MakeTeamScreen(int male)
    : m_gender(male != 0 ? 1 : 2)
{
    // When the layout fails, the constructor builds no switchers and starts no unit.
    if (!LoadLayout(kLayoutFile))
        return;
    m_namePresets = LoadNamePresets(m_gender == 1 ? kMalePresetFile : kFemalePresetFile);

    m_teamName = FindComponent("teamname");
    if (m_teamName)
    {
        // The team-name field stays hidden. The team sent to the server takes the account's user
        // name (see AcceptUnit), not this field's caption.
        m_teamName->SetAllowedCharacters(kUnitNameCharacters);
        m_teamName->SetCaption(GameClient::Instance().GetUserName());
        m_teamName->SetVisible(false);
    }
    m_editUnitName = FindComponent("editunitname");
    if (m_editUnitName)
        m_editUnitName->SetAllowedCharacters(kUnitNameCharacters);
    // Holders "unitface1" to "unitface3" go to indices 0 to 2, matching m_currentUnit.
    for (int unit = 0; unit < NewTeam::kUnitCount; ++unit)
        m_unitFaces[static_cast<size_t>(unit)] = FindComponent("unitface" + std::to_string(unit + 1));

    NodeManager& nodes = NodeManager::Instance();
    // Both nodes are created once and shared by every arrow button. Mouse-in swaps an arrow to the
    // second node and mouse-out swaps it back.
    m_buttonNode = nodes.CreateNode(kButtonNode);
    m_buttonMouseInNode = nodes.CreateNode(kButtonMouseInNode);
    BuildSwitchers();

    m_arrow = FindComponent("arrow");
    SetComponentHandler("okbutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { AcceptUnit(); });
    SetComponentHandler("exitbutton", GUIEventClick, [](IntrusivePtr<GUIComponent>, int, int) { Quit(); });
    SetComponentHandler("randomnamebutton", GUIEventClick,
                        [this](IntrusivePtr<GUIComponent>, int, int) { RandomName(); });
    SetComponentHandler("randomfacebutton", GUIEventClick,
                        [this](IntrusivePtr<GUIComponent>, int, int) { RandomFace(); });
    // Runs last because it needs the switchers, the edit field, the marker and the face holders.
    StartUnit();
}

MakeTeamScreen::~MakeTeamScreen() = default;

std::vector<std::string> MakeTeamScreen::LoadNamePresets(const std::string& fileName)
{
    std::vector<std::string> presets;
    const IntrusivePtr<XMLElement> root = MakeIntrusive<XMLLoader>(fileName)->Execute(true, false, 0);
    if (!root || root->GetChildren().empty() || root->GetChildren().front().name != "namepreset")
    {
        *GetLog() << LogLevel::Warning << "Invalid name preset: " << fileName << LogEnd();
        return presets;
    }
    // Only the first top-level element is read, and children not named "name" are skipped.
    for (const XMLElement::Child& child : root->GetChildren().front().element->GetChildren())
        if (child.name == "name")
            presets.push_back(child.element->GetText());
    return presets;
}

void MakeTeamScreen::BuildSwitchers()
{
    UnitFaceRepository& repository = UnitFaceRepository::Instance();
    for (int i = 0; i < kSwitcherCount; ++i)
    {
        std::vector<uint32_t>& values = m_switchers[static_cast<size_t>(i)].values;
        // The colour switcher holds the offsets 0 to kHairColors - 1 rather than element ids, so
        // its slot entry of -1 is never used.
        if (i == kHairColorSwitcher)
        {
            for (uint32_t color = 0; color < kHairColors; ++color)
                values.push_back(color);
            continue;
        }
        values = repository.GetElements(kSwitcherSlots[static_cast<size_t>(i)], m_gender, true);
        // A hair style is listed once, by its first colour; the colour switcher picks the others.
        if (i == kHairSwitcher)
            std::erase_if(values, [](uint32_t id) { return !IsFirstHairColor(id); });
    }

    const IntrusivePtr<GUIComponent> root = FindComponent("switchroot");
    if (!root)
        return;
    // Rows are counted only for switchers that have values, so rows leave no gaps. If switcher 3
    // were empty, switcher 4 would take row 3.
    int row = 0;
    for (int i = 0; i < kSwitcherCount; ++i)
        if (!m_switchers[static_cast<size_t>(i)].values.empty())
            BuildSwitcherRow(i, row++, root);
}

void MakeTeamScreen::BuildSwitcherRow(int index, int row, const IntrusivePtr<GUIComponent>& root)
{
    IntrusivePtr<GUIComponent> value = MakeIntrusive<GUIComponent>(root, nullptr, GUILabel);
    // For example, row 2 sits at y = 35 * 2 = 70 under "switchroot".
    value->SetPosition(kValueX, kRowHeight * static_cast<float>(row), -0.5f);
    value->SetCaptionColor(kValueColor, false);
    value->SetCaptionColors(0, kShadowColor, false);

    // The lambda captures by reference, so the arrows become children of this row's value label.
    const auto addArrow = [&](float x, const char* caption, int tag) {
        IntrusivePtr<GUIComponent> arrow = MakeIntrusive<GUIComponent>(value, m_buttonNode, GUIButton);
        arrow->SetEventReaction(GUIEventMouseIn, MakeIntrusive<GUIEventReaction>(nullptr, nullptr, m_buttonMouseInNode));
        arrow->SetEventReaction(GUIEventMouseOut, MakeIntrusive<GUIEventReaction>(nullptr, nullptr, m_buttonNode));
        arrow->SetPosition(x, 0.0f, -0.5f);
        arrow->SetCaption(caption);
        arrow->SetUserData(tag);
        arrow->SetWidth(kArrowWidth);
        arrow->SetHeight(kArrowHeight);
        arrow->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            Step(sender->GetUserData());
        });
    };
    // The tag's sign gives the direction and its magnitude gives the switcher plus one. Index 2
    // gets tags -3 and 3, which Step maps back to switcher 2.
    addArrow(-kArrowX, "#{btn_arrow_l}", -(index + 1));
    addArrow(kArrowX, "#{btn_arrow_r}", index + 1);

    IntrusivePtr<GUIComponent> name = MakeIntrusive<GUIComponent>(value, nullptr, GUILabel);
    name->SetPosition(kNameX, 0.0f, -1.0f);
    name->SetFont(1);
    name->SetCursor(2);
    // Right-aligned: the name ends where the left arrow's row begins, whatever its length.
    name->SetHorizontalAlign(AlignRight);
    name->SetCaptionColor(kNameColor, false);
    name->SetCaptionColors(0, kShadowColor, false);
    name->SetCaption(Text("Screen.MakeTeam.switcher" + std::to_string(index)));

    // Only switchers with a row get a label, and ApplySwitchers skips those without one.
    m_switchers[static_cast<size_t>(index)].label = std::move(value);
}

void MakeTeamScreen::StartUnit()
{
    // The zeroed positions are overwritten by RandomFace below; the explicit ApplySwitchers before
    // it applies the gender-fixed face once first.
    for (Switcher& switcher : m_switchers)
        switcher.position = 0;
    if (m_editUnitName)
        m_editUnitName->SetCaption("");
    if (m_arrow)
        if (const IntrusivePtr<GUIComponent> unit = FindComponent("unit" + std::to_string(m_currentUnit + 1)))
            m_arrow->SetPositionV(unit->GetPosition() + kArrowOffset);
    // FixFaceForGender takes 1 for men and 0 for women, unlike m_gender's 1 and 2.
    FixFaceForGender(m_team, m_currentUnit, m_gender == 1 ? 1 : 0);
    ApplySwitchers();
    RandomFace();
    RandomName();
}

void MakeTeamScreen::ApplySwitchers()
{
    // The face is edited in place in the team, so accepted units keep whatever their switchers
    // last set.
    UnitFace& face = m_team.faces[static_cast<size_t>(m_currentUnit)];
    for (int i = 0; i < kSwitcherCount; ++i)
    {
        const Switcher& switcher = m_switchers[static_cast<size_t>(i)];
        if (!switcher.label || switcher.values.empty())
            continue;
        // Step's wrap and RandomFace's modulo keep each position inside its value list.
        const uint32_t value = switcher.values[static_cast<size_t>(switcher.position)];
        if (i == kHairColorSwitcher)
        {
            switcher.label->SetCaption(Text("Screen.MakeTeam.haircolor" + std::to_string(value + 1)));
            continue;
        }
        // The style id plus the colour position gives the element. Style 421 with colour position
        // 2 gives 423. Every apply recomputes the hair, so changing only the colour also updates
        // the style element.
        const uint32_t id =
            i == kHairSwitcher ? value + static_cast<uint32_t>(m_switchers[kHairColorSwitcher].position) : value;
        // An element the data set lacks leaves the slot and the caption as they were.
        const IntrusivePtr<UnitFaceElement> element = UnitFaceRepository::Instance().FindElement(static_cast<int32_t>(id));
        if (!element || !SetFaceElement(face, id, 0))
            continue;
        switcher.label->SetCaption(GetFaceElementHintText(*element));
    }
    RebuildFigure();
}

void MakeTeamScreen::RebuildFigure()
{
    // Only the current unit's holder is cleared and rebuilt. Figures of earlier units stay in
    // their own holders, and m_figure points to the current one.
    const IntrusivePtr<GUIComponent>& holder = m_unitFaces[static_cast<size_t>(m_currentUnit)];
    if (!holder || !holder->GetSceneNode())
        return;
    holder->GetSceneNode()->RemoveAllChildren();
    m_figure = MakeIntrusive<UnitFaceManager>(m_team.faces[static_cast<size_t>(m_currentUnit)]);
    m_figure->SetParentNode(holder->GetSceneNode());
    m_figure->Update(false);
}

void MakeTeamScreen::Step(int32_t d)
{
    const int index = std::abs(d) - 1;
    // A tag of 0 would give index -1, so it is rejected first. Tags above kSwitcherCount fail the
    // index check.
    if (d == 0 || index >= kSwitcherCount)
        return;
    Switcher& switcher = m_switchers[static_cast<size_t>(index)];
    const int32_t count = static_cast<int32_t>(switcher.values.size());
    if (count == 0)
        return;
    switcher.position += d > 0 ? 1 : -1;
    // Wrapping with 5 values: forward from 4 goes to 0, and back from 0 goes to 4.
    if (switcher.position < 0)
        switcher.position = count - 1;
    else if (switcher.position >= count)
        switcher.position = 0;
    ApplySwitchers();
}

void MakeTeamScreen::RandomFace()
{
    for (Switcher& switcher : m_switchers)
        switcher.position =
            switcher.values.empty() ? 0 : std::rand() % static_cast<int32_t>(switcher.values.size());
    ApplySwitchers();
}

std::vector<std::string> MakeTeamScreen::TakenNames() const
{
    // The range includes the current unit's own slot. For unit 1 it returns the stored names of
    // units 0 and 1.
    return {m_team.unitNames.begin(), m_team.unitNames.begin() + m_currentUnit + 1};
}

std::string MakeTeamScreen::EditedName() const
{
    return m_editUnitName ? m_editUnitName->GetCaption() : std::string();
}

void MakeTeamScreen::RandomName()
{
    // std::rand is passed in as the generator, so the choice follows the program's rand seed.
    const std::string name = PickRandomUnitName(m_namePresets, TakenNames(), [] { return std::rand(); });
    if (m_editUnitName)
        m_editUnitName->SetCaption(name);
}

void MakeTeamScreen::AcceptUnit()
{
    // Sent once: a second click while the server's answer is on its way must not make a second team.
    if (m_teamSent)
        return;
    const std::string name = EditedName();
    if (!IsAllowedUnitName(name, TakenNames()))
    {
        ShowErrorMessage(Text("Screen.MakeTeam.nexterror"), false, false);
        return;
    }
    // The name is stored and shown on the "unitN" label before moving on, so the next unit's
    // TakenNames already includes it.
    m_team.unitNames[static_cast<size_t>(m_currentUnit)] = name;
    if (const IntrusivePtr<GUIComponent> unit = FindComponent("unit" + std::to_string(m_currentUnit + 1)))
        unit->SetCaption(name);
    // With three units, units 0 and 1 advance and accepting unit 2 sends the team.
    if (m_currentUnit < NewTeam::kUnitCount - 1)
    {
        ++m_currentUnit;
        StartUnit();
        return;
    }
    m_team.teamName = GameClient::Instance().GetUserName();
    // The flag is set before sending and is not cleared in this file, so any later click returns
    // at the top. The send result is discarded.
    m_teamSent = true;
    (void)SendCreateTeam(m_team);
}

void MakeTeamScreen::Quit()
{
    (void)SendLogout();
    // Shutdown follows the logout request directly, without waiting for an answer.
    Core::Instance().Shutdown(0);
}
