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
    if (!element)
        return;
    for (const XMLElement::Child& child : element->GetChildren())
    {
        const std::string& text = child.element->GetText();
        if (child.name == "mindamageresistance")
            m_minDamageResistance = StringToFloat(text);
        else if (child.name == "maxdamageresistance")
            m_maxDamageResistance = StringToFloat(text);
        else
            ReadDamageKindValue(child.name, text, m_resistances);
    }
}
