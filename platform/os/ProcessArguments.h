#pragma once

#include <string>
#include <vector>

namespace platform {

/// The arguments the process was started with, program path first, as the system recorded them
/// (bytes in the user's locale encoding, usually UTF-8). Empty when the system will not tell.
[[nodiscard]] std::vector<std::string> GetProcessArguments();

} // namespace platform
