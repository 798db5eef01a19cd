#pragma once

#include "engine/core/Singleton.h"

#include <array>
#include <string>

struct UnitStats;

/// Indexes of the skill preset's action stats, in the order of the skill action stat table.
enum ESkillAction : int
{
    SkillActionAccuracy = 0,
    SkillActionDispersion = 1,
    SkillActionDamagePercent = 2,
    SkillActionDistanceMin = 3,
    SkillActionDistanceMax = 4,
    SkillActionCriticalChance = 5,
    SkillActionCriticalPower = 6,
    SkillActionPower = 7,
};

/// What one point of each unit skill adds to the values of the weapons and tools it governs, and
/// the unit level from which each skill can be raised. Read once from "data/preset/skillactions.xml"
/// (relative to the working folder) on first use; never changed afterwards.
class SkillPreset : public Singleton<SkillPreset>
{
public:
    static constexpr int kSkillCount = 12;
    static constexpr int kActionCount = 8;
    /// The unit levels a file's "enabledfromlevel" may name; values outside are limited with a warning.
    static constexpr int kMinEnabledLevel = 0;
    static constexpr int kMaxEnabledLevel = 1000;

    /// Reads the preset from `fileName` into a fresh set of defaults (all bonuses 0, every skill
    /// enabled from level 1). A missing file or a root other than "skills" logs "Skill preset is
    /// corrupt." and keeps the defaults.
    void Load(const std::string& fileName);

    /// The unit's value of `skill`: 0 for skill -1 (or any index outside the table), without stats
    /// and when the value is negative.
    [[nodiscard]] static int GetUnitSkillValue(int skill, const UnitStats* stats);
    /// The bonus of action stat `action` that the unit's `skill` gives: the skill value times the
    /// per-point bonus; 0 for indexes outside the tables.
    [[nodiscard]] float GetActionBonus(int action, int skill, const UnitStats* stats) const;
    /// The highest value `skill` may have at unit `level`: two points per level from the level the
    /// skill is enabled at; 0 below it.
    [[nodiscard]] int GetMaxSkillValue(int skill, int level) const;

    /// The per-point bonus of `action` for `skill`; 0 outside the tables.
    [[nodiscard]] float GetValue(int skill, int action) const;
    /// The level from which `skill` can be raised; 1 outside the table.
    [[nodiscard]] int GetEnabledFromLevel(int skill) const;

    /// Whether action stat `action` is a fraction shown times 100.
    [[nodiscard]] static bool IsFractionAction(int action);

private:
    friend Singleton<SkillPreset>;
    SkillPreset();
    ~SkillPreset() = default;

    void Reset();

    std::array<std::array<float, kActionCount>, kSkillCount> m_values{};
    std::array<int, kSkillCount> m_enabledFromLevel{};
};

/// The hover text of a skill: what each point gives (for the unit of `stats`, when given and the
/// unit has points and the skill is not `locked`), one line per action stat the skill improves.
[[nodiscard]] std::string GetSkillHintText(int skill, const UnitStats* stats, bool locked);
