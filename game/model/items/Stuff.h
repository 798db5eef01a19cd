#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/core/CellPoint.h"
#include "game/model/items/ShotCandidate.h"
#include "game/model/items/StuffModifications.h"
#include "game/model/prototypes/StuffPrototype.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class BaseFile;
class GameContainer;
class Map;
class Node;
struct UnitStats;

/// One item a player owns: a stack of a prototype with its own id, count, wear, modification codes
/// and, for weapons, the upgrades fitted to it. Items arrive from the server inside containers and
/// are also made locally (shop, battle) with the default constructor and SetPrototype.
///
/// An item whose prototype id names no known prototype counts as kind -1: it has no kind block on
/// the wire, weighs 0, has no requirements and no icon.
class Stuff : public RefCountedObject
{
public:
    /// Bytes of a weapon's random generator state on the wire.
    static constexpr int kRandomStateSize = 24;
    using RandomState = std::array<uint8_t, kRandomStateSize>;

    /// Count 1, attrition 32000, no prototype, and the state of a fresh random generator.
    Stuff();
    ~Stuff() override;

    /// Stores the id and links the prototype found in the repository (null when unknown). With a
    /// prototype, count and attrition become the prototype's count and this item's maximum wear.
    void SetPrototype(uint16_t prototypeId);
    /// The linked prototype; null when unlinked or unknown.
    [[nodiscard]] const IntrusivePtr<StuffPrototype>& GetPrototype() const { return m_prototype; }
    /// The prototype's kind; -1 without a prototype.
    [[nodiscard]] int GetKind() const;

    /// The text of the prototype's description key; empty without a prototype.
    [[nodiscard]] std::string GetDisplayName() const;
    /// The weapon type of a weapon's prototype; -1 for every other item.
    [[nodiscard]] int GetWeaponType() const;
    /// The prototype's action points, one less with "godly" when they are 2 or more.
    [[nodiscard]] int16_t GetActionPointCost() const;
    /// The maximum wear: 0 with "ageless", else the prototype's, times 10 with "durable".
    [[nodiscard]] int16_t GetMaxAttrition() const;
    /// Whether the item wears at all.
    [[nodiscard]] bool HasAttrition() const { return GetMaxAttrition() > 0; }
    /// Takes `n` from the remaining wear of an item that wears.
    void Wear(int n);
    /// Worn out, or an empty stack.
    [[nodiscard]] bool IsUsedUp() const;
    /// The required unit level after the requirement modifications; never below 0.
    [[nodiscard]] uint16_t GetRequiredLevel() const;
    /// The required skill value after the requirement modifications; may be negative.
    [[nodiscard]] int16_t GetRequiredSkillValue() const;
    /// Whether a unit of `level` (0: not checked) with `stats` (null: not checked) may use the item.
    [[nodiscard]] bool CanBeUsedBy(const UnitStats* stats, int16_t level) const;

    /// The upgrade in `slot` (0..4): the prototype's built-in one, else the fitted one; 0 for none.
    [[nodiscard]] uint16_t GetUpgrade(int slot) const;
    /// Whether `upgrade` (an item of kind 7) can be fitted to this item now.
    [[nodiscard]] bool CanInstallUpgrade(const IntrusivePtr<Stuff>& upgrade) const;

    /// The weight with fitted and built-in upgrades, after "weightless" and "lightened"; 0 without
    /// a prototype.
    [[nodiscard]] uint16_t GetWeight() const;

    /// Whether one of the three codes is `code` (compared as a byte).
    [[nodiscard]] bool HasModification(int code) const { return m_modifications.Has(code); }
    /// The sum of the codes' rarity weights.
    [[nodiscard]] uint16_t GetRarity() const { return m_modifications.GetRarity(); }
    /// The name colour (ARGB): green for a special item, else by rarity.
    [[nodiscard]] uint32_t GetNameColour() const;
    /// The text of each known code ("stuff.modification_" + name), each followed by " ".
    [[nodiscard]] std::string GetModificationText() const;

    /// 0 when id, prototype id, count, attrition or codes differ; otherwise by the fitted upgrades:
    /// 4 all equal, 1 only this item has some the other lacks, 2 only the other has, 3 both, or a
    /// slot holds two different upgrades.
    [[nodiscard]] int Compare(const IntrusivePtr<Stuff>& other) const;

    /// Writes the wire record: id, prototype id, count, attrition, the kind's block (weapon: random
    /// state, fitted upgrades, codes; armour: codes), the flag `spare` and, with it, the spare id.
    void Write(BaseFile& stream, bool spare) const;
    /// Reads the wire record; the kind block follows the prototype that the id read links. An
    /// attrition above the maximum is cut to it.
    void Read(BaseFile& stream);

    /// The item's icon: a copy of the prototype's visual with fitted upgrades, wear tint, "cannot
    /// use" and rarity marks and, with `details`, the stack count; null without a visual.
    [[nodiscard]] IntrusivePtr<Node> CreateIconNode(const UnitStats* stats, int16_t level, bool details) const;

    // Combat values (StuffCombat.cpp): what a weapon, armour, medical kit or trap does for the unit
    // of `stats` (null: no unit), with the item's modification codes applied. An item of another
    // kind, or of an unknown prototype, gives zeros and false.

