// Combat values of weapons, armour, medical kits and traps, as the server computes them.
#include "game/model/items/Stuff.h"

#include "engine/core/MathUtils.h"
#include "engine/core/Vector2.h"
#include "game/model/map/Map.h"
#include "game/model/prototypes/ArmorPrototype.h"
#include "game/model/prototypes/MedkitPrototype.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/prototypes/SilencerPrototype.h"
#include "game/model/prototypes/TrapPrototype.h"
#include "game/model/prototypes/WeaponPrototype.h"
#include "game/model/units/SkillPreset.h"
#include "game/model/units/UnitStats.h"

#include <algorithm>
#include <cmath>

namespace {

// Weapon type values as the prototype's GetWeaponType reports them. Only these types change
// behaviour below; every other type takes the default branch.
enum EWeaponType : int
{
    WeaponShotgun = 2,
    WeaponSubmachineGun = 3,
    WeaponAssaultRifle = 4,
    WeaponGrenade = 6,
    WeaponRocketLauncher = 7,
    WeaponHeavyGun = 8,
    WeaponEnergy = 9,
    WeaponMine = 10,
};

// Indexes into the UnitStats stats and skills arrays read below.
constexpr size_t kStatAccuracy = 8;
constexpr size_t kStatCriticalChance = 9;
constexpr size_t kStatCriticalPower = 10;
constexpr size_t kSkillTrap = 10;
constexpr int kLaserSlot = 4;
constexpr int kSilencerSlot = 0;

// Lines of line-of-fire tests: splash weapons arc over obstacles of height 1, energy beams pass 4.
constexpr int kSplashLineMode = 1;
constexpr int kEnergyLineMode = 4;
// Ordinary weapons use this mode both in HasLineOfFire and in GetAffectedCells, so the preview and
// the later check test the same line.
constexpr int kDirectLineMode = 2;
constexpr float kLineDistance = 1000.0f;

// Id 0 means an empty slot. An id missing from the repository also counts as no upgrade, so a
// laser of unknown prototype gives no accuracy bonus.
bool KnownPrototype(uint16_t id)
{
    return id != 0 && PrototypeRepository::Instance().FindStuff(id) != nullptr;
}

// The skill term: what the unit's governing skill adds to action stat `action`.
float SkillTerm(const IntrusivePtr<StuffPrototype>& prototype, int action, const UnitStats* stats)
{
    // Without a prototype there is no skill index and so no bonus. `stats` is passed on unchanged,
    // even when null.
    if (!prototype)
        return 0.0f;
    return SkillPreset::Instance().GetActionBonus(action, prototype->GetSkillIndex(), stats);
}

// A weapon's damage: its prototype's integer value plus the integer part of the damage value, limited
// to an i16 (the values of a hostile file may add up beyond it).
int16_t CombatValue(uint16_t base, float damage)
{
    // Example: base 20 with damage 3.7 gives 23, because the float part is cut toward zero.
    // Widening to i64 keeps the sum exact until the final clamp.
    return ClampedCast<int16_t>(static_cast<int64_t>(base) + ClampedCast<int32_t>(damage));
}

} // namespace

bool Stuff::IsSplashWeapon() const
{
    // An item that is not a weapon reports type -1 and so is never a splash weapon.
    const int type = GetWeaponType();
    return type == WeaponGrenade || type == WeaponRocketLauncher || type == WeaponMine;
}

float Stuff::GetAngle() const
{
    IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(m_prototype);
    if (!weapon)
        return 0.0f;
    // Only these types have a cone. The others report 0, which GetDamageRange and GetAffectedCells
    // treat as a single-target weapon.
    switch (weapon->GetWeaponType())
    {
    case WeaponShotgun:
    case WeaponSubmachineGun:
    case WeaponAssaultRifle:
    case WeaponHeavyGun:
    case WeaponEnergy:
        return weapon->GetAngle();
    default:
        return 0.0f;
    }
}

float Stuff::GetWeaponParameter() const
{
    IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(m_prototype);
    return weapon ? weapon->GetSplashRadius() : 0.0f;
}

bool Stuff::NeedsAmmo() const
{
    IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(m_prototype);
    return weapon && !weapon->GetSupplyList().empty();
}

