#include "engine/core/StringConversions.h"

#include "platform/os/ResourcePaths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

std::string IntToString(int32_t value)
{
    return std::to_string(value);
}

std::string Int64ToString(uint64_t value)
{
    return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

std::string ShortToString(int16_t value)
{
    return std::to_string(value);
}

std::string UShortToString(uint16_t value)
{
    return std::to_string(value);
}

std::string ByteToString(uint8_t value)
{
    return std::to_string(value);
}

int32_t StringToInt(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

int16_t StringToShort(const std::string& text)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(StringToInt(text))));
}

float StringToFloat(const std::string& text)
{
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

bool ParseBool(const std::string& text)
{
    std::string lower = ToLower(text);
    return lower == "1" || lower == "on" || lower == "yes" || lower == "true";
}

bool StringToBool(const std::string& text)
{
    return ParseBool(text);
}

bool StringEquals(const std::string& a, const std::string& b)
{
    return a == b;
}

bool StringEqualsText(const std::string& text, const char* other)
{
    return other && text == other;
}

bool StringDiffersFromText(const std::string& text, const char* other)
{
    return !StringEqualsText(text, other);
}

bool IsSameId(uint64_t a, uint64_t b)
{
    return a == b;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return suffix.size() <= text.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string ToUpper(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::string ToLower(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
    if (pattern.empty() || pattern.size() > text.size())
        return;
    // `limit` is the end of the part not yet scanned; occurrences must lie wholly before it.
    size_t limit = text.size();
    while (limit >= pattern.size())
    {
        const size_t position = text.rfind(pattern, limit - pattern.size());
        if (position == std::string::npos)
            return;
        text.replace(position, pattern.size(), replacement);
        limit = position;
    }
}

std::string FilterText(const std::string& text, const std::string& removed)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32 && removed.find(c) == std::string::npos)
            result.push_back(c);
    return result;
}

std::string Substring(const std::string& text, size_t position, size_t count)
{
    if (position >= text.size())
        return {};
    return text.substr(position, count);
}

char& StringCharAt(std::string& text, size_t index)
{
    return text[index];
}

std::string NormalizeResourcePath(const std::string& name)
{
    // The rule lives in the platform layer so that the graphics layer applies the same one.
    return platform::ResourceNameToPath(name);
}
