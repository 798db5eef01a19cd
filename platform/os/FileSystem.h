#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Files and folders over POSIX. Paths use "/"; a name whose exact spelling is missing is looked up
// with letter case ignored, one path component at a time (the game's data set came from a
// case-insensitive system and its files name each other in any case).

namespace platform {

/// How OpenFile opens a file.
enum class FileOpenMode
{
    Read,       ///< read an existing file
    Create,     ///< write; create the file or truncate an existing one
    OpenAlways, ///< write; open an existing file without truncating it, or create it
};

/// Origin of SeekFile.
enum class FileSeekOrigin
{
    Current,
    Begin,
    End,
};

/// A system file handle; kInvalidFile when none.
using FileHandle = int;
inline constexpr FileHandle kInvalidFile = -1;

/// Opens a file; kInvalidFile on failure (LastErrorCode() tells why). Never logs. The handle is not
/// inherited by started programs.
[[nodiscard]] FileHandle OpenFile(const std::string& path, FileOpenMode mode);
/// Closes the handle; false when the system reports a failure.
[[nodiscard]] bool CloseFile(FileHandle handle);
/// Reads up to `count` bytes; the number read (0 at the end), or -1 on failure.
[[nodiscard]] int32_t ReadFile(FileHandle handle, void* buffer, int32_t count);
/// Writes up to `count` bytes; the number written, or -1 on failure.
[[nodiscard]] int32_t WriteFile(FileHandle handle, const void* buffer, int32_t count);
/// Moves the file pointer; the new offset from the beginning, or -1 on failure.
[[nodiscard]] int64_t SeekFile(FileHandle handle, int64_t offset, FileSeekOrigin origin);
/// The file's size in bytes, or -1 on failure.
[[nodiscard]] int64_t GetFileSize(FileHandle handle);

/// The system error code of the last failed call of this thread.
[[nodiscard]] uint32_t LastErrorCode();
/// The system's text for an error code.
[[nodiscard]] std::string ErrorDescription(uint32_t code);

/// What lies at a path.
enum class PathKind
{
    Missing, ///< nothing, or the attributes cannot be read (LastErrorCode() tells why)
    File,
    Directory,
};

/// What lies at `path`, after the case-insensitive lookup.
[[nodiscard]] PathKind GetPathKind(const std::string& path);

/// One entry of a folder listing.
struct DirectoryEntry
{
    std::string name;
    bool isDirectory = false;
};

/// The entries of a folder without "." and "..", sorted by name compared case-insensitively (names
/// equal but for case in byte order), so the order, which decides which of two duplicates wins, is
/// the same on every machine. Nothing when the folder cannot be read (LastErrorCode() tells why).
[[nodiscard]] std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& path);

/// The existing path that `path` names when letter case is ignored: `path` itself when it exists,
/// else each missing component replaced by the first entry (in listing order) of its folder that
/// matches it case-insensitively. Nothing when no such path exists.
[[nodiscard]] std::optional<std::string> FindPathIgnoringCase(const std::string& path);

/// True when `a` sorts before `b` in folder listings.
[[nodiscard]] bool ListingNameLess(const std::string& a, const std::string& b);

} // namespace platform
