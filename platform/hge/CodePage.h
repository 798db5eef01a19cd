#pragma once

#include <string>
#include <vector>

namespace hgekeys {

/// Every character of a UTF-8 text, in order, in a Windows code page (1250, 1251, 1252, ...): byte
/// values 1..255, '?' for a character the code page lacks. Malformed bytes give no character; an
/// empty text gives none.
[[nodiscard]] std::vector<int> CharactersInCodePage(const std::string& utf8, int codePage);

} // namespace hgekeys
