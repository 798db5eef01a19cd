/*
 * Wraps POSIX files and folders so that paths are found whatever their letter case: a path that
 * does not exist as written is matched, component by component, against folder listings compared
 * with ASCII case folded. Opening, GetPathKind and ListDirectory resolve the path that way first;
 * writing reuses an existing spelling or resolves only the folder. Failures store errno in a
 * per-thread code that LastErrorCode returns and ErrorDescription turns into text.
 */
#include "platform/os/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Per thread, so one thread's failure never overwrites the code another thread is about to read.
thread_local uint32_t t_lastError = 0;

void RememberError()
{
    t_lastError = static_cast<uint32_t>(errno);
}

char LowerAscii(char c)
{
    // Only A to Z are folded; bytes of UTF-8 characters compare as they are.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool Exists(const std::string& path)
{
    struct stat info{};
    // lstat, so a symbolic link counts as existing even when its target is missing.
    return lstat(path.c_str(), &info) == 0;
}

std::optional<std::vector<std::string>> ReadNames(const std::string& path)
{
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (!dir)
    {
        RememberError();
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        names.emplace_back(entry->d_name);
    }
    closedir(dir);
    // Sorting makes the case-insensitive match deterministic: with both "Data" and "data" present,
    // "Data" is listed first and chosen.
    std::sort(names.begin(), names.end(), ListingNameLess);
    return names;
}

// The existing spelling of `path`, or the path unchanged when no spelling exists.
std::string ResolveOrKeep(const std::string& path)
{
    std::optional<std::string> found = FindPathIgnoringCase(path);
    return found ? *found : path;
}

// For writing: an existing file under another spelling is reused; otherwise the folder's spelling is
// resolved and the file created under the name as given.
std::string ResolveForWriting(const std::string& path)
{
    if (Exists(path))
        return path;
    if (std::optional<std::string> found = FindPathIgnoringCase(path))
        return *found;
    // Example: "/Data/new.txt" with only "/data" on disk resolves the folder to "/data" and
    // returns "/data/new.txt"; a name right under the root, such as "/new.txt", is returned
    // unchanged.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return path;
    std::optional<std::string> folder = FindPathIgnoringCase(path.substr(0, slash));
    return folder ? *folder + path.substr(slash) : path;
}

} // namespace

bool ListingNameLess(const std::string& a, const std::string& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        const unsigned char x = static_cast<unsigned char>(LowerAscii(a[i]));
        const unsigned char y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y)
            return x < y;
    }
    // Names equal apart from case sort shorter first, then by raw bytes, so uppercase comes first
    // ('D' is 0x44, 'd' is 0x64).
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

std::optional<std::string> FindPathIgnoringCase(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    // A path that exists as written is returned without reading any folder.
    if (Exists(path))
        return path;

    std::string resolved = path.front() == '/' ? "/" : "";
    size_t start = path.front() == '/' ? 1 : 0;
    // The <= lets the last component, which has no '/' after it, be read; empty components from
    // "//" or a trailing '/' are skipped.
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        const std::string folder = resolved;
        std::string candidate = folder.empty() || folder.back() == '/' ? folder + component : folder + "/" + component;
        // "." and ".." are kept as written; any other component is looked up in the listing only
        // when the exact name is missing. Example: "Foo/Bar" with "foo/bar" on disk reads "." to
        // find "foo", then "foo" to find "bar".
        if (component != "." && component != ".." && !Exists(candidate))
        {
            std::optional<std::vector<std::string>> names = ReadNames(folder.empty() ? "." : folder);
            if (!names)
                return std::nullopt;
            auto match = std::find_if(names->begin(), names->end(),
                                      [&](const std::string& name) { return EqualIgnoringCase(name, component); });
            // One component without a match makes the whole path unresolvable.
            if (match == names->end())
                return std::nullopt;
            candidate = folder.empty() || folder.back() == '/' ? folder + *match : folder + "/" + *match;
        }
        resolved = candidate;
    }
    // A trailing '/' of the input is restored, since the loop drops it.
    if (!path.empty() && path.back() == '/' && resolved.back() != '/')
        resolved += '/';
    return resolved;
}