bool Stuff::HasLineOfFire(CellPoint from, CellPoint to, const IntrusivePtr<Map>& map) const
{
    if (IsSplashWeapon() || GetWeaponType() == WeaponEnergy || !map)
        return true;
    // A null last argument means the blocking cell is not reported; GetAffectedCells passes the
    // target here instead.
    return map->IsLineFree(from, to, kLineDistance, kDirectLineMode, nullptr);
}

float Stuff::GetDispersion(const UnitStats* stats) const
{
    IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(m_prototype);
    // "Sure shot" removes the whole dispersion, skill term included. "Accurate" halves only the
    // prototype's value before the skill term is added: 0.4 with a term of 0.1 gives 0.3.
    if (!weapon || HasModification(ModificationSureShot))
        return 0.0f;
    float dispersion = weapon->GetDispersion();
    if (HasModification(ModificationAccurate))
        dispersion *= 0.5f;
    return dispersion + SkillTerm(m_prototype, SkillActionDispersion, stats);
}

float Stuff::GetMinDistance(const UnitStats* stats) const
{
    IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(m_prototype);
    if (!weapon)
        return 0.0f;
    float distance = weapon->GetMinDistance() + SkillTerm(m_prototype, SkillActionDistanceMin, stats);
    // Only a distance above 1.99 is lowered: 3 becomes 2, while 1.5 stays 1.5.
    if (distance > 1.99f && HasModification(ModificationBlessed))
        distance -= 1.0f;
    return distance;
}

float Stuff::GetMaxDistance(const UnitStats* stats) const
{
    IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(m_prototype);
    if (!weapon)
        return 0.0f;
    float distance = weapon->GetMaxDistance() + SkillTerm(m_prototype, SkillActionDistanceMax, stats);
    // "Holy" and "sacred" stack, so a maximum of 10 with both becomes 13; a maximum of 1.99 or
    // less gets neither.
    if (distance > 1.99f)
    {
        if (HasModification(ModificationHoly))
            distance += 1.0f;
        if (HasModification(ModificationSacred))
            distance += 2.0f;
    }
    return distance;
}

bool Stuff::IsInRange(float distance, const UnitStats* stats) const
{
    return GetMinDistance(stats) <= distance && distance <= GetMaxDistance(stats);
}

float Stuff::GetHitChance(float distance, const UnitStats* stats) const
{
    // This check comes before the weapon check, so "sure shot" gives 1 even for an item that is
    // not a weapon.
    if (HasModification(ModificationSureShot))
        return 1.0f;
    IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(m_prototype);
    if (!weapon)
        return 0.0f;
    const float near = weapon->GetAccuracyNear();
    const float far = weapon->GetAccuracyFar();
    const float minDistance = GetMinDistance(stats);
    const float maxDistance = GetMaxDistance(stats);
    float chance = near;
    // The chance runs in a straight line from near accuracy at the minimum distance to far
    // accuracy at the maximum. A span of 0.01 or less uses the near value. Example: near 0.8, far
    // 0.4, range 2..10, distance 6 gives 0.6.
    if (maxDistance - minDistance > 0.01f)
        chance = near + (distance - minDistance) / (maxDistance - minDistance) * (far - near);
    float bonus = KnownPrototype(GetUpgrade(kLaserSlot)) ? 1.0f : 0.0f;
    if (stats)
        bonus += stats->stats[kStatAccuracy] + SkillTerm(m_prototype, SkillActionAccuracy, stats);
    // A distance outside the range is not limited first; only this clamp keeps the chance within
    // 0..1. A known laser adds a full 1.0, which takes any chance to 1.
    chance = std::clamp(chance + bonus, 0.0f, 1.0f);
    // "Accurate" halves the miss chance after the clamp: 0.6 becomes 0.8.
    if (HasModification(ModificationAccurate))
        chance = chance + (1.0f - chance) * 0.5f;
    return chance;
}

