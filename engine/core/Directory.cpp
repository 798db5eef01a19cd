/*
 * Enumerates a folder by reading its whole listing into m_entries at once and stepping an index
 * through it. Open checks the path's kind. FindFirstEntry rereads the listing and FindNextEntry
 * advances the index. The getters read the entry under the index through CurrentEntry, which logs
 * any misuse. ListFilesWithExtension drives this loop and recurses into sub-folders.
 */
#include "engine/core/Directory.h"

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/WinApiError.h"

Directory::Directory(const std::string& path)
{
    (void)Directory::Open(path);
}

Directory::~Directory()
{
    m_entries.reset();
}

bool Directory::Open(const std::string& path)
{
    // Reopening first ends any enumeration under way, so no state from the old path carries over
    // to the new one.
    if (m_opened)
        Directory::Close();
    m_entries.reset();
    // Kept even when the path does not open, so that a later misuse names what was asked for.
    m_path = path;
    // Only a directory gets past this switch. Missing logs the system error and File fails
    // quietly; both leave m_opened false.
    switch (platform::GetPathKind(NormalizeResourcePath(path)))
    {
    case platform::PathKind::Missing:
        *GetLog() << LogLevel::Error << "Failed to get attributes of directory \"" << path << "\" "
                  << WinApiError::Last();
        return false;
    case platform::PathKind::File:
        return false;
    case platform::PathKind::Directory:
        break;
    }
    m_opened = true;
    // An empty folder still opens: Open returns true with m_atEnd set, so the enumeration yields
    // nothing.
    m_atEnd = !FindFirstEntry();
    return true;
}

bool Directory::Close()
{
    m_entries.reset();
    m_opened = false;
    m_atEnd = true;
    return true;
}

bool Directory::FindFirstEntry()
{
    if (!m_opened)
    {
        LogErrorAtLocation("Directory \"" + m_path + "\" is not opened.");
        return false;
    }
    // Each call rereads the listing, so entries added or removed since Open show up, and the index
    // restarts at 0.
    m_entries = platform::ListDirectory(NormalizeResourcePath(m_path));
    m_index = 0;
    // A listing that could not be read (no value) counts as an empty folder.
    m_atEnd = !m_entries || m_entries->empty();
    return !m_atEnd;
}

bool Directory::FindNextEntry()
{
    if (!m_opened)
    {
        LogErrorAtLocation("Directory \"" + m_path + "\" is not opened.");
        return false;
    }
    if (!m_entries)
    {
        LogErrorAtLocation("Directory \"" + m_path + "\" pointer not set.");
        return false;
    }
    // The index stops at the size. With 2 entries, index 0 becomes 1 (true), 1 becomes 2 (false),
    // and further calls leave it at 2 (false).
    if (m_index < m_entries->size())
        ++m_index;
    m_atEnd = m_index >= m_entries->size();
    return !m_atEnd;
}

const platform::DirectoryEntry* Directory::CurrentEntry(const SourceLocation& where)
{
    if (!m_opened)
    {
        LogErrorAtLocation("Directory \"" + m_path + "\" is not opened.", where);
        return nullptr;
    }
    if (!m_entries)
    {
        LogErrorAtLocation("Directory \"" + m_path + "\" pointer not set.", where);
        return nullptr;
    }
    // Past the end is null without a message, unlike the two errors above.
    return m_index < m_entries->size() ? &(*m_entries)[m_index] : nullptr;
}

BaseDirectory::EEntryType Directory::GetEntryType()
{
    const platform::DirectoryEntry* entry = CurrentEntry(SourceLocation::current());
    if (!entry)
        return EntryNone;
    return entry->isDirectory ? EntryDirectory : EntryFile;
}

std::string Directory::GetEntryName()
{
    const platform::DirectoryEntry* entry = CurrentEntry(SourceLocation::current());
    return entry ? entry->name : std::string();
}

std::string Directory::GetEntryFullName()
{
    const platform::DirectoryEntry* entry = CurrentEntry(SourceLocation::current());
    // Built from the path as given to Open, not the normalized one.
    return entry ? m_path + "/" + entry->name : std::string();
}

void ListFilesWithExtension(const std::string& folder, const std::string& ending, std::vector<std::string>& list,
                            bool recursive)
{
    IntrusivePtr<Directory> directory = MakeIntrusive<Directory>(folder);
    // Not opened (a missing folder, a plain file): the first entry's query says so and finds none.
    for (bool found = directory->FindFirstEntry(); found; found = directory->FindNextEntry())
    {
        const std::string name = directory->GetEntryName();
        const BaseDirectory::EEntryType type = directory->GetEntryType();
        // A directory whose name ends with `ending` is never listed itself; it only matters for
        // recursion.
        if (type == BaseDirectory::EntryFile && EndsWith(name, ending))
            list.push_back(folder + "/" + name);
        else if (recursive && type == BaseDirectory::EntryDirectory)
            ListFilesWithExtension(folder + "/" + name, ending, list, recursive);
    }
}
