#pragma once

#include <string>
#include <vector>

namespace launcher {

class UpdateProgress;
struct LauncherSwitches;

/// Maintenance mode "mk": packs every synchronised file of `sourceFolder` into `destinationFolder`
/// as its lower-cased relative path + ".z" (zlib, level 9), writes the list there as "syn.dat" and
/// the list checksum (4 bytes) into "server.ver" of the source folder. Both folders end with "/"
/// and are used as given. False (logged) at the first failure.
[[nodiscard]] bool PackInstallation(const std::string& sourceFolder, const std::string& destinationFolder,
                                    UpdateProgress& progress);

/// Maintenance mode "compare": logs which files an installation described by `oldListFile` would
/// remove and load to match `newListFile`. False (logged) when either is not a readable file list:
/// comparing against an empty list instead would report every file as changed.
[[nodiscard]] bool CompareLists(const std::string& oldListFile, const std::string& newListFile,
                                UpdateProgress& progress);

/// Checks the command line of the maintenance mode the switches ask for, before anything is
/// written: "mk" needs a destination folder that is not `programFolder` itself (packing a folder
/// into itself leaves a ".z" beside every file) and not a file; "compare" needs two readable file
/// lists. True when no maintenance mode is asked for. Otherwise false with one line in `error`.
[[nodiscard]] bool CheckMaintenanceArguments(const LauncherSwitches& switches, const std::vector<std::string>& arguments,
                                             const std::string& programFolder, std::string& error);

/// Runs the maintenance mode the switches ask for ("mk" packs `programFolder` into the folder of
/// argument 2; "compare" compares the lists of arguments 2 and 3). The program's exit code: 0, or 1
/// when packing or comparing failed.
[[nodiscard]] int RunMaintenanceMode(const LauncherSwitches& switches, const std::vector<std::string>& arguments,
                                     const std::string& programFolder, UpdateProgress& progress);

} // namespace launcher