void Stuff::GetDamageValues(DamageValues& out, const UnitStats* stats) const
{
    // The values are zeroed first, so any item that is not a weapon returns all zeros.
    out.fill(0.0f);
    IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(m_prototype);
    if (!weapon)
        return;
    out = weapon->GetDamageValues();
    // The doublings act on the prototype's values alone, because the silencer and the unit's
    // critical values are added after them.
    if (HasModification(ModificationCleaving))
        out[1] *= 2.0f;
    if (HasModification(ModificationCritical))
        out[2] *= 2.0f;
    if (HasModification(ModificationFlashing))
        out[4] += 0.1f;
    if (HasModification(ModificationDazzling))
        out[4] += 0.3f;
    if (HasModification(ModificationStunning))
        out[3] += 0.05f;
    if (HasModification(ModificationStoned))
        out[3] += 0.15f;
    if (HasModification(ModificationPoisoned))
        out[5] += 3.0f;
    if (HasModification(ModificationNoxious))
        out[5] += 6.0f;
    const uint16_t silencerId = GetUpgrade(kSilencerSlot);
    if (silencerId != 0)
        if (IntrusivePtr<SilencerPrototype> silencer =
                StuffPrototypeCast<SilencerPrototype>(PrototypeRepository::Instance().FindStuff(silencerId)))
            for (size_t i = 0; i < out.size(); ++i)
                out[i] += silencer->GetDamageValues()[i];
    // The unit adds only to index 1 (critical chance) and index 2 (critical power); index 0, which
    // the damage getters read, is never changed by `stats`.
    if (stats)
    {
        out[1] += stats->stats[kStatCriticalChance] + SkillTerm(m_prototype, SkillActionCriticalChance, stats);
        out[2] += stats->stats[kStatCriticalPower] + SkillTerm(m_prototype, SkillActionCriticalPower, stats);
    }
}

int16_t Stuff::GetNearMaxDamage() const
{
    IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(m_prototype);
    if (!weapon)
        return 0;
    DamageValues values;
    // This passes null stats, so the result does not depend on any unit. "Sinister" doubles the
    // clamped damage and clamps it again.
    GetDamageValues(values, nullptr);
    const int16_t damage = CombatValue(weapon->GetNearDamageMax(), values[0]);
    return HasModification(ModificationSinister) ? ClampedCast<int16_t>(damage * 2) : damage;
}

int16_t Stuff::GetFarMaxDamage() const
{
    IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(m_prototype);
    if (!weapon)
        return 0;
    DamageValues values;
    GetDamageValues(values, nullptr);
    const int16_t damage = CombatValue(weapon->GetFarDamageMax(), values[0]);
    return HasModification(ModificationSinister) ? ClampedCast<int16_t>(damage * 2) : damage;
}

int16_t Stuff::GetNearMinDamage() const
{
    IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(m_prototype);
    if (!weapon)
        return 0;
    // "Deadly" makes the minimum equal to the maximum, "sinister" doubling included.
    if (HasModification(ModificationDeadly))
        return GetNearMaxDamage();
    DamageValues values;
    GetDamageValues(values, nullptr);
    const int16_t damage = CombatValue(weapon->GetNearDamageMin(), values[0]);
    // "Dangerous" averages with the maximum and cuts toward zero: max 30 and min 11 give 20.
    return HasModification(ModificationDangerous) ? static_cast<int16_t>((GetNearMaxDamage() + damage) / 2) : damage;
}

int16_t Stuff::GetFarMinDamage() const
{
    IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(m_prototype);
    if (!weapon)
        return 0;
    if (HasModification(ModificationDeadly))
        return GetFarMaxDamage();
    DamageValues values;
    GetDamageValues(values, nullptr);
    const int16_t damage = CombatValue(weapon->GetFarDamageMin(), values[0]);
    return HasModification(ModificationDangerous) ? static_cast<int16_t>((GetFarMaxDamage() + damage) / 2) : damage;
}

