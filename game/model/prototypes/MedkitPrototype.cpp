/*
 * Builds a medkit prototype whose one own value, the hit points, comes from the "hp" child.
 */
#include "game/model/prototypes/MedkitPrototype.h"

#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "game/model/prototypes/PrototypeFile.h"

MedkitPrototype::MedkitPrototype(const std::string& fileName)
    : MedkitPrototype(LoadStuffElement(fileName), fileName)
{
}

MedkitPrototype::MedkitPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName)
    : StuffPrototype(element.Get(), fileName)
{
    ForEachChildText(element.Get(), [this](const std::string& name, const std::string& text) {
        // The last hp child wins; without one the default of 1 stays.
        if (name == "hp")
            m_hitPoints = StringToInt(text);
    });
}
