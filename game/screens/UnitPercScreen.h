#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/screens/Screen.h"
#include "game/model/units/UnitStats.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class GameContainer;
class TextBox;
class Unit;

/// Where the player spends a squad unit's free points: skill raises one step at a time and new
/// perks, shown at once on the unit record as a preview and sent in one unit update when he
/// confirms or switches to another unit. Changes not sent are taken back when the screen goes,
/// however it goes, so no other screen shows values the server does not hold.
class UnitPercScreen : public Screen
{
public:
    static constexpr const char* kName = "UnitPercScreen";
    static constexpr const char* kLayoutFile = "/gui/unitpercscreen.xml";
    static constexpr int kStatRows = 17;
    static constexpr int kSkillRows = 12;
    /// Stats before this index are whole quantities, the rest fractions shown as percentages.
    static constexpr int kWholeStats = 8;

    /// Builds the screen for squad slot `unitIndex`; a negative index loads nothing.
    explicit UnitPercScreen(int unitIndex);
    /// Takes back what was changed and not sent.
    ~UnitPercScreen() override;

    /// Shows squad slot `unitIndex`, sending the shown unit's changes first.
    void SelectUnit(int unitIndex);
    /// Switches to `unitIndex`, asking first when there are unsent changes; false when it is shown.
    bool RequestUnit(int unitIndex);
    [[nodiscard]] bool HasChanges() const;
    /// Sends the shown unit's changes (unit update); whether a message went out. After a send the
    /// unit's values become the new starting point, so a later revert keeps what was sent.
    bool SendCurrentUnitUpdate();
    void RevertChanges();
    /// Adds a perk chosen in the perk add screen when the unit may take it now.
    void TakePerc(uint16_t percId);
    void RefreshUnitPanel();
    void RefreshFeatureList();
    void ShowPercInfo(uint16_t percId);

    /// Skill raise button and lower button reactions (the button's user value is the skill).
    void OnIncrease(int skill);
    void OnDecrease(int skill);
    /// The close button: reverts while there are changes, closes otherwise.
    void OnCloseClick();
    void OnOkClick();

    [[nodiscard]] int GetUnitIndex() const { return m_unitIndex; }
    [[nodiscard]] const std::vector<uint16_t>& GetSkillRaises() const { return m_skillRaises; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetSkillRow(int skill) const;
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetStatValue(int stat) const;
    [[nodiscard]] const IntrusivePtr<TextBox>& GetPercList() const { return m_percList; }
    [[nodiscard]] const std::vector<uint16_t>& GetPercListIds() const { return m_percListIds; }

    /// Whether a unit at `level` may take `percId` now: all its requirements, and a free perk point
    /// unless it is an implant's perk. The perk add screen offers by the same rule.
    [[nodiscard]] static bool IsTakeable(const Unit& unit, uint16_t percId, int16_t level);

    /// The perks of the implants in the slot's inventory that its unit lacks and may take by level.
    [[nodiscard]] static std::set<uint16_t> GetImplantPercsAtHand(int unitIndex, int16_t level);
    /// Replaces what `icon` shows with the perk's icon (nothing for a perk without one).
    static void ShowPercIcon(const IntrusivePtr<GUIComponent>& icon, const std::string& iconName);

    /// The value label of a stat or skill row made under `parent`, named `name`.
    [[nodiscard]] static IntrusivePtr<GUIComponent> CreateStatRow(const IntrusivePtr<GUIComponent>& parent,
                                                                  const std::string& name);

private:
    [[nodiscard]] IntrusivePtr<Unit> GetUnit() const;
    /// Records the shown unit's current values as the point changes are counted from.
    void TakeSelectionValues();
    /// Takes the changes back on the record without touching the screen.
    bool RevertRecord();
    void BuildSkillRow(int skill, const IntrusivePtr<GUIComponent>& parent);
    /// Draws the unit standing in its equipment under `face`, on the face's layer.
    static void ShowFigure(const GUIComponent& face, const Unit& unit, const IntrusivePtr<GameContainer>& container);

    int m_unitIndex = -1;
    int16_t m_playerLevel = 0;
    int16_t m_freeSkillPointsAtSelection = 0;
    int16_t m_freeFeaturePointsAtSelection = 0;
    UnitStats m_statsAtSelection;
    std::vector<uint16_t> m_skillRaises;
    std::set<uint16_t> m_percsAtSelection;
    int m_percCountAtSelection = 0;
    /// Raises or perks made on the record since the selection or the last send. Only these are
    /// taken back: once sent, the record is the server's to answer, and its answer may replace it
    /// with values that differ from the selection without anything being left unsent.
    bool m_unsentEdits = false;
    IntrusivePtr<GUIComponent> m_percInfoPanel;
    IntrusivePtr<GUIComponent> m_okButton;
    IntrusivePtr<GUIComponent> m_closeButton;
    std::array<IntrusivePtr<GUIComponent>, kStatRows> m_statValues;
    std::array<IntrusivePtr<GUIComponent>, kSkillRows> m_skillRows;
    IntrusivePtr<TextBox> m_percList;
    IntrusivePtr<GUIComponent> m_percButton;
    std::array<IntrusivePtr<GUIComponent>, 3> m_faces;
    std::vector<uint16_t> m_percListIds;
};

/// The skills screen for squad slot `unitIndex`, pushed over the lobby without a transition.
void OpenUnitPercScreen(int unitIndex);
