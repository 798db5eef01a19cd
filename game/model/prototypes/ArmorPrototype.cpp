/*
 * Builds an armour prototype: the public constructor loads the item element and hands it to the
 * private one, which lets the base class read it first and then reads the armour values.
 */
#include "game/model/prototypes/ArmorPrototype.h"

#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "game/model/prototypes/PrototypeFile.h"

ArmorPrototype::ArmorPrototype(const std::string& fileName) : ArmorPrototype(LoadStuffElement(fileName), fileName)
{
}

ArmorPrototype::ArmorPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName)
    : StuffPrototype(element.Get(), fileName)
{
    // Keys that name no damage kind, including those the base class reads, fall through untouched.
    ForEachChildText(element.Get(), [this, &fileName](const std::string& key, const std::string& text) {
        if (key == "mindamageresistance")
            m_minDamageResistance = FileFloat(fileName, key, text);
        else if (key == "maxdamageresistance")
            m_maxDamageResistance = FileFloat(fileName, key, text);
        else
            ReadDamageKindValue(fileName, key, text, m_resistances);
    });
}
