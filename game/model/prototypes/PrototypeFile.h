#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/XMLElement.h"

#include <array>
#include <cstdint>
#include <string>

// Helpers shared by the readers of the item, perk and ability prototype files. A prototype file
// keeps its values as the texts of the children of one top-level element.

/// The first top-level element of `fileName` when it is named `rootName`; otherwise null with
/// `warning` + the file name logged as a warning. An empty name gives null without a message.
[[nodiscard]] IntrusivePtr<XMLElement> LoadPrototypeElement(const std::string& fileName, const char* rootName,
                                                            const char* warning);

/// Calls `read(name, text)` for each child of `element` in document order; nothing for null.
template <class Read>
void ForEachChildText(const XMLElement* element, Read read)
{
    if (!element)
        return;
    for (const XMLElement::Child& child : element->GetChildren())
        read(child.name, child.element->GetText());
}

/// When `key` names a damage kind ("damagenormal" .. "damagepoison"), stores the text's float into
/// that kind's entry of `values` and returns true.
bool ReadDamageKindValue(const std::string& key, const std::string& text, std::array<float, 6>& values);

/// A u16 value: the text's StringToShort value taken unsigned.
[[nodiscard]] uint16_t PrototypeUShort(const std::string& text);
