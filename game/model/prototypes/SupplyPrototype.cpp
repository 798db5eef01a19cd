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
    if (!element)
        return;
    for (const XMLElement::Child& child : element->GetChildren())
        ReadDamageKindValue(child.name, child.element->GetText(), m_damage);
}
