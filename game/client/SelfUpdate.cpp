/*
 * Applies pending updates under an installation folder. Apply normalizes the folder's slashes and
 * resolves it to a canonical path, then lists the pending files under it. Each file must pass
 * IsInside; its target is deleted and the pending file renamed onto it. Every step is logged and
 * the loop goes on after a failure. The result tells the caller whether the launcher itself was
 * among the replaced files.
 */
#include "game/client/SelfUpdate.h"

#include "engine/core/Directory.h"
#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "game/client/LauncherStarter.h"
#include "platform/os/AbsoluteFolders.h"
#include "platform/os/Clock.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// True when `entry` is a regular file (not a link) whose real folder lies inside `root` (a
/// canonical folder): a linked sub-folder must not let the update rename files elsewhere.
bool IsInside(const fs::path& root, const std::string& entry)
{
    std::error_code error;
    const fs::path path(entry);
    if (!fs::is_regular_file(fs::symlink_status(path, error)) || error)
        return false;
    const fs::path folder = fs::canonical(path.parent_path(), error);
    if (error)
        return false;
    // Compares whole path components rather than text. With root /opt/game, a folder /opt/gameX/a
    // fails at the second component, where a string prefix test would accept it.
    auto part = folder.begin();
    for (const fs::path& rootPart : root)
    {
        if (part == folder.end() || *part != rootPart)
            return false;
        ++part;
    }
    return true;
}

} // namespace

bool SelfUpdate::Apply(const std::string& installFolder)
{
    std::string folder = installFolder;
    ReplaceAll(folder, "\\", "/");
    // Trailing slashes are dropped but a lone "/" stays, so "data/game//" becomes "data/game".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::error_code error;
    // An empty folder means the working folder.
    const fs::path root = fs::canonical(folder.empty() ? fs::path(".") : fs::path(folder), error);
    if (error)
        return false;
    // Listed by its absolute name, which must not count as a resource name under "data".
    if (!platform::IsUnderAbsoluteFolder(root.string()))
        platform::AddAbsoluteFolder(root.string());

    std::vector<std::string> entries;
    ListFilesWithExtension(root.string(), kSuffix, entries, true);

    // The leading slash makes the match cover the whole file name; lowering both sides makes it
    // ignore case.
    std::string launcherEnding = "/";
    launcherEnding += ToLower(LauncherStarter::kLauncherFileName);
    const size_t suffixLength = std::string(kSuffix).size();
    bool launcherUpdated = false;
    bool waited = false;
    for (const std::string& entry : entries)
    {
        if (!IsInside(root, entry))
        {
            *GetLog() << LogLevel::Warning << "Not updating \"" << entry
                      << "\": not a plain file of the installation folder" << LogEnd();
            continue;
        }
        // Dropping the suffix gives the file being replaced: "app.dll-" becomes "app.dll".
        const std::string target = entry.substr(0, entry.size() - suffixLength);
        if (!waited)
        {
            // The wait comes before the first accepted file only, so a folder with nothing to
            // update returns without waiting.
            platform::SleepMilliseconds(kWaitBeforeFirstMs);
            waited = true;
        }

        // errno is cleared so the logged value belongs to this call. A failed delete, such as of a
        // target that does not exist yet, still goes on to the rename.
        errno = 0;
        int result = std::remove(target.c_str());
        *GetLog() << LogLevel::Hint << "Deleting: " << target << ", result: " << result << " errno:" << errno
                  << LogEnd();
        errno = 0;
        result = std::rename(entry.c_str(), target.c_str());
        *GetLog() << LogLevel::Hint << "Renaming: " << entry << " => " << target << ", result: " << result
                  << " errno:" << errno << LogEnd();

        if (EndsWith(ToLower(target), launcherEnding))
        {
            *GetLog() << LogLevel::Warning << "Loader updated: need restart." << LogEnd();
            launcherUpdated = true;
        }
    }
    return launcherUpdated;
}
