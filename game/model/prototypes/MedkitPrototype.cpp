#include "game/model/prototypes/MedkitPrototype.h"

#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"

MedkitPrototype::MedkitPrototype(const std::string& fileName)
    : MedkitPrototype(LoadStuffElement(fileName), fileName)
{
}

MedkitPrototype::MedkitPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName)
    : StuffPrototype(element.Get(), fileName)
{
    if (!element)
        return;
    for (const XMLElement::Child& child : element->GetChildren())
        if (child.name == "hp")
            m_hitPoints = StringToInt(child.element->GetText());
}
