/*
 * Builds an optic prototype whose one own value, the view radius, comes from the "viewradius"
 * child.
 */
#include "game/model/prototypes/OpticPrototype.h"

#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "game/model/prototypes/PrototypeFile.h"

OpticPrototype::OpticPrototype(const std::string& fileName) : OpticPrototype(LoadStuffElement(fileName), fileName)
{
}

OpticPrototype::OpticPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName)
    : StuffPrototype(element.Get(), fileName)
{
    ForEachChildText(element.Get(), [this](const std::string& name, const std::string& text) {
        // The last such child wins; without one the radius stays at 1.
        if (name == "viewradius")
            m_viewRadius = StringToInt(text);
    });
}
