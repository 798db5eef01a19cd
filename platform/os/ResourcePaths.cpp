/*
 * Maps resource names to relative or data-folder paths, and repairs letter case by walking a path
 * one component at a time. Each component that exists as spelled is kept; otherwise its folder is
 * scanned for an entry that is equal when A-Z case is ignored.
 */
#include "platform/os/ResourcePaths.h"

#include "platform/os/AbsoluteFolders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Only ASCII A-Z are folded; all other bytes must match exactly.
bool EqualIgnoringCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The entry of `folder` that matches `name` ignoring case; empty when none does.
std::string FindEntry(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return {};
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        // When several entries match, the smallest in byte order wins, so the result does not
        // depend on readdir's order.
        if (EqualIgnoringCase(name, entry->d_name) && (best.empty() || best > entry->d_name))
            best = entry->d_name;
    }
    ::closedir(dir);
    return best;
}

} // namespace

std::string ResourceNameToPath(const std::string& name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (name.empty())
        return path;
    // The test looks at the name's first character, but the folder check uses the converted path:
    // "\maps\a.bin" becomes "data/maps/a.bin".
    if (name.front() == '\\' || (name.front() == '/' && !IsUnderAbsoluteFolder(path)))
        path.insert(0, "data");
    return path;
}

std::string FindResourcePathIgnoringCase(const std::string& path)
{
    if (path.empty())
        return {};
    if (Exists(path))
        return path;

    std::vector<std::string> parts;
    size_t start = 0;
    // Empty components are dropped, so "a//b/" gives "a" and "b".
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }

    std::string current = path.front() == '/' ? "/" : "";
    for (const std::string& part : parts) {
        std::string candidate = current.empty() || current.back() == '/' ? current + part : current + "/" + part;
        // "." and ".." are passed through as spelled instead of being matched against folder
        // entries.
        if (part == "." || part == ".." || Exists(candidate)) {
            current = candidate;
            continue;
        }
        const std::string entry = FindEntry(current, part);
        if (entry.empty())
            return {};
        current = current.empty() || current.back() == '/' ? current + entry : current + "/" + entry;
    }
    // Components taken as "." or ".." were never checked, so the whole path is checked once more.
    return Exists(current) ? current : std::string();
}

} // namespace platform
