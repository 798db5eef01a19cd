/*
 * Builds an ammunition prototype: the public constructor loads the "stuff" element and delegates,
 * the base reads the common values, then each child text goes to the damage-kind reader with
 * m_damage, which starts at all zeros.
 */
#include "game/model/prototypes/SupplyPrototype.h"

#include "engine/core/XMLElement.h"
#include "game/model/prototypes/PrototypeFile.h"

SupplyPrototype::SupplyPrototype(const std::string& fileName)
    : SupplyPrototype(LoadStuffElement(fileName), fileName)
{
}

SupplyPrototype::SupplyPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName)
    : StuffPrototype(element.Get(), fileName)
{
    ForEachChildText(element.Get(), [this, &fileName](const std::string& key, const std::string& text) {
        ReadDamageKindValue(fileName, key, text, m_damage);
    });
}
