#pragma once

#include <string>

namespace platform {

/// Opens a folder or file with the desktop's default program ("xdg-open"), without waiting for it.
/// The path goes to the program as one argument, never through a shell. False when it cannot start.
[[nodiscard]] bool OpenInShell(const std::string& path);

} // namespace platform
