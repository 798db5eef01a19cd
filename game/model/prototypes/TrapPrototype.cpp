/*
 * Builds a trap prototype: the base reads the common values, then each child text fills a trigger
 * or view radius, a detection value, the placed visual or the weapon. The weapon child is resolved
 * at once through the prototype repository, so the result depends on what that repository holds at
 * this moment.
 */
#include "game/model/prototypes/TrapPrototype.h"

#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "game/model/prototypes/PrototypeFile.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/prototypes/WeaponPrototype.h"

TrapPrototype::TrapPrototype(const std::string& fileName) : TrapPrototype(LoadStuffElement(fileName), fileName)
{
}

TrapPrototype::TrapPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName)
    : StuffPrototype(element.Get(), fileName)
{
    ForEachChildText(element.Get(), [this, &fileName](const std::string& key, const std::string& text) {
        if (key == "activateradius")
            m_activateRadius = FileFloat(fileName, key, text);
        else if (key == "viewradius")
            m_viewRadius = FileFloat(fileName, key, text);
        else if (key == "detectlevel")
            m_detectLevel = StringToInt(text);
        else if (key == "skilldetectlevel")
            m_skillDetectLevel = FileFloat(fileName, key, text);
        else if (key == "skillviewradius")
            m_skillViewRadius = FileFloat(fileName, key, text);
        else if (key == "placedvisual")
            m_placedVisual = text;
        else if (key == "weapon")
        {
            // FindStuff logs a missed id; the cast gives null for an unknown id or an item that is
            // not a weapon. A repeated weapon child replaces the earlier pointer.
            m_weapon = StuffPrototypeCast<WeaponPrototype>(
                PrototypeRepository::Instance().FindStuff(PrototypeUShort(text)));
        }
    });
}

// Defined here, where WeaponPrototype is a complete type, unlike in the header that only declares
// it.
TrapPrototype::~TrapPrototype() = default;
