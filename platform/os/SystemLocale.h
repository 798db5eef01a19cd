#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// The language part of the user's locale ("ru" for "ru_RU.UTF-8"), lower case, from the first set
/// of LC_ALL, LC_MESSAGES and LANG; empty for "C", "POSIX" or no locale.
[[nodiscard]] std::string GetSystemLanguageCode();

/// The system language as a Windows language id (LCID): 1049 for Russian, 1031 for German, ...;
/// 1033 (English, United States) when the language is unknown or not set.
[[nodiscard]] uint16_t GetSystemLanguageId();

/// The system's ANSI code page: 1251 for ru, uk, bg, be and sr; 1250 for pl, cs, sk, hu, ro, hr and
/// sl; 1252 for every other language. Command-line arguments and the clipboard use it.
[[nodiscard]] uint32_t GetSystemAnsiCodePage();

/// The LCID for a language code with an optional territory ("pt", "BR"); 1033 when unknown.
[[nodiscard]] uint16_t LanguageIdFor(const std::string& language, const std::string& territory);

} // namespace platform
