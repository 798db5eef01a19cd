#pragma once

#include <string>

namespace launcher {

class UpdateProgress;

/// Maintenance mode "mk": packs every synchronised file of `sourceFolder` into `destinationFolder`
/// as its lower-cased relative path + ".z" (zlib, level 9), writes the list there as "syn.dat" and
/// the list checksum (4 bytes) into "server.ver" of the source folder. Both folders end with "/"
/// and are used as given. False (logged) at the first failure.
[[nodiscard]] bool PackInstallation(const std::string& sourceFolder, const std::string& destinationFolder,
                                    UpdateProgress& progress);

/// Maintenance mode "compare": logs which files an installation described by `oldListFile` would
/// remove and load to match `newListFile`. A list that cannot be read counts as empty.
void CompareLists(const std::string& oldListFile, const std::string& newListFile, UpdateProgress& progress);

} // namespace launcher