bool Stuff::GetDamageRange(float distance, float splashDistance, int16_t* min, int16_t* max,
                           const UnitStats* stats) const
{
    *min = 0;
    *max = 0;
    const float minDistance = GetMinDistance(stats);
    const float maxDistance = GetMaxDistance(stats);
    // A cone weapon below its minimum distance does not fail; it continues and uses the minimum
    // distance. Both outputs were zeroed first, so only the failing one is -1.
    if (distance < minDistance && GetAngle() < 0.05f)
    {
        *min = -1;
        return false;
    }
    if (distance > maxDistance)
    {
        *max = -1;
        return false;
    }
    const float nearMin = GetNearMinDamage();
    const float nearMax = GetNearMaxDamage();
    const float radius = GetWeaponParameter();
    // A splash radius of 0.5 or less, or a negative splash distance, uses the distance path below
    // instead.
    if (IsSplashWeapon() && radius > 0.5f && splashDistance >= 0.0f)
    {
        // Example: radius 4 and splash distance 1 give t 0.75, so min and max are both nearMin +
        // 0.75*(nearMax - nearMin). A splash distance beyond the radius leaves 0 and 0, yet the
        // call still returns true.
        const float t = (radius - splashDistance) / radius;
        if (t >= 0.0f)
            *min = *max = ClampedCast<int16_t>(nearMin + (nearMax - nearMin) * t);
    }
    else
    {
        // The span uses the whole part of the maximum distance. A span below 0.1 means no falloff,
        // so the near values are used.
        const float span = std::floor(maxDistance) - minDistance;
        if (span < 0.1f)
        {
            *min = ClampedCast<int16_t>(nearMin);
            *max = ClampedCast<int16_t>(nearMax);
        }
        else
        {
            const float farMin = GetFarMinDamage();
            const float farMax = GetFarMaxDamage();
            const float d = std::max(distance, minDistance);
            // The distance is cut to whole cells. Example: range 2..10.5 and distance 6.7 give t =
            // (6-2)/8 = 0.5.
            const float t = (std::floor(d) - minDistance) / span;
            *min = ClampedCast<int16_t>(nearMin + (farMin - nearMin) * t);
            *max = ClampedCast<int16_t>(nearMax + (farMax - nearMax) * t);
        }
    }
    // The skill term scales both ends as a fraction, cut toward zero: a min of 20 with 0.1 becomes
    // 22.
    const float percent = SkillTerm(m_prototype, SkillActionDamagePercent, stats);
    *min = ClampedCast<int16_t>(int64_t{*min} + ClampedCast<int32_t>(static_cast<float>(*min) * percent));
    *max = ClampedCast<int16_t>(int64_t{*max} + ClampedCast<int32_t>(static_cast<float>(*max) * percent));
    return true;
}

bool Stuff::GetAffectedCells(CellPoint from, CellPoint* target, std::vector<ShotCandidate>& candidates,
                             const IntrusivePtr<Map>& map, const UnitStats* stats) const
{
    const bool splash = IsSplashWeapon();
    const int mode = splash ? kSplashLineMode : (GetWeaponType() == WeaponEnergy ? kEnergyLineMode : kDirectLineMode);
    // The line test may move *target to the cell that blocks the shot. `aim` and every comparison
    // with *target below use this shortened target.
    if (map)
        (void)map->IsLineFree(from, *target, kLineDistance, mode, target);
    const float angle = GetAngle();
    const float minDistance = GetMinDistance(stats);
    const float maxDistance = GetMaxDistance(stats);
    const float radius = GetWeaponParameter();
    const Vector2 aim(static_cast<float>(target->x - from.x), static_cast<float>(target->y - from.y));
    std::vector<ShotCandidate> kept;
    // Each candidate is copied, so the caller's list is replaced only at the end, by the kept
    // copies.
    for (ShotCandidate candidate : candidates)
    {
        const CellPoint offset = candidate.cell - from;
        float distance = offset.Length();
        // A splash candidate outside the range gets the minimum distance for its hit chance.
        if (splash && (distance < minDistance || distance > maxDistance))
            distance = minDistance;
        candidate.distance = distance;
        candidate.hitChance = GetHitChance(distance, stats);
        bool keep = false;
        // A splash shot keeps any candidate within the radius of the target, whatever its kind and
        // whatever blocks its line.
        if (splash)
            keep = (*target - candidate.cell).Length() <= radius;
        else if (angle > 0.01f)
        {
            // A cone shot skips the shooter's own cell, candidates beyond the maximum range and
            // candidates behind an obstacle.
            if (!(candidate.cell == from) && distance <= maxDistance && HasLineOfFire(from, candidate.cell, map))
            {
                float q = std::atan2(aim.y, aim.x) -
                          std::atan2(static_cast<float>(offset.y), static_cast<float>(offset.x));
                // The angle difference is brought into -π..π. Example: aim 170° and offset -170°
                // give q = 340°, which becomes -20°.
                while (q > 2.0f * kPi)
                    q -= 2.0f * kPi;
                while (q < -2.0f * kPi)
                    q += 2.0f * kPi;
                if (q > kPi)
                    q -= 2.0f * kPi;
                else if (q < -kPi)
                    q += 2.0f * kPi;
                // A cone of 60° keeps |q| up to 30°. Units anywhere in the cone are kept, but a
                // trap only on the target cell.
                if (std::fabs(q) <= angle * 0.5f)
                    keep = candidate.kind == ShotCandidate::kUnit ||
                           (candidate.kind == ShotCandidate::kTrap && candidate.cell == *target);
            }
        }
        else if (angle < 0.01f)
            keep = candidate.cell == *target && minDistance <= distance && distance <= maxDistance;
        if (keep)
            kept.push_back(candidate);
    }
    candidates = std::move(kept);
    // The list is already filtered, so there is nothing to fail.
    return true;
}

