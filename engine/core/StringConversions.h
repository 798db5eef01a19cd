#pragma once

#include <cstdint>
#include <string>

// Number/text conversions, text tests and resource-path normalisation. The XML readers of every data
// file convert values with these, so their parsing rules decide how the data files read.

/// Decimal text of a signed 32-bit value.
[[nodiscard]] std::string IntToString(int32_t value);
[[nodiscard]] inline std::string ToString(int32_t value) { return IntToString(value); }
/// Decimal text of the low 32 bits taken as a signed 32-bit value (2^31 and above print wrapped).
[[nodiscard]] std::string Int64ToString(uint64_t value);
[[nodiscard]] std::string ShortToString(int16_t value);
[[nodiscard]] inline std::string ToStringShort(int16_t value) { return ShortToString(value); }
[[nodiscard]] std::string UShortToString(uint16_t value);
[[nodiscard]] inline std::string ToStringUShort(uint16_t value) { return UShortToString(value); }
[[nodiscard]] std::string ByteToString(uint8_t value);

/// Leading white space skipped, parsing stops at the first character that does not fit, no error:
/// a text without a number gives 0. Values beyond 32 bits saturate, as a 32-bit `atol` does.
[[nodiscard]] int32_t StringToInt(const std::string& text);
/// The StringToInt value truncated to its low 16 bits ("70000" gives 4464).
[[nodiscard]] int16_t StringToShort(const std::string& text);
/// An unsigned 32-bit number (colours, mark-up values) read as C's `strtoul` with base 0 reads it:
/// leading white space skipped, "0x" hexadecimal, a leading "0" octal, else decimal; a leading "-"
/// negates modulo 2^32; a value beyond 32 bits saturates at 0xFFFFFFFF. Reading starts at `start`
/// and stops at the first unfitting character; `end` receives the position after the number (the
/// start when nothing was read, which gives 0).
[[nodiscard]] uint32_t StringToUnsigned32(const std::string& text, size_t start, size_t& end);
/// The same from the text's beginning.
[[nodiscard]] uint32_t StringToUnsigned32(const std::string& text);
/// As `atof` in the "C" locale, rounded to float; exponent forms accepted.
[[nodiscard]] float StringToFloat(const std::string& text);
/// True for "1", "on", "yes", "true" in any letter case (A-Z only); false for everything else.
[[nodiscard]] bool ParseBool(const std::string& text);
[[nodiscard]] bool StringToBool(const std::string& text);

[[nodiscard]] bool StringEquals(const std::string& a, const std::string& b);
[[nodiscard]] bool StringEqualsText(const std::string& text, const char* other);
[[nodiscard]] bool StringDiffersFromText(const std::string& text, const char* other);
[[nodiscard]] bool IsSameId(uint64_t a, uint64_t b);
/// Case-sensitive; true for an empty suffix, false when the suffix is longer than the text.
[[nodiscard]] bool EndsWith(const std::string& text, const std::string& suffix);

/// Copies with A-Z / a-z converted; other bytes unchanged.
[[nodiscard]] std::string ToUpper(const std::string& text);
[[nodiscard]] std::string ToLower(const std::string& text);

/// Replaces occurrences of `pattern` in place, scanning backwards from the end. Text produced by a
/// replacement is never scanned again; of overlapping occurrences the later one wins ("aaa" with
/// "aa" -> "b" gives "ab"). An empty pattern leaves the text unchanged.
void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement);

/// Copy of `text` without bytes below 32 and without any byte that occurs in `removed`.
[[nodiscard]] std::string FilterText(const std::string& text, const std::string& removed);

/// The usual substring; a position past the end gives an empty text.
[[nodiscard]] std::string Substring(const std::string& text, size_t position, size_t count = std::string::npos);
/// Reference to one character; the index must be inside the text.
[[nodiscard]] char& StringCharAt(std::string& text, size_t index);

/// Turns a resource name into a file path. A name beginning with "\" lies under "data"; so does one
/// beginning with "/", unless it begins with an absolute folder the program obtained from the system
/// (see platform/os/AbsoluteFolders.h). Backslashes become "/". Other names stay relative to the
/// working folder. "\texture\x.png" gives "data/texture/x.png".
[[nodiscard]] std::string NormalizeResourcePath(const std::string& name);
