#pragma once

#include "engine/core/BaseDirectory.h"
#include "engine/core/Log.h"
#include "platform/os/FileSystem.h"

#include <optional>
#include <string>
#include <vector>

/// A folder of the file system. Entries come sorted by name compared case-insensitively ("." and
/// ".." never appear), so every machine enumerates a folder in the same order. The path goes through
/// NormalizeResourcePath, as file names do, and its letter case need not match the disk.
class Directory : public BaseDirectory
{
public:
    /// Opens as Open does; the object exists even when opening fails.
    explicit Directory(const std::string& path);
    /// Ends the enumeration.
    ~Directory() override;

    /// Opens the folder and moves to its first entry. False with an error when the path's attributes
    /// cannot be read; false without a message when the path is a file.
    [[nodiscard]] bool Open(const std::string& path) override;
    /// Ends the enumeration; always true.
    bool Close() override;
    bool FindFirstEntry() override;
    bool FindNextEntry() override;
    [[nodiscard]] EEntryType GetEntryType() override;
    [[nodiscard]] std::string GetEntryName() override;
    [[nodiscard]] std::string GetEntryFullName() override;

private:
    // The current entry, or null (with the matching error logged) when there is none to query. The
    // error's section names `where`: the getter that was misused.
    const platform::DirectoryEntry* CurrentEntry(const SourceLocation& where);

    // The enumeration under way: the listing read by FindFirstEntry and the current index.
    std::optional<std::vector<platform::DirectoryEntry>> m_entries;
    size_t m_index = 0;
};

/// Appends folder + "/" + name for every file in `folder` whose name ends with `ending` (case-sensitive;
/// only the name is compared), in listing order; with `recursive`, sub-folders are scanned where they
/// are met. A missing folder or a plain file adds nothing (the errors are logged).
void ListFilesWithExtension(const std::string& folder, const std::string& ending, std::vector<std::string>& list,
                            bool recursive);