float Stuff::GetMinDamageResistance() const
{
    IntrusivePtr<ArmorPrototype> armor = StuffPrototypeCast<ArmorPrototype>(m_prototype);
    if (!armor)
        return 0.0f;
    float resistance = armor->GetMinDamageResistance();
    // "Stone skin" raises both ends, while "hardened" and "solid" raise only the maximum.
    if (HasModification(ModificationStoneSkin))
        resistance *= 1.5f;
    return resistance;
}

float Stuff::GetMaxDamageResistance() const
{
    IntrusivePtr<ArmorPrototype> armor = StuffPrototypeCast<ArmorPrototype>(m_prototype);
    if (!armor)
        return 0.0f;
    float resistance = armor->GetMaxDamageResistance();
    if (HasModification(ModificationStoneSkin))
        resistance *= 1.5f;
    if (HasModification(ModificationHardened))
        resistance *= 1.5f;
    // The three factors multiply: 0.2 with all of them gives 0.2*1.5*1.5*2 = 0.9.
    if (HasModification(ModificationSolid))
        resistance *= 2.0f;
    return resistance;
}

void Stuff::GetDamageKindResistances(DamageValues& out) const
{
    out.fill(0.0f);
    IntrusivePtr<ArmorPrototype> armor = StuffPrototypeCast<ArmorPrototype>(m_prototype);
    if (!armor)
        return;
    out = armor->GetResistances();
    // Per damage kind: the three codes that raise it a little, more, and to full.
    struct Raise
    {
        size_t kind;
        int small, large, full;
        float smallStep, largeStep;
    };
    static constexpr Raise kRaises[] = {
        {4, ModificationEagle, ModificationSunset, ModificationSunrise, 0.1f, 0.5f},           // blind
        {5, ModificationSnake, ModificationSpider, ModificationScorpion, 0.2f, 0.5f},          // poison
        {3, ModificationUnrestrained, ModificationFree, ModificationUnstoppable, 0.2f, 0.5f}, // shock
        {2, ModificationLucky, ModificationIronWill, ModificationFated, 0.2f, 0.5f},          // critical power
    };
    // Within a kind the small and large steps add up, and the full code is applied last, so it
    // wins: poison 0.1 with "snake" and "spider" gives 0.8, and with "scorpion" 1.
    for (const Raise& raise : kRaises)
    {
        if (HasModification(raise.small))
            out[raise.kind] += raise.smallStep;
        if (HasModification(raise.large))
            out[raise.kind] += raise.largeStep;
        if (HasModification(raise.full))
            out[raise.kind] = 1.0f;
    }
}

float Stuff::GetMedkitHealing(const UnitStats* stats) const
{
    IntrusivePtr<MedkitPrototype> medkit = StuffPrototypeCast<MedkitPrototype>(m_prototype);
    if (!medkit)
        return 0.0f;
    // The skill term is a fraction added to 1: 40 hit points with a term of 0.25 heal 50.
    return static_cast<float>(medkit->GetHitPoints()) * (1.0f + SkillTerm(m_prototype, SkillActionPower, stats));
}

float Stuff::GetTrapViewRadius(const UnitStats* stats) const
{
    IntrusivePtr<TrapPrototype> trap = StuffPrototypeCast<TrapPrototype>(m_prototype);
    if (!trap)
        return 0.0f;
    float radius = trap->GetViewRadius();
    if (stats)
        radius += static_cast<float>(
            ClampedCast<int>(static_cast<float>(stats->skills[kSkillTrap]) * trap->GetSkillViewRadius()));
    return radius;
}

int Stuff::GetTrapDetectLevel(const UnitStats* stats) const
{
    IntrusivePtr<TrapPrototype> trap = StuffPrototypeCast<TrapPrototype>(m_prototype);
    if (!trap)
        return 0;
    // The sum is kept in 64 bits and clamped to int only at the end.
    int64_t level = trap->GetDetectLevel();
    if (stats)
        level += ClampedCast<int>(static_cast<float>(stats->skills[kSkillTrap]) * trap->GetSkillDetectLevel());
    return ClampedCast<int>(level);
}
