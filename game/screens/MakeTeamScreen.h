#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/screens/Screen.h"
#include "game/model/units/NewTeam.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class GUIComponent;
class Node;
class UnitFaceManager;

/// Team creation for an account without a team: the player names and dresses three units one
/// after the other (there is no way back to an accepted unit); the third accepted unit sends the
/// whole team, and the server's answer leads on to the lobby. Quitting logs out and ends the program.
///
/// The look is chosen with six switchers made in code under "switchroot", one row per switcher that
/// has values: hair style, hair colour (added to the style's id), body, undershirt, pants and shoes
/// of the account's gender. The row's arrows carry -(i + 1) and i + 1 in their tag and wrap around.
class MakeTeamScreen : public Screen
{
public:
    static constexpr const char* kLayoutFile = "/gui/maketeamscreen.xml";
    static constexpr const char* kMalePresetFile = "data/preset/male-unitname.xml";
    static constexpr const char* kFemalePresetFile = "data/preset/female-unitname.xml";
    static constexpr int kSwitcherCount = 6;
    static constexpr int kHairSwitcher = 0;
    static constexpr int kHairColorSwitcher = 1;
    /// Hair colours: added to the id of a style's first colour.
    static constexpr int kHairColors = 3;
    /// Vertical distance of two switcher rows.
    static constexpr float kRowHeight = 35.0f;

    struct Switcher
    {
        std::vector<uint32_t> values;
        int32_t position = 0;
        /// Shows the current value; null for a switcher without values (it has no row).
        IntrusivePtr<GUIComponent> label;
    };

    /// `male` non-zero: men (gender 1), else women (gender 2). Loads the layout (nothing more when it
    /// does not load), the gender's name presets and the switchers, then starts the first unit.
    explicit MakeTeamScreen(int male);
    ~MakeTeamScreen() override;

    /// Arrow click with tag d: switcher |d| - 1 one step forward (d > 0) or back, wrapping around.
    void Step(int32_t d);
    /// Every switcher at a random position (`rand`), then applied.
    void RandomFace();
    /// A random preset the name rule takes for the current unit into "editunitname"; an empty name
    /// when none fits.
    void RandomName();
    /// Takes the edited name when the name rule allows it (else an information box): the next unit
    /// starts, or after the third the team is sent to the server, once; the screen stays until the
    /// server's answer switches away.
    void AcceptUnit();
    /// Logs out and ends the program.
    static void Quit();

    /// Reads the presets of a file: the texts of the "name" children of its first top-level
    /// element, which must be "namepreset"; an empty list (logged) otherwise.
    [[nodiscard]] static std::vector<std::string> LoadNamePresets(const std::string& fileName);

    [[nodiscard]] const NewTeam& GetTeam() const { return m_team; }
    [[nodiscard]] int32_t GetCurrentUnit() const { return m_currentUnit; }
    [[nodiscard]] int32_t GetGender() const { return m_gender; }
    [[nodiscard]] const std::vector<std::string>& GetNamePresets() const { return m_namePresets; }
    [[nodiscard]] const Switcher& GetSwitcher(int index) const { return m_switchers.at(static_cast<size_t>(index)); }
    /// The figure of the unit being edited.
    [[nodiscard]] const IntrusivePtr<UnitFaceManager>& GetFigure() const { return m_figure; }
    [[nodiscard]] bool IsTeamSent() const { return m_teamSent; }

private:
    void BuildSwitchers();
    void BuildSwitcherRow(int index, int row, const IntrusivePtr<GUIComponent>& root);
    void StartUnit();
    void ApplySwitchers();
    void RebuildFigure();
    /// The stored names of the units up to the current one.
    [[nodiscard]] std::vector<std::string> TakenNames() const;
    [[nodiscard]] std::string EditedName() const;

    NewTeam m_team;
    int32_t m_currentUnit = 0;
    int32_t m_gender = 1;
    std::vector<std::string> m_namePresets;
    IntrusivePtr<GUIComponent> m_arrow;
    IntrusivePtr<GUIComponent> m_teamName;
    IntrusivePtr<GUIComponent> m_editUnitName;
    std::array<Switcher, kSwitcherCount> m_switchers;
    std::array<IntrusivePtr<GUIComponent>, NewTeam::kUnitCount> m_unitFaces;
    IntrusivePtr<UnitFaceManager> m_figure;
    IntrusivePtr<Node> m_buttonNode;
    IntrusivePtr<Node> m_buttonMouseInNode;
    bool m_teamSent = false;
};
