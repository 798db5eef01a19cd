#pragma once

#include "engine/core/RefCountedObject.h"

#include <array>
#include <cstdint>
#include <set>

class BaseFile;
struct UnitStats;

/// A unit's own skill values and the perks ("percs") it owns, and what follows from them: the
/// unit's computed stats and which perks it may take next.
///
/// Wire record: the 12 skill values (u16 each, skill table order), a count (i16) and that many perk
/// ids (u16 each, ascending on write).
class UnitSkills : public RefCountedObject
{
public:
    static constexpr int kSkillCount = 12;

    /// All skills 0 and the perk id 0 owned.
    UnitSkills();
    /// All skills 0, then the record read from `stream`.
    explicit UnitSkills(BaseFile& stream);

    void Write(BaseFile& stream) const;
    /// Reads the record; the perk set is cleared first and a count of 0 or below reads no ids.
    /// Reading stops at the end of the stream, so a cut record never runs on.
    void Read(BaseFile& stream);
    /// Copies `other` through its wire record.
    void CopyFrom(const UnitSkills& other);

    [[nodiscard]] bool HasPerc(uint16_t id) const { return m_percs.count(id) != 0; }
    void AddPerc(uint16_t id) { m_percs.insert(id); }
    /// Replaces the perk set with exactly `percs`.
    void SetPercs(const std::set<uint16_t>& percs) { m_percs = percs; }
    [[nodiscard]] const std::set<uint16_t>& GetPercs() const { return m_percs; }
    [[nodiscard]] uint16_t GetSkill(int index) const;
    void SetSkill(int index, uint16_t value);

    /// The sum of the bonuses of the owned perks (unknown ids are skipped); `out` is zeroed first.
    void ComputeStats(UnitStats* out) const;
    /// ComputeStats plus the unit's own skill values: the unit's stats as the other rules mean them.
    void ComputeStatsWithSkills(UnitStats* out) const;
    /// Whether the unit at `level` meets the perk's requirements: its level and, unless
    /// `levelOnly`, the required perks, stats and skills. False for an unknown perk.
    [[nodiscard]] bool CanTakePerc(uint16_t id, int16_t level, bool levelOnly) const;
    /// The perks to offer at `level`: every rank the unit can take now and, for a perk name of
    /// which no rank can be taken yet, its lowest rank. Implant perks are never offered.
    [[nodiscard]] std::set<uint16_t> GetAvailablePercs(int16_t level) const;

private:
    std::array<uint16_t, kSkillCount> m_skills{};
    std::set<uint16_t> m_percs;
};
