/*
 * Finds the per-user configuration and data folders from the XDG variables or from their defaults
 * under HOME. CommonAppData has no folder and yields an empty path. The file also creates folder
 * chains and deletes files.
 */
#include "platform/os/SpecialFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

std::string FromEnvironment(const char* variable, const char* homeSuffix)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    // The XDG rules ignore relative values and fall back to the default under HOME.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + homeSuffix;
    return {};
}

} // namespace

std::string GetSpecialFolderPath(ESpecialFolder folder)
{
    std::string path;
    switch (folder)
    {
    case ESpecialFolder::CommonAppData:
        return {};
    case ESpecialFolder::RoamingAppData:
        path = FromEnvironment("XDG_CONFIG_HOME", "/.config");
        break;
    case ESpecialFolder::LocalAppData:
        path = FromEnvironment("XDG_DATA_HOME", "/.local/share");
        break;
    }
    // Trailing slashes are trimmed, but a lone "/" is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void CreateFolders(const std::string& path)
{
    // Each prefix that ends before a slash is created, then the whole path: "/a/b" makes "/a",
    // then "/a/b". Starting the search at 1 skips the root. mkdir failures, such as a folder that
    // already exists, are ignored.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1))
    {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty())
            mkdir(prefix.c_str(), 0755);
        if (slash == std::string::npos)
            break;
    }
}

bool DeleteFile(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

} // namespace platform
