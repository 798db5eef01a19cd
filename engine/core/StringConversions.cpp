/*
 * Implements the number/text helpers: integer printing via std::to_string, parsing via strtoll,
 * strtod and a hand-written strtoul-style reader, and case mapping, comparison, replacement and
 * filtering on std::string. No function keeps state.
 */
#include "engine/core/StringConversions.h"

#include "platform/os/ResourcePaths.h"

#include <algorithm>
#include <cctype>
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
    // strtoll saturates at the long long range and returns 0 when no digit is read; the clamp then
    // maps, for example, "3000000000" to 2147483647 and "-3000000000" to -2147483648.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

int16_t StringToShort(const std::string& text)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(StringToInt(text))));
}

uint32_t StringToUnsigned32(const std::string& text, size_t start, size_t& end)
{
    end = start;
    size_t i = start;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t base = 10;
    // "0x" counts as a prefix only when a hex digit follows; in "0xg" the reader stays on the '0',
    // reads it octally and stops at 'x', giving 0 with end after the '0'.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2])))
    {
        base = 16;
        i += 2;
    }
    else if (i < text.size() && text[i] == '0')
    {
        // The leading '0' is not skipped: it is read as an octal digit, so "0" alone still counts
        // as a number and "017" gives 15.
        base = 8;
    }
    // Saturates beyond 32 bits as strtoul does; a "-" then negates modulo 2^32 only what fits.
    uint64_t value = 0;
    bool overflow = false;
    const size_t digitsStart = i;
    for (; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z')
            digit = c - 'A' + 10;
        else
            break;
        // Letters give 10 to 35, so one test against the base rejects both '8' in octal and 'g' in
        // hexadecimal.
        if (digit >= base)
            break;
        value = value * base + digit;
        if (value > 0xFFFFFFFFull)
            overflow = true;
        // Pinning at 0xFFFFFFFF keeps the next multiply-add within 64 bits however many digits
        // follow.
        if (overflow)
            value = 0xFFFFFFFFull;
    }
    if (i == digitsStart)
        return 0;
    end = i;
    if (overflow)
        return 0xFFFFFFFFu;
    const uint32_t result = static_cast<uint32_t>(value);
    // Negation wraps modulo 2^32: "-1" gives 0xFFFFFFFF and "-0x10" gives 0xFFFFFFF0.
    return negative ? 0u - result : result;
}

uint32_t StringToUnsigned32(const std::string& text)
{
    size_t end = 0;
    return StringToUnsigned32(text, 0, end);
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
    // The length test comes first so the subtraction cannot wrap.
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
    // The loop test also keeps limit - pattern.size() from wrapping; rfind from that position only
    // finds occurrences ending at or before limit.
    while (limit >= pattern.size())
    {
        const size_t position = text.rfind(pattern, limit - pattern.size());
        if (position == std::string::npos)
            return;
        text.replace(position, pattern.size(), replacement);
        // Example: "abab" with "ab" -> "x" replaces at 2 ("abx"), then limit 2 finds 0 ("xx"),
        // then limit 0 ends the loop.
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
    // std::string::substr throws when position exceeds the size; this test turns that case into an
    // empty result.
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
