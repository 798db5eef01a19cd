#pragma once

#include <functional>
#include <string>

namespace platform {

/// Opens a folder or file with the desktop's default program ("xdg-open") and waits for that
/// launcher to return. The path goes to the program as one argument, never through a shell. False
/// when it cannot start or reports a failure.
[[nodiscard]] bool OpenInShell(const std::string& path);

/// Replaces the opening (tests record the path instead of starting a program). Null restores it.
void SetShellOpenOverride(std::function<bool(const std::string& path)> open);

} // namespace platform
