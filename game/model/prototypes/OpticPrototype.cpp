#include "game/model/prototypes/OpticPrototype.h"

#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"

OpticPrototype::OpticPrototype(const std::string& fileName) : OpticPrototype(LoadStuffElement(fileName), fileName)
{
}

OpticPrototype::OpticPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName)
    : StuffPrototype(element.Get(), fileName)
{
    if (!element)
        return;
    for (const XMLElement::Child& child : element->GetChildren())
        if (child.name == "viewradius")
            m_viewRadius = StringToInt(child.element->GetText());
}
