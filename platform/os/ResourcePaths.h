#pragma once

#include <string>

namespace platform {

/// The resource-name rule: a name beginning with "\" lies under "data"; so does one beginning with
/// "/", unless it begins with an absolute folder the program obtained from the system
/// (AbsoluteFolders.h). Backslashes become "/". Other names stay relative to the working folder.
[[nodiscard]] std::string ResourceNameToPath(const std::string& name);

/// `path` itself when it exists; otherwise the first existing path whose components match it
/// ignoring the letter case of A-Z (the data set came from a case-insensitive system). Among several
/// matches of one component the smallest name in byte order wins. Empty when nothing matches.
[[nodiscard]] std::string FindResourcePathIgnoringCase(const std::string& path);

} // namespace platform
