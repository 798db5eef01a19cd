#pragma once

#include <string>

namespace platform {

/// Remembers an absolute folder the program obtained from the system (storage folder, program
/// folder, a test's temporary folder). Names under it are not taken as data resource names.
void AddAbsoluteFolder(const std::string& folder);

/// Forgets every folder added with AddAbsoluteFolder (the system's own folders stay known).
void ClearAddedAbsoluteFolders();

/// True when `path` equals or lies inside one of the known absolute folders: those added, the
/// working folder, HOME, the XDG folders in use, XDG_RUNTIME_DIR and the temporary folder.
/// Matching is by whole path components; the root folder alone never matches.
[[nodiscard]] bool IsUnderAbsoluteFolder(const std::string& path);

} // namespace platform
