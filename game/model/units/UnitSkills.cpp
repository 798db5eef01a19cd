/*
 * Holds a unit's skill values and owned perk ids, and derives its stats and its choice of next
 * perks from perk prototypes looked up in the shared PrototypeRepository. Write and Read move the
 * wire record, and CopyFrom reuses that pair to clone. ComputeStats sums perk bonuses,
 * ComputeStatsWithSkills adds the own skills on top, and CanTakePerc checks a perk's requirements
 * against that result. GetAvailablePercs runs CanTakePerc twice per candidate: first for level
 * only, then in full, to decide which ranks of each perk name to offer.
 */
#include "game/model/units/UnitSkills.h"

#include "engine/core/BaseFile.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/RecordStream.h"
#include "game/model/prototypes/Perc.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/UnitStats.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

UnitSkills::UnitSkills()
{
    // A default-built unit owns perk 0. Read clears the set, so a read record replaces it.
    m_percs.insert(0);
}

UnitSkills::UnitSkills(BaseFile& stream)
{
    Read(stream);
}

void UnitSkills::Write(BaseFile& stream) const
{
    for (uint16_t skill : m_skills)
        stream << skill;
    // The count goes out as an i16, so at most 32767 ids are written, taken in ascending order,
    // and the count always matches the ids that follow.
    const size_t count = std::min<size_t>(m_percs.size(), std::numeric_limits<int16_t>::max());
    stream << static_cast<int16_t>(count);
    size_t written = 0;
    for (auto it = m_percs.begin(); it != m_percs.end() && written < count; ++it, ++written)
        stream << *it;
}

void UnitSkills::Read(BaseFile& stream)
{
    for (uint16_t& skill : m_skills)
        stream >> skill;
    // Read replaces the perk set; it never merges with perks already owned. The skill array, by
    // contrast, is simply overwritten in place.
    m_percs.clear();
    int16_t count = 0;
    stream >> count;
    // A count beyond the record stops at its end and notes the missing entry, which fails the
    // message's check.
    for (int i = 0; i < count; ++i)
    {
        // A negative count skips the loop entirely, leaving the set empty.
        if (!CanReadRecord(stream))
        {
            NoteMissingRecord(stream);
            break;
        }
        uint16_t id = 0;
        stream >> id;
        m_percs.insert(id);
    }
}

void UnitSkills::CopyFrom(const UnitSkills& other)
{
    MemoryFile file;
    other.Write(file);
    // Write leaves the memory file positioned at its end; without rewinding, Read would start past
    // the data.
    file.Seek(0, BaseFile::Begin);
    Read(file);
}

uint16_t UnitSkills::GetSkill(int index) const
{
    // Out-of-range indices read as 0 and are ignored by SetSkill, so callers never index past the
    // 12 skills.
    return index >= 0 && index < kSkillCount ? m_skills[static_cast<size_t>(index)] : 0;
}

void UnitSkills::SetSkill(int index, uint16_t value)
{
    if (index >= 0 && index < kSkillCount)
        m_skills[static_cast<size_t>(index)] = value;
}

void UnitSkills::ComputeStats(UnitStats* out) const
{
    *out = UnitStats{};
    PrototypeRepository& repository = PrototypeRepository::Instance();
    for (uint16_t id : m_percs)
    {
        IntrusivePtr<Perc> perc = repository.FindPerc(id);
        if (!perc)
            continue;
        // Bonuses from all owned perks add up per slot. A perk owned twice is impossible, since
        // the set holds each id once.
        for (size_t i = 0; i < out->stats.size(); ++i)
            out->stats[i] += perc->GetStatBonuses()[i];
        for (size_t i = 0; i < out->skills.size(); ++i)
            out->skills[i] = static_cast<int16_t>(out->skills[i] + perc->GetSkillBonuses()[i]);
    }
}

void UnitSkills::ComputeStatsWithSkills(UnitStats* out) const
{
    ComputeStats(out);
    // m_skills and out->skills both have 12 entries, so the same index walks both.
    for (size_t i = 0; i < out->skills.size(); ++i)
        out->skills[i] = static_cast<int16_t>(out->skills[i] + m_skills[i]);
}

bool UnitSkills::CanTakePerc(uint16_t id, int16_t level, bool levelOnly) const
{
    IntrusivePtr<Perc> perc = PrototypeRepository::Instance().FindPerc(id);
    if (!perc)
        return false;
    if (level < perc->GetRequiredLevel())
        return false;
    // With levelOnly set, only the unknown-perk and level checks apply. GetAvailablePercs uses
    // this as a cheap first filter.
    if (levelOnly)
        return true;
    for (uint16_t required : perc->GetRequiredPercs())
        if (!HasPerc(required))
            return false;
    UnitStats stats;
    ComputeStatsWithSkills(&stats);
    for (size_t i = 0; i < stats.stats.size(); ++i)
        if (stats.stats[i] < perc->GetRequiredStats()[i])
            return false;
    for (size_t i = 0; i < stats.skills.size(); ++i)
        if (perc->GetRequiredSkills()[i] != -1 && stats.skills[i] < perc->GetRequiredSkills()[i])
            return false;
    return true;
}

std::set<uint16_t> UnitSkills::GetAvailablePercs(int16_t level) const
{
    PrototypeRepository& repository = PrototypeRepository::Instance();
    // Candidates in id order, grouped by name key (groups in text order of the key).
    std::vector<uint16_t> candidates;
    std::map<std::string, std::vector<uint16_t>> byName;
    for (uint16_t id : repository.GetAllPercIds())
    {
        // Owned perks and perks the level does not yet allow are never candidates.
        if (HasPerc(id) || !CanTakePerc(id, level, true))
            continue;
        IntrusivePtr<Perc> perc = repository.FindPerc(id);
        if (!perc || perc->IsImplantant())
            continue;
        candidates.push_back(id);
        byName[perc->GetNameKey()].push_back(id);
    }
    std::set<uint16_t> removed;
    for (const auto& [name, ids] : byName)
    {
        std::vector<uint16_t> failed;
        bool anyPassing = false;
        for (uint16_t id : ids)
        {
            if (CanTakePerc(id, level, false))
                anyPassing = true;
            else
                failed.push_back(id);
        }
        // If some rank passes, only the failing ranks of that name are dropped. If none passes and
        // at most one failed, that single rank stays offered. Example: ranks 10 and 11, none
        // takeable, 11 requires 10: 10 builds on no other failed rank, so 10 is kept and 11
        // removed.
        if (anyPassing || failed.size() <= 1)
        {
            if (anyPassing)
                removed.insert(failed.begin(), failed.end());
            continue;
        }
        // None can be taken yet: offer the first rank that does not build on another of them.
        uint16_t kept = 0;
        bool found = false;
        for (uint16_t id : failed)
        {
            // Every id in `failed` came from `candidates`, whose prototypes were found non-null
            // above.
            const std::set<uint16_t>& required = repository.FindPerc(id)->GetRequiredPercs();
            const bool buildsOnOther = std::any_of(failed.begin(), failed.end(), [&](uint16_t other) {
                return other != id && required.count(other) != 0;
            });
            if (!buildsOnOther)
            {
                kept = id;
                found = true;
                break;
            }
        }
        // When each failed rank requires another failed rank, none is kept and the whole name is
        // removed.
        for (uint16_t id : failed)
            if (!found || id != kept)
                removed.insert(id);
    }
    std::set<uint16_t> result;
    for (uint16_t id : candidates)
        if (removed.count(id) == 0)
            result.insert(id);
    return result;
}
