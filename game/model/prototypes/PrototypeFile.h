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

/// Largest magnitude of a float in a data file (prototypes, presets, map prototypes). Our data set's
/// values stay below 1000; the limit keeps every product the combat values and texts form from them
/// finite and within 32-bit integers.
inline constexpr float kMaxFileFloat = 1000000.0f;

/// `value` when it lies in `min`..`max`; otherwise the nearer limit, with the warning
/// `fileName` + ": invalid " + `field` + ": " + `value`. Every data file reader limits its counts and
/// sizes through here where they enter, so a broken or hostile file gives one line and a usable value.
[[nodiscard]] int32_t LimitFileValue(const std::string& fileName, const std::string& field, int32_t value,
                                     int32_t min, int32_t max);

/// The text's float (`StringToFloat`) when it is a number within +-kMaxFileFloat; otherwise the same
/// warning as LimitFileValue and the nearer limit (0 for NaN).
[[nodiscard]] float FileFloat(const std::string& fileName, const std::string& field, const std::string& text);

/// When `key` names a damage kind ("damagenormal" .. "damagepoison"), stores the text's float
/// (FileFloat) into that kind's entry of `values` and returns true.
bool ReadDamageKindValue(const std::string& fileName, const std::string& key, const std::string& text,
                         std::array<float, 6>& values);

/// A u16 value: the text's StringToShort value taken unsigned.
[[nodiscard]] uint16_t PrototypeUShort(const std::string& text);
