#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/model/units/UnitFace.h"
#include "game/model/units/UnitLook.h"
#include "game/model/units/UnitSkills.h"

#include <array>
#include <cstdint>
#include <string>

class BaseFile;
class GameContainer;
class Stuff;

/// One unit of a player's team as the server sends it: ids, name, points to spend, the ids of its
/// equipped items (which lie in the unit's container), its face and its skills and perks.
///
/// Wire record: id (u64), owner id (u64), name (string), the equipped ids (3 x u64: armour, weapon 1,
/// weapon 2), the face record, a byte that is non-zero when the details are left out, and only when
/// it is 0: free feature points (u16), free skill points (u16) and the skills record.
class Unit : public RefCountedObject
{
public:
    static constexpr int kEquipmentSlotCount = 3;

    explicit Unit(uint64_t id = 0, uint64_t ownerId = 0);

    /// Reads the record; without details the points and skills keep their values.
    void Read(BaseFile& stream);
    /// Writes the record, with or without the details.
    void Write(BaseFile& stream, bool withDetails) const;

    /// The hover text: the name line ("hint.unithintheader2" filled with the name) and a line per
    /// skill above 0 in the unit's stats.
    [[nodiscard]] std::string GetHintText() const;
    /// The look of the armour and first weapon, the items found in `container`.
    [[nodiscard]] UnitLook GetEquippedStuff(const GameContainer& container) const;
    /// The same look for equipped ids other than the unit's own (a screen's working copy).
    [[nodiscard]] static UnitLook GetEquippedStuff(const std::array<uint64_t, 3>& equipped,
                                                   const GameContainer& container);
    [[nodiscard]] std::array<uint64_t, 3> GetEquippedIds() const { return m_equipped; }

    [[nodiscard]] uint64_t GetId() const { return m_id; }
    [[nodiscard]] uint64_t GetOwnerId() const { return m_ownerId; }
    [[nodiscard]] const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    [[nodiscard]] uint16_t GetFreeFeaturePoints() const { return m_freeFeaturePoints; }
    void SetFreeFeaturePoints(uint16_t points) { m_freeFeaturePoints = points; }
    [[nodiscard]] uint16_t GetFreeSkillPoints() const { return m_freeSkillPoints; }
    void SetFreeSkillPoints(uint16_t points) { m_freeSkillPoints = points; }
    /// The item id in equipment slot 0 (armour), 1 or 2 (weapons); 0 for empty or another slot.
    [[nodiscard]] uint64_t GetEquippedId(int slot) const;
    void SetEquippedId(int slot, uint64_t id);
    [[nodiscard]] UnitFace& GetFace() { return m_face; }
    [[nodiscard]] const UnitFace& GetFace() const { return m_face; }
    /// Never null.
    [[nodiscard]] UnitSkills& GetSkills() { return *m_skills; }
    [[nodiscard]] const UnitSkills& GetSkills() const { return *m_skills; }

private:
    uint64_t m_id = 0;
    uint64_t m_ownerId = 0;
    std::string m_name;
    uint16_t m_freeFeaturePoints = 0;
    uint16_t m_freeSkillPoints = 0;
    std::array<uint64_t, kEquipmentSlotCount> m_equipped{};
    UnitFace m_face;
    IntrusivePtr<UnitSkills> m_skills;
};

/// Whether `stuff` fits equipment slot `slot`: armour in slot 0; a weapon, or a sword upgrade that
/// is a weapon of its own, in slots 1 and 2. False for a null item and any other slot.
[[nodiscard]] bool IsStuffForSlot(const IntrusivePtr<Stuff>& stuff, int slot);

/// Sets to 0 each equipped id whose item `container` does not hold or that does not fit its slot,
/// so that no message names an item the unit no longer carries.
void ClearStaleEquippedIds(std::array<uint64_t, 3>& equipped, const GameContainer& container);

/// The look of a unit holding an item of `stuffPrototypeId` and wearing `armorPrototypeId` (the
/// shop's preview figure).
[[nodiscard]] UnitLook CreateStuffPreview(uint16_t stuffPrototypeId, uint16_t armorPrototypeId);
