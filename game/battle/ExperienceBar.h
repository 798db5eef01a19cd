#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/core/Vector3.h"

#include <cstdint>

class GUIComponent;

/// A player's experience as a gauge between the thresholds of the current and the next level, the
/// two level labels at its ends, a caption above and the value riding on the gauge's end. The lobby
/// shows the own player's experience with it; the result screen counts a battle's gain upwards, and
/// every visible step away from the own recorded experience pops and ticks, at most once per 150 ms
/// of the system timer.
///
/// The components are children of the parent given at construction and stay in its tree as long as
/// the parent keeps them; releasing the bar only drops its references.
class ExperienceBar : public RefCountedObject
{
public:
    /// The quiet time between two pops and counter sounds.
    static constexpr uint64_t kPopIntervalMs = 150;

    /// Builds the components under `parent` and shows level 1 (thresholds 0 and 1000) without a value.
    explicit ExperienceBar(const IntrusivePtr<GUIComponent>& parent);
    ~ExperienceBar() override;

    /// Moves the whole bar.
    void SetPosition(const Vector3& position);
    /// Shows a new experience total; the value already shown and negative values change nothing.
    void SetExperience(int64_t experience);
    /// Redraws texts and gauge from the stored values; pops when the time has come (see the class).
    void Update();

    [[nodiscard]] int16_t GetLevel() const { return m_level; }
    [[nodiscard]] int64_t GetExperience() const { return m_experience; }
    [[nodiscard]] int64_t GetLevelThreshold() const { return m_levelThreshold; }
    [[nodiscard]] int64_t GetNextLevelThreshold() const { return m_nextLevelThreshold; }
    [[nodiscard]] float GetBarWidth() const { return m_barWidth; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetRoot() const { return m_root; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetIndicator() const { return m_indicator; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetTitleText() const { return m_titleText; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetLevelText() const { return m_levelText; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetNextLevelText() const { return m_nextLevelText; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetValueText() const { return m_valueText; }

private:
    IntrusivePtr<GUIComponent> m_root;
    int64_t m_experience = -1;
    int16_t m_level = 1;
    int64_t m_levelThreshold = 0;
    int64_t m_nextLevelThreshold = 1000;
    float m_barWidth = 0.0f;
    IntrusivePtr<GUIComponent> m_bar;
    IntrusivePtr<GUIComponent> m_indicator;
    IntrusivePtr<GUIComponent> m_titleText;
    IntrusivePtr<GUIComponent> m_levelText;
    IntrusivePtr<GUIComponent> m_nextLevelText;
    IntrusivePtr<GUIComponent> m_valueText;
    uint64_t m_lastPopTime = 0;
};

/// The handler without effect, for a component event or a screen's closing that needs one: it takes
/// any arguments and drops them, so the sender's reference goes when the call returns.
struct IgnoreEventHandler
{
    template <typename... Arguments>
    void operator()(Arguments&&... /*arguments*/) const
    {
    }
};
inline constexpr IgnoreEventHandler IgnoreEvent{};
