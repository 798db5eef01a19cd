#pragma once

#include <string>

namespace launcher {

/// Text typed into the launcher's edit boxes (UTF-8) as the servers know it: in the system's ANSI
/// code page, a character the code page lacks becoming "?". Unchanged when the code page is unknown.
[[nodiscard]] std::string ToSystemCodePage(const std::string& utf8);

} // namespace launcher
