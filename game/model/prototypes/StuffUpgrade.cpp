/*
 * Builds an upgrade prototype. The base reads the common values, then a second pass over the same
 * children reads the slot type, the free prototype id and the forstuff pairs that map an item
 * prototype to the one it becomes with the upgrade fitted. FindInstalledPrototype answers that
 * mapping by a linear search of the pairs.
 */
#include "game/model/prototypes/StuffUpgrade.h"

#include "engine/core/XMLElement.h"
#include "game/model/names/GameNames.h"
#include "game/model/prototypes/PrototypeFile.h"

StuffUpgrade::StuffUpgrade(const std::string& fileName) : StuffUpgrade(LoadStuffElement(fileName), fileName)
{
}

StuffUpgrade::StuffUpgrade(const IntrusivePtr<XMLElement>& element, const std::string& fileName)
    : StuffPrototype(element.Get(), fileName)
{
    // Without an element only the defaults remain: type -1, free id 0, no fittings.
    if (!element)
        return;
    for (const XMLElement::Child& child : element->GetChildren())
    {
        const std::string& text = child.element->GetText();
        if (child.name == "type")
        {
            // A type name outside the upgrade kind table leaves the type as it was.
            if (const int type = GameNames::Find(GameNames::kUpgradeKinds, text); type >= 0)
                m_upgradeType = type;
        }
        else if (child.name == "freeprotoid")
            m_freePrototypeId = PrototypeUShort(text);
        else if (child.name == "forstuff")
        {
            uint16_t stuffId = 0;
            uint16_t installedId = 0;
            for (const XMLElement::Child& part : child.element->GetChildren())
            {
                if (part.name == "stuffid")
                    stuffId = PrototypeUShort(part.element->GetText());
                else if (part.name == "installedprotoid")
                    installedId = PrototypeUShort(part.element->GetText());
            }
            // A pair lacking either id, or giving one as 0, is dropped; a repeated part inside one
            // forstuff keeps its last value.
            if (stuffId != 0 && installedId != 0)
                m_fittings.emplace_back(stuffId, installedId);
        }
    }
}

uint16_t StuffUpgrade::FindInstalledPrototype(uint16_t stuffId) const
{
    // The first match wins, so a later pair with the same stuff id is never reached.
    for (const Fitting& fitting : m_fittings)
        if (fitting.first == stuffId)
            return fitting.second;
    return 0;
}
