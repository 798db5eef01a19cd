/*
 * Builds a silencer prototype: the public constructor loads the "stuff" element and delegates, the
 * base reads the common values, then each child text goes to the damage-kind reader with m_damage,
 * whose critical power starts at 0.5.
 */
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
    ForEachChildText(element.Get(), [this, &fileName](const std::string& key, const std::string& text) {
        ReadDamageKindValue(fileName, key, text, m_damage);
    });
}
