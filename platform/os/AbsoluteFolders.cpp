/*
 * Decides whether an absolute path lies in a folder the program itself uses, checking folders
 * registered at run time and then folders read from the environment on every call. Matching
 * compares whole path components, so a folder never matches a sibling that only shares its prefix.
 */
#include "platform/os/AbsoluteFolders.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// Never destroyed: files are still opened by exit-time destroyers (the log's closing banners, the
// configuration files), which may run after the destructors of function-local statics.
std::vector<std::string>& AddedFolders()
{
    static auto* folders = new std::vector<std::string>();
    return *folders;
}

std::string_view TrimTrailingSlashes(std::string_view folder)
{
    // A lone "/" is kept so the root stays recognisable; "/home/u//" becomes "/home/u".
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    return folder;
}

bool IsInside(std::string_view path, std::string_view folder)
{
    folder = TrimTrailingSlashes(folder);
    // Empty folders (an unset HOME), the root alone and relative folders never match.
    if (folder.empty() || folder == "/" || folder.front() != '/')
        return false;
    if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    // For folder "/home/u": "/home/u" and "/home/u/x" match, but "/home/user" does not, because
    // the next character is 's', not '/'.
    return path.size() == folder.size() || path[folder.size()] == '/';
}

std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    // An empty variable counts as unset and gets the fallback.
    return value && *value ? std::string(value) : fallback;
}

std::vector<std::string> SystemFolders()
{
    std::vector<std::string> folders;
    const std::string home = EnvOr("HOME", "");
    folders.push_back(home);
    // The XDG folders fall back to their usual places under HOME; without HOME they are empty and
    // so never match.
    folders.push_back(EnvOr("XDG_CONFIG_HOME", home.empty() ? "" : home + "/.config"));
    folders.push_back(EnvOr("XDG_DATA_HOME", home.empty() ? "" : home + "/.local/share"));
    folders.push_back(EnvOr("XDG_CACHE_HOME", home.empty() ? "" : home + "/.cache"));
    folders.push_back(EnvOr("XDG_RUNTIME_DIR", ""));
    folders.push_back(EnvOr("TMPDIR", "/tmp"));
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        folders.emplace_back(cwd);
    return folders;
}

} // namespace

void AddAbsoluteFolder(const std::string& folder)
{
    AddedFolders().push_back(folder);
}

void ClearAddedAbsoluteFolders()
{
    AddedFolders().clear();
}

bool IsUnderAbsoluteFolder(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return false;
    for (const std::string& folder : AddedFolders())
        if (IsInside(path, folder))
            return true;
    // Read each time: the environment may change (tests give every case its own HOME).
    for (const std::string& folder : SystemFolders())
        if (IsInside(path, folder))
            return true;
    return false;
}

} // namespace platform
