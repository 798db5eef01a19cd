#include "game/model/prototypes/SilencerPrototype.h"

#include "engine/core/XMLElement.h"
#include "game/model/prototypes/PrototypeFile.h"

SilencerPrototype::SilencerPrototype(const std::string& fileName)
    : SilencerPrototype(LoadStuffElement(fileName), fileName)
{
}

SilencerPrototype::SilencerPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName)
    : StuffPrototype(element.Get(), fileName)
{
    if (!element)
        return;
    for (const XMLElement::Child& child : element->GetChildren())
        ReadDamageKindValue(child.name, child.element->GetText(), m_damage);
}
