/*
 * Builds a weapon prototype and answers the queries derived from its type. The base reads the
 * common values, then each child text fills a weapon field, and every child not named there goes
 * to the damage-kind reader with m_damage. GetSkillIndex and GetCategoryText both derive from the
 * weapon type, and AcceptsSupply searches the ammunition list.
 */
#include "game/model/prototypes/WeaponPrototype.h"

#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "game/model/names/GameNames.h"
#include "game/model/prototypes/PrototypeFile.h"

#include <algorithm>

WeaponPrototype::WeaponPrototype(const std::string& fileName)
    : WeaponPrototype(LoadStuffElement(fileName), fileName)
{
}

WeaponPrototype::WeaponPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName)
    : StuffPrototype(element.Get(), fileName)
{
    // Keys are matched exactly. Each "supply" child appends another id, so a weapon can take
    // several ammunition kinds in file order, while any other repeated key keeps its last value.
    // Every key not listed, including the common keys the base already read, falls through to the
    // damage-kind reader.
    ForEachChildText(element.Get(), [this, &fileName](const std::string& key, const std::string& text) {
        if (key == "weapontype")
        {
            // A name outside the table leaves the value as it was.
            if (const int type = GameNames::Find(GameNames::kWeaponTypes, text); type >= 0)
                m_weaponType = type;
        }
        else if (key == "faceanimationclass")
            m_faceAnimationClass = StringToInt(text);
        else if (key == "supply")
            m_supplyList.push_back(PrototypeUShort(text));
        else if (key == "bullet_per_shot")
            m_bulletsPerShot = PrototypeUShort(text);
        else if (key == "angle")
            m_angle = FileFloat(fileName, key, text);
        else if (key == "splashradius")
            m_splashRadius = FileFloat(fileName, key, text);
        else if (key == "dispersion")
            m_dispersion = FileFloat(fileName, key, text);
        else if (key == "accuracy1")
            m_accuracyNear = FileFloat(fileName, key, text);
        else if (key == "accuracy2")
            m_accuracyFar = FileFloat(fileName, key, text);
        else if (key == "damage1_min")
            m_nearDamageMin = PrototypeUShort(text);
        else if (key == "damage1_max")
            m_nearDamageMax = PrototypeUShort(text);
        else if (key == "damage2_min")
            m_farDamageMin = PrototypeUShort(text);
        else if (key == "damage2_max")
            m_farDamageMax = PrototypeUShort(text);
        else if (key == "distance_min")
            m_minDistance = FileFloat(fileName, key, text);
        else if (key == "distance_max")
            m_maxDistance = FileFloat(fileName, key, text);
        else
            ReadDamageKindValue(fileName, key, text, m_damage);
    });
}

int WeaponPrototype::GetSkillIndex() const
{
    // The bounds check maps any stored out-of-range value to -1; otherwise the weapon type is the
    // skill index itself, e.g. type 3 gives skill index 3.
    return m_weaponType >= 0 && m_weaponType < static_cast<int>(GameNames::kWeaponTypes.size()) ? m_weaponType : -1;
}

std::string WeaponPrototype::GetCategoryText() const
{
    // Uses the same validity test as GetSkillIndex, so NameOf is only called with an index inside
    // the weapon type table.
    if (GetSkillIndex() < 0)
        return {};
    return std::string("#{s_") + GameNames::NameOf(GameNames::kWeaponTypes, m_weaponType) + "}";
}

bool WeaponPrototype::AcceptsSupply(uint16_t supplyId) const
{
    // A linear search; an empty supply list accepts nothing.
    return std::find(m_supplyList.begin(), m_supplyList.end(), supplyId) != m_supplyList.end();
}