FileHandle OpenFile(const std::string& path, FileOpenMode mode)
{
    int handle = kInvalidFile;
    switch (mode)
    {
    case FileOpenMode::Read:
        handle = open(ResolveOrKeep(path).c_str(), O_RDONLY | O_CLOEXEC);
        break;
    case FileOpenMode::Create:
        // Create truncates an existing file; new files get mode 0644.
        handle = open(ResolveForWriting(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        break;
    case FileOpenMode::OpenAlways:
    {
        const std::string target = ResolveForWriting(path);
        // OpenAlways opens without truncating, keeping an existing file's contents.
        handle = open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (handle < 0)
            handle = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        break;
    }
    }
    if (handle < 0)
    {
        RememberError();
        return kInvalidFile;
    }
    // A folder opens for reading on POSIX; as a file it is an error, as on the original system.
    struct stat info{};
    if (fstat(handle, &info) == 0 && S_ISDIR(info.st_mode))
    {
        close(handle);
        t_lastError = EISDIR;
        return kInvalidFile;
    }
    return handle;
}

bool CloseFile(FileHandle handle)
{
    if (close(handle) != 0)
    {
        RememberError();
        return false;
    }
    return true;
}

int32_t ReadFile(FileHandle handle, void* buffer, int32_t count)
{
    // A non-positive count reads nothing and is not an error.
    if (count <= 0)
        return 0;
    char* out = static_cast<char*>(buffer);
    int32_t total = 0;
    while (total < count)
    {
        const ssize_t got = read(handle, out + total, static_cast<size_t>(count - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            RememberError();
            // Bytes already read are returned despite the failure; -1 only when nothing was read.
            // End of file ends the loop early, so a short count means the file ended.
            return total > 0 ? total : -1;
        }
        if (got == 0)
            break;
        total += static_cast<int32_t>(got);
    }
    return total;
}

int32_t WriteFile(FileHandle handle, const void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    const char* in = static_cast<const char*>(buffer);
    int32_t total = 0;
    while (total < count)
    {
        const ssize_t put = write(handle, in + total, static_cast<size_t>(count - total));
        if (put < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure, which keeps the loop from spinning.
        if (put <= 0)
        {
            RememberError();
            return total > 0 ? total : -1;
        }
        total += static_cast<int32_t>(put);
    }
    return total;
}

int64_t SeekFile(FileHandle handle, int64_t offset, FileSeekOrigin origin)
{
    // Any origin other than Current and End seeks from the start.
    const int whence = origin == FileSeekOrigin::Current ? SEEK_CUR : origin == FileSeekOrigin::End ? SEEK_END : SEEK_SET;
    const off_t result = lseek(handle, static_cast<off_t>(offset), whence);
    if (result < 0)
    {
        RememberError();
        return -1;
    }
    return static_cast<int64_t>(result);
}

int64_t GetFileSize(FileHandle handle)
{
    struct stat info{};
    if (fstat(handle, &info) != 0)
    {
        RememberError();
        return -1;
    }
    return static_cast<int64_t>(info.st_size);
}

uint32_t LastErrorCode()
{
    return t_lastError;
}

std::string ErrorDescription(uint32_t code)
{
    char buffer[256] = {};
    // The GNU variant returns the text, which may or may not live in the buffer.
    const char* text = strerror_r(static_cast<int>(code), buffer, sizeof buffer);
    return text ? std::string(text) : std::string();
}

PathKind GetPathKind(const std::string& path)
{
    const std::string target = ResolveOrKeep(path);
    struct stat info{};
    // stat follows symbolic links, unlike Exists; a missing target reports Missing and records the
    // error.
    if (stat(target.empty() ? "." : target.c_str(), &info) != 0)
    {
        RememberError();
        return PathKind::Missing;
    }
    return S_ISDIR(info.st_mode) ? PathKind::Directory : PathKind::File;
}

std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& path)
{
    const std::string folder = ResolveOrKeep(path);
    std::optional<std::vector<std::string>> names = ReadNames(folder);
    if (!names)
        return std::nullopt;
    std::vector<DirectoryEntry> entries;
    entries.reserve(names->size());
    // A '/' is added only when the folder lacks one, so "a" and "a/" both give "a/name".
    const std::string prefix = folder.empty() ? "" : (folder.back() == '/' ? folder : folder + "/");
    for (std::string& name : *names)
    {
        struct stat info{};
        // An entry that cannot be stat'ed, such as a dangling link, is listed as a file.
        const bool isDirectory = stat((prefix + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        entries.push_back({std::move(name), isDirectory});
    }
    return entries;
}

} // namespace platform
