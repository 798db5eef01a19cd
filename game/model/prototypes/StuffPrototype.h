#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <array>
#include <cstdint>
#include <string>

class Node;
class PlayList;
class Sound;
class XMLElement;

/// Kind codes of item prototypes, in the order of the stuff kind table. An item whose prototype is
/// unknown counts as StuffKindUnknown.
enum EStuffKind : int
{
    StuffKindUnknown = -1,
    StuffKindArmor = 0,
    StuffKindWeapon = 1,
    StuffKindMedkit = 2,
    StuffKindTrap = 3,
    StuffKindSupply = 4,
    StuffKindOptic = 5,
    StuffKindImplantant = 6,
    StuffKindUpgrade = 7,
    StuffKindSilencer = 8,
    StuffKindLaserPointer = 9,
};

/// Built-in and fitted upgrade slots of an item, in the order of the upgrade kind table.
inline constexpr int kUpgradeSlotCount = 5;
/// Damage and resistance values per damage kind, in the order of the damage kind table.
inline constexpr int kDamageKindCount = 6;
using DamageValues = std::array<float, kDamageKindCount>;

/// The prototype of an item ("stuff"): the values every kind reads from its file, and the small
/// per-kind operations. Built once by the prototype repository and never changed afterwards.
///
/// A file keeps its values as the texts of the children of a "stuff" element; unknown children are
/// ignored and a repeated one keeps its last value.
class StuffPrototype : public RefCountedObject
{
public:
    ~StuffPrototype() override;

    /// The kind code (EStuffKind).
    [[nodiscard]] virtual int GetKind() const = 0;
    /// Index into the skill table of the skill that governs the item; -1 for none.
    [[nodiscard]] virtual int GetSkillIndex() const { return -1; }
    /// The mark-up of the category icon shown before the item's name; empty for none.
    [[nodiscard]] virtual std::string GetCategoryText() const { return {}; }

    /// Plays the use sound (the silenced pair with `silenced`): the play list when there is one,
    /// else the sound. False when the pair holds neither.
    bool PlayUseSound(bool silenced) const;

    [[nodiscard]] uint16_t GetId() const { return m_id; }
    [[nodiscard]] uint16_t GetWeight() const { return m_weight; }
    /// Loaded and kept; its meaning is the server's.
    [[nodiscard]] bool IsPersonal() const { return m_personal; }
    /// A special item's name is drawn green.
    [[nodiscard]] bool IsSpecial() const { return m_special; }
    /// Stack size given to a new instance.
    [[nodiscard]] uint16_t GetCount() const { return m_count; }
    /// Required unit level.
    [[nodiscard]] uint16_t GetLevel() const { return m_level; }
    /// Required value of the governing skill.
    [[nodiscard]] int16_t GetSkill() const { return m_skill; }
    /// Action points one use costs.
    [[nodiscard]] int16_t GetActionPoints() const { return m_actionPoints; }
    /// Maximum wear; 0: the item does not wear.
    [[nodiscard]] int16_t GetAttrition() const { return m_attrition; }
    /// Inline mark-up shown for the item in lists.
    [[nodiscard]] const std::string& GetPictogram() const { return m_pictogram; }
    /// Face element the unit figure shows for the item.
    [[nodiscard]] uint16_t GetFaceId() const { return m_faceId; }
    /// The icon node; null without one. Callers copy it, never change it.
    [[nodiscard]] const IntrusivePtr<Node>& GetVisual() const { return m_visual; }
    /// Text key of the item's display name.
    [[nodiscard]] const std::string& GetDescription() const { return m_description; }
    /// Prototype id of the upgrade built into the item in `slot` (0..4); 0 for none or another slot.
    [[nodiscard]] uint16_t GetBuiltInUpgrade(int slot) const;
    [[nodiscard]] const IntrusivePtr<Sound>& GetSound() const { return m_sound; }
    [[nodiscard]] const IntrusivePtr<PlayList>& GetPlayList() const { return m_playList; }
    [[nodiscard]] const IntrusivePtr<Sound>& GetSilencedSound() const { return m_silencedSound; }
    [[nodiscard]] const IntrusivePtr<PlayList>& GetSilencedPlayList() const { return m_silencedPlayList; }

protected:
    /// Reads the common values from the "stuff" element (none: the defaults). `fileName` names the
    /// file in messages and in the icon node's reading.
    StuffPrototype(const XMLElement* element, const std::string& fileName);

    /// The "stuff" element of the file, or null ("Invalid stuff prototype: " + file name is logged
    /// unless the name is empty).
    [[nodiscard]] static IntrusivePtr<XMLElement> LoadStuffElement(const std::string& fileName);

private:
    void ReadChild(const std::string& key, const XMLElement& child, const std::string& fileName);

    uint16_t m_id = 0;
    uint16_t m_weight = 1;
    bool m_personal = false;
    bool m_special = false;
    uint16_t m_count = 1;
    uint16_t m_level = 0;
    int16_t m_skill = 0;
    int16_t m_actionPoints = 0;
    int16_t m_attrition = 0;
    std::string m_pictogram;
    uint16_t m_faceId = 0;
    IntrusivePtr<Node> m_visual;
    std::string m_description;
    IntrusivePtr<Sound> m_sound;
    IntrusivePtr<PlayList> m_playList;
    IntrusivePtr<Sound> m_silencedSound;
    IntrusivePtr<PlayList> m_silencedPlayList;
    std::array<uint16_t, kUpgradeSlotCount> m_builtInUpgrades{};
};

/// The prototype as its kind's class `T` when its kind is T's (`T::kKind`); null otherwise, and
/// for a null prototype. Every reader of kind fields goes through this check.
template <class T>
[[nodiscard]] IntrusivePtr<T> StuffPrototypeCast(const IntrusivePtr<StuffPrototype>& prototype)
{
    if (!prototype || prototype->GetKind() != T::kKind)
        return nullptr;
    return StaticPointerCast<T>(prototype);
}
