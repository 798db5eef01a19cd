#pragma once

#include <string>
#include <vector>

namespace launcher {

/// True when an argument after the program name is "-" or "/" followed by `name`, ignoring case.
[[nodiscard]] bool FindCmdLineSwitch(const std::vector<std::string>& arguments, const std::string& name);

/// The switches of the launcher.
struct LauncherSwitches
{
    bool mk = false;          ///< pack the installation into argument 2, then end
    bool compare = false;     ///< compare the lists named by arguments 2 and 3, then end
    bool ssync = false;       ///< no update check
    bool nodetectip = false;  ///< no update server discovery
    bool nafrm = false;       ///< built-in new-account form
    bool showlog = false;     ///< log visible
    bool localhost = false;   ///< authorization server on 127.0.0.1:12101

    bool operator==(const LauncherSwitches&) const = default;
};

/// Reads the switches from the whole argument vector (argument 0 is the program).
[[nodiscard]] LauncherSwitches ParseSwitches(const std::vector<std::string>& arguments);

/// Argument `index` (0 = program), empty when there are fewer arguments.
[[nodiscard]] std::string ArgumentAt(const std::vector<std::string>& arguments, size_t index);

/// The folder part of `executablePath` up to and including its last "/"; "./" when it has none.
[[nodiscard]] std::string FolderOf(const std::string& executablePath);

/// `folder` with a trailing "/" added when it lacks one (an empty text stays empty).
[[nodiscard]] std::string WithTrailingSeparator(const std::string& folder);

} // namespace launcher
