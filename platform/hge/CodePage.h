#pragma once

#include <string>

namespace hgekeys {

/// The first character of a UTF-8 text in a Windows code page (1250, 1251, 1252, ...): its byte
/// value 1..255, '?' when the code page lacks it, 0 for an empty or invalid text.
[[nodiscard]] int CharacterInCodePage(const std::string& utf8, int codePage);

} // namespace hgekeys