    /// Grenades, rocket launchers and mines.
    [[nodiscard]] bool IsSplashWeapon() const;
    /// The cone angle of shotguns, submachine guns, assault rifles, heavy guns and energy weapons;
    /// 0 for every other item.
    [[nodiscard]] float GetAngle() const;
    /// The weapon's splash radius.
    [[nodiscard]] float GetWeaponParameter() const;
    /// Whether the weapon takes ammunition.
    [[nodiscard]] bool NeedsAmmo() const;
    /// Whether nothing on `map` stops a shot from `from` to `to`; splash and energy weapons always
    /// pass, and so does every weapon without a map.
    [[nodiscard]] bool HasLineOfFire(CellPoint from, CellPoint to, const IntrusivePtr<Map>& map) const;
    [[nodiscard]] float GetDispersion(const UnitStats* stats) const;
    [[nodiscard]] float GetMinDistance(const UnitStats* stats) const;
    [[nodiscard]] float GetMaxDistance(const UnitStats* stats) const;
    [[nodiscard]] bool IsInRange(float distance, const UnitStats* stats) const;
    /// The chance (0..1) to hit at `distance`.
    [[nodiscard]] float GetHitChance(float distance, const UnitStats* stats) const;
    /// The six damage values per damage kind, with codes, silencer and the unit's critical values.
    void GetDamageValues(DamageValues& out, const UnitStats* stats) const;
    [[nodiscard]] int16_t GetNearMinDamage() const;
    [[nodiscard]] int16_t GetNearMaxDamage() const;
    [[nodiscard]] int16_t GetFarMinDamage() const;
    [[nodiscard]] int16_t GetFarMaxDamage() const;
    /// The damage range at `distance` (for a splash weapon at `splashDistance` from the blast; a
    /// negative one: not a splash hit). False with min -1 below the minimum distance of a weapon
    /// without a cone, or with max -1 beyond the maximum distance.
    bool GetDamageRange(float distance, float splashDistance, int16_t* min, int16_t* max, const UnitStats* stats) const;
    /// Filters the shot preview's `candidates` to those a shot from `from` at `*target` affects,
    /// writing each one's distance and hit chance; a blocked line moves `*target` to the blocking
    /// cell. Always true.
    bool GetAffectedCells(CellPoint from, CellPoint* target, std::vector<ShotCandidate>& candidates,
                          const IntrusivePtr<Map>& map, const UnitStats* stats) const;
    /// Armour: the resistance to normal damage, lowest and highest.
    [[nodiscard]] float GetMinDamageResistance() const;
    [[nodiscard]] float GetMaxDamageResistance() const;
    /// Armour: the resistance per damage kind.
    void GetDamageKindResistances(DamageValues& out) const;
    /// Medical kit: the hit points one use heals.
    [[nodiscard]] float GetMedkitHealing(const UnitStats* stats) const;
    /// Trap: how far it sees, and how hard it is to detect.
    [[nodiscard]] float GetTrapViewRadius(const UnitStats* stats) const;
    [[nodiscard]] int GetTrapDetectLevel(const UnitStats* stats) const;

    // Hover texts by kind (StuffKindHints.cpp): the kind-specific middle of an item's hover text, for
    // the unit of `stats`; `items` is the container searched for ammunition and weapons (or null).

    [[nodiscard]] std::string GetArmorHintText(const UnitStats* stats) const;
    [[nodiscard]] std::string GetWeaponHintText(const UnitStats* stats, const GameContainer* items) const;
    [[nodiscard]] std::string GetMedkitHintText(const UnitStats* stats) const;
    [[nodiscard]] std::string GetTrapHintText(const UnitStats* stats, const GameContainer* items) const;
    [[nodiscard]] std::string GetSupplyHintText(const UnitStats* stats, const GameContainer* items) const;
    [[nodiscard]] std::string GetOpticHintText(const UnitStats* stats) const;
    [[nodiscard]] std::string GetImplantHintText(const UnitStats* stats) const;
    [[nodiscard]] std::string GetUpgradeHintText(const UnitStats* stats, const GameContainer* items) const;

    [[nodiscard]] uint64_t GetId() const { return m_id; }
    void SetId(uint64_t id) { m_id = id; }
    /// A second id the server may send after the item; stored only.
    [[nodiscard]] uint64_t GetSpareId() const { return m_spareId; }
    void SetSpareId(uint64_t id) { m_spareId = id; }
    [[nodiscard]] uint16_t GetPrototypeId() const { return m_prototypeId; }
    [[nodiscard]] uint16_t GetCount() const { return m_count; }
    void SetCount(uint16_t count) { m_count = count; }
    /// Remaining wear; meaningful only when the item wears.
    [[nodiscard]] int16_t GetAttrition() const { return m_attrition; }
    void SetAttrition(int16_t attrition) { m_attrition = attrition; }
    /// The upgrade the player fitted in `slot` (0..4); 0 for none or another slot.
    [[nodiscard]] uint16_t GetInstalledUpgrade(int slot) const;
    void SetInstalledUpgrade(int slot, uint16_t prototypeId);
    [[nodiscard]] const StuffModifications& GetModifications() const { return m_modifications; }
    void SetModifications(const StuffModifications& modifications) { m_modifications = modifications; }
    /// A weapon's random generator state as the server sent it (or as made for a local item).
    [[nodiscard]] const RandomState& GetRandomState() const { return m_randomState; }

private:
    uint64_t m_spareId = 0;
    uint64_t m_id = 0;
    uint16_t m_prototypeId = 0;
    uint16_t m_count = 1;
    int16_t m_attrition = 32000;
    std::array<uint16_t, kUpgradeSlotCount> m_installedUpgrades{};
    StuffModifications m_modifications;
    // Kept as raw bytes: the server's generator state is wider than the client's `Rng`, and the
    // record must go back exactly as it came.
    RandomState m_randomState{};
    IntrusivePtr<StuffPrototype> m_prototype;
};
