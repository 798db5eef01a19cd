#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// Converts UTF-8 text into a Windows code page (1250, 1251, 1252, 866, 932, ...; 65001 is UTF-8).
/// A character the code page lacks, and each malformed UTF-8 sequence, becomes "?". Returns false
/// when the code page is not known to the system; `errorCode` then holds the system's error number
/// and `out` is empty.
[[nodiscard]] bool Utf8ToCodePage(const std::string& utf8, uint32_t codePage, std::string& out, int& errorCode);

/// Converts text in a Windows code page into UTF-8; a byte the code page leaves undefined becomes
/// "?". Returns false when the code page is not known; `errorCode` and `out` as above.
[[nodiscard]] bool CodePageToUtf8(const std::string& text, uint32_t codePage, std::string& out, int& errorCode);

} // namespace platform
