#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/screens/Screen.h"
#include "game/battle/BattleResult.h"

#include <cstdint>
#include <deque>
#include <string>

class ExperienceBar;
class GUIComponent;
class Node;
class StatRow;

/// How long a row of the result screen counts, the experience counts and a caption fades in (ms).
/// Shared by every result screen: set at construction, shortened by the panel click.
struct GameFinishDurations
{
    int count;
    int experience;
    int appear;
};

/// The battle's result: names the outcome with a sound, reveals the statistics one row at a time,
/// each counting up from zero, then counts the gained experience on an experience bar and
/// announces each level reached. A click on the panel speeds everything up; the buttons become
/// usable once the counting is over, and closing the screen lets the game client dispatch again
/// (it stays held while the result is shown, so later messages wait for the player).
///
/// Times are system-timer ms; 0 means "not yet".
class GameFinishScreen : public Screen
{
public:
    static constexpr const char* kLayoutFile = "/gui/gamefinishscreen.xml";
    static constexpr uint64_t kPopIntervalMs = 150;

    using Durations = GameFinishDurations;
    static constexpr Durations kNormalDurations{800, 2500, 1000};
    static constexpr Durations kFastDurations{100, 800, 50};

    /// Holds the game client, builds the screen from `layoutPath` over the battle link's result
    /// and the own player's record. Without a layout nothing is set up (see CanClose).
    explicit GameFinishScreen(const std::string& layoutPath = kLayoutFile);
    ~GameFinishScreen() override;

    /// The screen's step, then the current row, then the experience, then the buttons.
    void Update() override;

    /// Whether the player can ever close the screen: the layout stands and has a button. A screen
    /// that cannot is dropped by its opener, which releases the hold at once.
    [[nodiscard]] bool CanClose() const;

    /// The fade-in of a caption: each glyph in turn, left to right, shrinks from triple size and
    /// fades in during its slice of `durationMs`, into the colour it was built in; with `flash` the
    /// shadows appear together at the end, in their shadow colour.
    static void AnimateGlyphs(const IntrusivePtr<Node>& captionNode, bool flash, int durationMs);

    /// Speeds the counting up; disables the panel, so it works once.
    static void OnFinishPanelClick(const IntrusivePtr<GUIComponent>& sender);
    /// Closes the screen and lets the game client dispatch the messages that waited.
    void OnFinishCloseClick(const IntrusivePtr<GUIComponent>& sender);

    [[nodiscard]] static const Durations& GetDurations() { return s_durations; }
    [[nodiscard]] const BattleResult& GetResult() const { return m_result; }
    [[nodiscard]] const IntrusivePtr<ExperienceBar>& GetExperienceBar() const { return m_experienceBar; }
    [[nodiscard]] int16_t GetStoredLevel() const { return m_storedLevel; }
    [[nodiscard]] const IntrusivePtr<StatRow>& GetCurrentRow() const { return m_currentRow; }
    [[nodiscard]] size_t GetRowsLeft() const { return m_rows.size(); }
    [[nodiscard]] uint64_t GetExperiencePhaseEnd() const { return m_experiencePhaseEnd; }

private:
    void AddRow(const std::string& name, int32_t target, bool timeFormat);
    /// One step of the current row; false when the update ends with it.
    bool UpdateRow(uint64_t now);
    void UpdateExperience(uint64_t now);
    void ShowLevelUp();
    /// An effect node of the data set on the effects' layer at `position`, left to play out.
    static void PlaceEffect(const std::string& file, const Vector3& position);

    static inline Durations s_durations = kNormalDurations;

    BattleResult m_result;
    IntrusivePtr<ExperienceBar> m_experienceBar;
    int16_t m_storedLevel = 0;
    uint64_t m_ownExperience = 0;
    std::deque<IntrusivePtr<StatRow>> m_rows;
    IntrusivePtr<StatRow> m_currentRow;
    uint64_t m_experiencePhaseStart = 0;
    uint64_t m_experiencePhaseEnd = 0;
    uint64_t m_lastTick = 0;
    IntrusivePtr<GUIComponent> m_noExperienceMessage;
    IntrusivePtr<GUIComponent> m_levelUp;
    IntrusivePtr<GUIComponent> m_okButton;
    IntrusivePtr<GUIComponent> m_cancelButton;
};
