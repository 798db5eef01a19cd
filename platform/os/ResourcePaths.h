#pragma once

#include <string>

namespace platform {

/// The resource-name rule: a name beginning with "\" lies under "data"; so does one beginning with
/// "/", unless it begins with an absolute folder the program obtained from the system
/// (AbsoluteFolders.h). Backslashes become "/". Other names stay relative to the working folder.
/// The case-insensitive lookup of data names is FindPathIgnoringCase in FileSystem.h.
[[nodiscard]] std::string ResourceNameToPath(const std::string& name);

} // namespace platform
