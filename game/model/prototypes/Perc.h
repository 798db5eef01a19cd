#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>

/// Counts of the stat and skill tables: a perk's bonus and requirement blocks have this shape.
inline constexpr int kStatCount = 17;
inline constexpr int kSkillCount = 12;

/// A perk ("perc") prototype: stat and skill bonuses with their prerequisites. Ranks of one perk
/// share the name key, each rank requiring the one below. Read from a file whose "perc" element
/// holds the values as child texts; never changed after loading.
class Perc : public RefCountedObject
{
public:
    /// Reads the file; an empty name gives the defaults (id -1, which the repository rejects).
    explicit Perc(const std::string& fileName);

    /// The text of the name key; empty without a key.
    [[nodiscard]] std::string GetName() const;
    /// The text of the description key; empty without a key.
    [[nodiscard]] std::string GetDescription() const;

    [[nodiscard]] int16_t GetId() const { return m_id; }
    /// Text key of the name; ranks of one perk share it.
    [[nodiscard]] const std::string& GetNameKey() const { return m_name; }
    [[nodiscard]] const std::string& GetDescriptionKey() const { return m_description; }
    /// Icon name for the perk screens.
    [[nodiscard]] const std::string& GetIcon() const { return m_icon; }
    /// Granted only by an implant, never offered for taking.
    [[nodiscard]] bool IsImplantant() const { return m_implantant; }
    /// Bonuses in the order of the stat table.
    [[nodiscard]] const std::array<float, kStatCount>& GetStatBonuses() const { return m_statBonuses; }
    /// Bonuses in the order of the skill table.
    [[nodiscard]] const std::array<int16_t, kSkillCount>& GetSkillBonuses() const { return m_skillBonuses; }
    [[nodiscard]] int16_t GetRequiredLevel() const { return m_requiredLevel; }
    /// Perk ids the unit must own, ascending.
    [[nodiscard]] const std::set<uint16_t>& GetRequiredPercs() const { return m_requiredPercs; }
    /// Minimum computed stats (0: none).
    [[nodiscard]] const std::array<float, kStatCount>& GetRequiredStats() const { return m_requiredStats; }
    /// Minimum computed skills; -1: no requirement.
    [[nodiscard]] const std::array<int16_t, kSkillCount>& GetRequiredSkills() const { return m_requiredSkills; }

private:
    void ReadChild(const std::string& fileName, const std::string& key, const std::string& text);

    std::string m_name;
    std::string m_description;
    std::string m_icon;
    int16_t m_id = -1;
    bool m_implantant = false;
    std::array<float, kStatCount> m_statBonuses{};
    std::array<int16_t, kSkillCount> m_skillBonuses{};
    int16_t m_requiredLevel = 0;
    std::set<uint16_t> m_requiredPercs;
    std::array<float, kStatCount> m_requiredStats{};
    std::array<int16_t, kSkillCount> m_requiredSkills;
};
