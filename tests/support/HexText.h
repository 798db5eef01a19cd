#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

/// Lower-case hexadecimal of bytes, two digits a byte, as the record file and the test servers'
/// command lines show payloads.
inline std::string HexOf(const std::vector<uint8_t>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

} // namespace testsupport
