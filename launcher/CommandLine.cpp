/*
 * Small helpers for the argument vector and for paths: a switch lookup that ignores case and
 * accepts "-" or "/", the launcher's switch set, argument access bounded by the vector's size, and
 * folder-path shaping.
 */
#include "launcher/CommandLine.h"

#include "launcher/FileList.h"

namespace launcher {

bool FindCmdLineSwitch(const std::vector<std::string>& arguments, const std::string& name)
{
    const std::string wanted = LowerName(name);
    // Starts at 1 so that the program path never counts as a switch; a one-character argument is
    // only a prefix and never matches.
    for (size_t i = 1; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (argument.size() >= 2 && (argument[0] == '-' || argument[0] == '/') &&
            LowerName(argument.substr(1)) == wanted)
            return true;
    }
    return false;
}

LauncherSwitches ParseSwitches(const std::vector<std::string>& arguments)
{
    LauncherSwitches switches;
    switches.mk = FindCmdLineSwitch(arguments, "mk");
    switches.compare = FindCmdLineSwitch(arguments, "compare");
    switches.ssync = FindCmdLineSwitch(arguments, "ssync");
    switches.nodetectip = FindCmdLineSwitch(arguments, "nodetectip");
    switches.nafrm = FindCmdLineSwitch(arguments, "nafrm");
    switches.showlog = FindCmdLineSwitch(arguments, "showlog");
    switches.localhost = FindCmdLineSwitch(arguments, "localhost");
    return switches;
}

std::string ArgumentAt(const std::vector<std::string>& arguments, size_t index)
{
    return index < arguments.size() ? arguments[index] : std::string();
}

std::string FolderOf(const std::string& executablePath)
{
    const size_t slash = executablePath.rfind('/');
    // Keeps the slash: "/opt/game/tarvik" gives "/opt/game/", ready for file names to be appended.
    return slash == std::string::npos ? std::string("./") : executablePath.substr(0, slash + 1);
}

std::string WithTrailingSeparator(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + "/";
}

} // namespace launcher
