/*
 * Builds an implant prototype whose only own value is the granted perk, resolved through the
 * prototype repository while the file is read.
 */
#include "game/model/prototypes/ImplantantPrototype.h"

#include "engine/core/Log.h"
#include "engine/core/XMLElement.h"
#include "game/model/prototypes/Perc.h"
#include "game/model/prototypes/PrototypeFile.h"
#include "game/model/prototypes/PrototypeRepository.h"

ImplantantPrototype::ImplantantPrototype(const std::string& fileName)
    : ImplantantPrototype(LoadStuffElement(fileName), fileName)
{
}

ImplantantPrototype::ImplantantPrototype(const IntrusivePtr<XMLElement>& element, const std::string& fileName)
    : StuffPrototype(element.Get(), fileName)
{
    ForEachChildText(element.Get(), [this](const std::string& key, const std::string& text) {
        if (key != "featureid")
            return;
        const uint16_t percId = PrototypeUShort(text);
        // FindPerc loads the perk list on first use and warns once per missing id itself, so an
        // unknown id also gets the warning below; a later featureid child replaces an earlier
        // result.
        m_feature = PrototypeRepository::Instance().FindPerc(percId);
        if (!m_feature)
            *GetLog() << LogLevel::Warning << "Stuff Implantant id: " << GetId() << " has wrong perc id: " << percId
                      << LogEnd();
    });
}

ImplantantPrototype::~ImplantantPrototype() = default;
