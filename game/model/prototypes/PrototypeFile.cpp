/*
 * Implements the prototype file helpers: loading a file's top-level element, and reading numbers
 * from its texts with out-of-range values logged and pulled back to a usable limit.
 */
#include "game/model/prototypes/PrototypeFile.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLLoader.h"
#include "game/model/names/GameNames.h"

#include <cmath>

IntrusivePtr<XMLElement> LoadPrototypeElement(const std::string& fileName, const char* rootName,
                                              const char* warning)
{
    if (fileName.empty())
        return nullptr;
    IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(fileName);
    IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
    // Only the first top-level child is checked; a file whose first element has another name is
    // rejected even if a later one matches.
    if (root && !root->GetChildren().empty() && root->GetChildren().front().name == rootName)
        return root->GetChildren().front().element;
    *GetLog() << LogLevel::Warning << warning << fileName << LogEnd();
    return nullptr;
}

int32_t LimitFileValue(const std::string& fileName, const std::string& field, int32_t value, int32_t min,
                       int32_t max)
{
    if (value >= min && value <= max)
        return value;
    *GetLog() << LogLevel::Warning << fileName << ": invalid " << field << ": " << value << LogEnd();
    // For example value 15 with limits 0..10 gives 10, and -4 gives 0.
    return value < min ? min : max;
}

float FileFloat(const std::string& fileName, const std::string& field, const std::string& text)
{
    const float value = StringToFloat(text);
    if (std::isfinite(value) && std::fabs(value) <= kMaxFileFloat)
        return value;
    *GetLog() << LogLevel::Warning << fileName << ": invalid " << field << ": " << value << LogEnd();
    if (std::isnan(value))
        return 0.0f;
    // For example 2e6 or infinity gives 1e6, and minus infinity gives -1e6.
    return value < 0.0f ? -kMaxFileFloat : kMaxFileFloat;
}

bool ReadDamageKindValue(const std::string& fileName, const std::string& key, const std::string& text,
                         std::array<float, 6>& values)
{
    // Find gives a negative index for a key outside the damage kind table, so other keys are left
    // to the caller.
    const int kind = GameNames::Find(GameNames::kDamageKinds, key);
    if (kind < 0)
        return false;
    values[static_cast<size_t>(kind)] = FileFloat(fileName, key, text);
    return true;
}

uint16_t PrototypeUShort(const std::string& text)
{
    return static_cast<uint16_t>(StringToShort(text));
}
