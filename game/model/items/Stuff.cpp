/*
 * Holds the item rules that need neither the wire nor combat: linking the prototype, wear,
 * requirements, upgrade slots, weight, name colour and comparison. Nearly every value starts from
 * the prototype that SetPrototype looks up in PrototypeRepository, and each getter returns 0, -1
 * or empty text when there is none. Modification codes are applied again on every call and nothing
 * is cached. So codes set after SetPrototype change later getters, but not the count and attrition
 * that SetPrototype already wrote. Per slot, a built-in upgrade of the prototype hides the one the
 * player fitted.
 */
#include "game/model/items/Stuff.h"

#include "engine/core/Rng.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/prototypes/StuffUpgrade.h"
#include "game/model/prototypes/WeaponPrototype.h"
#include "game/model/units/UnitStats.h"

#include <algorithm>
#include <limits>

namespace {

// Writes `value` lowest byte first into bytes word*4 .. word*4+3; for example, word 1 fills bytes
// 4 to 7.
void PutWord(Stuff::RandomState& state, size_t word, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        state[word * 4 + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Every per-slot accessor below checks the slot with this, so a slot outside
// 0..kUpgradeSlotCount-1 reads as 0 and writes nothing.
bool IsUpgradeSlot(int slot)
{
    return slot >= 0 && slot < kUpgradeSlotCount;
}

} // namespace

Stuff::Stuff()
{
    // A locally made item gets a generator of its own: its call counter and seed are the first two
    // words of the state; the further words stay 0.
    const Rng rng;
    PutWord(m_randomState, 0, rng.GetCallCount());
    PutWord(m_randomState, 1, rng.GetSeed());
}

Stuff::~Stuff() = default;

// The id is stored even when the lookup fails, so it still goes back on the wire. GetMaxAttrition
// reads m_prototype and the codes, so it must come after the link, and it sees only codes set
// before this call. When there is no prototype, count and attrition keep their earlier values.
void Stuff::SetPrototype(uint16_t prototypeId)
{
    m_prototypeId = prototypeId;
    m_prototype = PrototypeRepository::Instance().FindStuff(prototypeId);
    if (!m_prototype)
        return;
    m_count = m_prototype->GetCount();
    m_attrition = GetMaxAttrition();
}

int Stuff::GetKind() const
{
    return m_prototype ? m_prototype->GetKind() : StuffKindUnknown;
}

std::string Stuff::GetDisplayName() const
{
    if (!m_prototype || m_prototype->GetDescription().empty())
        return {};
    return LanguageManager::Instance().GetText(m_prototype->GetDescription());
}

int Stuff::GetWeaponType() const
{
    const IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(m_prototype);
    return weapon ? weapon->GetWeaponType() : -1;
}

int16_t Stuff::GetActionPointCost() const
{
    if (!m_prototype)
        return 0;
    const int16_t cost = m_prototype->GetActionPoints();
    // A cost of 3 with "godly" gives 2. A cost of 1 stays 1, so "godly" never brings the cost down
    // to 0.
    return cost >= 2 && HasModification(ModificationGodly) ? static_cast<int16_t>(cost - 1) : cost;
}

// "Ageless" gives 0, which makes HasAttrition false: Wear then does nothing and IsUsedUp ignores
// wear.
int16_t Stuff::GetMaxAttrition() const
{
    if (!m_prototype || HasModification(ModificationAgeless))
        return 0;
    const int attrition = m_prototype->GetAttrition();
    if (attrition > 0 && HasModification(ModificationDurable))
        return static_cast<int16_t>(std::min(attrition * 10, static_cast<int>(std::numeric_limits<int16_t>::max())));
    return static_cast<int16_t>(attrition);
}

// The result is clamped to the i16 range in both directions, and a negative `n` adds wear back.
// For example, attrition 10 with n 25 leaves -15, which IsUsedUp counts as worn out.
void Stuff::Wear(int n)
{
    if (!HasAttrition())
        return;
    const int remaining = std::max(m_attrition - n, static_cast<int>(std::numeric_limits<int16_t>::min()));
    m_attrition = static_cast<int16_t>(std::min(remaining, static_cast<int>(std::numeric_limits<int16_t>::max())));
}

bool Stuff::IsUsedUp() const
{
    // A count of 0 counts as used up even for an item that does not wear.
    return (HasAttrition() && m_attrition <= 0) || m_count == 0;
}

// "Legendary" overrides every other code. The three reductions stack: level 10 with "accessible"
// and "casual" gives 10-2-4 = 4. The clamp at 0 comes before the cast to unsigned, so the result
// cannot wrap.
uint16_t Stuff::GetRequiredLevel() const
{
    if (!m_prototype || HasModification(ModificationLegendary))
        return 0;
    int level = m_prototype->GetLevel();
    if (HasModification(ModificationAccessible))
        level -= 2;
    if (HasModification(ModificationForgiving))
        level -= 3;
    if (HasModification(ModificationCasual))
        level -= 4;
    return static_cast<uint16_t>(std::max(level, 0));
}

int16_t Stuff::GetRequiredSkillValue() const
{
    if (!m_prototype || HasModification(ModificationLegendary))
        return 0;
    int skill = m_prototype->GetSkill();
    if (HasModification(ModificationAccessible))
        skill -= 4;
    if (HasModification(ModificationForgiving))
        skill -= 6;
    if (HasModification(ModificationCasual))
        skill -= 8;
    // This value is not clamped the way the level is: skill 5 with "forgiving" gives -1, which any
    // skill value of 0 or more meets.
    return static_cast<int16_t>(skill);
}

bool Stuff::CanBeUsedBy(const UnitStats* stats, int16_t level) const
{
    // A required level of 0 always passes, like the unchecked `level` of 0.
    if (level != 0 && level < GetRequiredLevel())
        return false;
    const int skillIndex = m_prototype ? m_prototype->GetSkillIndex() : -1;
    // A skill index outside the skills array of a default UnitStats means there is no skill
    // requirement. This includes the -1 used when there is no prototype.
    if (skillIndex < 0 || skillIndex >= static_cast<int>(UnitStats().skills.size()))
        return true;
    return !stats || stats->skills[static_cast<size_t>(skillIndex)] >= GetRequiredSkillValue();
}

uint16_t Stuff::GetInstalledUpgrade(int slot) const
{
    return IsUpgradeSlot(slot) ? m_installedUpgrades[static_cast<size_t>(slot)] : 0;
}

void Stuff::SetInstalledUpgrade(int slot, uint16_t prototypeId)
{
    if (IsUpgradeSlot(slot))
        m_installedUpgrades[static_cast<size_t>(slot)] = prototypeId;
}

uint16_t Stuff::GetUpgrade(int slot) const
{
    if (!IsUpgradeSlot(slot))
        return 0;
    // The fitted id stays stored, and goes on the wire, but it is hidden while the prototype has a
    // built-in upgrade in that slot.
    if (m_prototype)
        if (const uint16_t builtIn = m_prototype->GetBuiltInUpgrade(slot); builtIn != 0)
            return builtIn;
    return m_installedUpgrades[static_cast<size_t>(slot)];
}

bool Stuff::CanInstallUpgrade(const IntrusivePtr<Stuff>& upgrade) const
{
    constexpr int kSilencerSlot = 0;
    constexpr int kGrenadeLauncherSlot = 2;
    constexpr int kSwordSlot = 3;
    const IntrusivePtr<StuffUpgrade> prototype =
        upgrade ? StuffPrototypeCast<StuffUpgrade>(upgrade->GetPrototype()) : nullptr;
    // The upgrade's prototype must list this item's prototype id. Next, the slot must be free,
    // counting built-in upgrades. Last, the sword slot and the silencer or grenade launcher slots
    // exclude each other in both directions: with a silencer in slot 0, a sword is refused.
    if (!prototype || prototype->FindInstalledPrototype(m_prototypeId) == 0)
        return false;
    // An upgrade whose file named no known type has no slot to go into.
    const int slot = prototype->GetUpgradeType();
    if (!IsUpgradeSlot(slot) || GetUpgrade(slot) != 0)
        return false;
    if (GetUpgrade(kSwordSlot) != 0 && (slot == kGrenadeLauncherSlot || slot == kSilencerSlot))
        return false;
    if (slot == kSwordSlot && (GetUpgrade(kGrenadeLauncherSlot) != 0 || GetUpgrade(kSilencerSlot) != 0))
        return false;
    return true;
}

uint16_t Stuff::GetWeight() const
{
    if (!m_prototype)
        return 0;
    // Built-in upgrades add their weight too, because GetUpgrade returns them. Ids missing from
    // the repository add nothing, and the sum wraps in 16 bits.
    uint16_t weight = m_prototype->GetWeight();
    for (int slot = 0; slot < kUpgradeSlotCount; ++slot)
    {
        const uint16_t upgrade = GetUpgrade(slot);
        if (upgrade == 0)
            continue;
        if (const IntrusivePtr<StuffPrototype> fitted = PrototypeRepository::Instance().FindStuff(upgrade))
            weight = static_cast<uint16_t>(weight + fitted->GetWeight());
    }
    // "Weightless" is checked before "lightened" and wins over it. "Lightened" halves the total
    // and adds 1: 7 gives 4, and 0 gives 1.
    if (HasModification(ModificationWeightless))
        return 0;
    if (HasModification(ModificationLightened))
        return static_cast<uint16_t>(weight / 2 + 1);
    return weight;
}

uint32_t Stuff::GetNameColour() const
{
    // A special item ignores rarity.
    if (m_prototype && m_prototype->IsSpecial())
        return kSpecialItemColour;
    return RarityColour(GetRarity());
}

std::string Stuff::GetModificationText() const
{
    std::string text;
    // Codes without a name are skipped; text that is not empty ends with a space.
    for (uint8_t code : m_modifications.codes)
    {
        const std::string name = ModificationName(code);
        if (!name.empty())
            text += LanguageManager::Instance().GetText("stuff.modification_" + name) + " ";
    }
    return text;
}

int Stuff::Compare(const IntrusivePtr<Stuff>& other) const
{
    // Any difference in these fields gives 0 before the upgrades are compared.
    if (!other || m_id != other->m_id || m_prototypeId != other->m_prototypeId || m_count != other->m_count ||
        m_attrition != other->m_attrition || !(m_modifications == other->m_modifications))
        return 0;
    bool thisHasMore = false;
    bool otherHasMore = false;
    bool differ = false;
    // When one side of a slot is 0, the other side "has more"; two different non-zero ids mark the
    // slot as differing. For example, this {5,0} against {0,7} sets both flags and gives 3.
    for (size_t slot = 0; slot < m_installedUpgrades.size(); ++slot)
    {
        const uint16_t mine = m_installedUpgrades[slot];
        const uint16_t theirs = other->m_installedUpgrades[slot];
        if (mine == theirs)
            continue;
        if (theirs == 0)
            thisHasMore = true;
        else if (mine == 0)
            otherHasMore = true;
        else
            differ = true;
    }
    if (differ || (thisHasMore && otherHasMore))
        return 3;
    if (thisHasMore)
        return 1;
    if (otherHasMore)
        return 2;
    return 4;
}
