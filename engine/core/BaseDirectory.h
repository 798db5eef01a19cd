#pragma once

#include "engine/core/RefCountedObject.h"

#include <string>

/// A folder whose entries are enumerated one at a time.
class BaseDirectory : public RefCountedObject
{
public:
    enum EEntryType
    {
        EntryFile = 0,
        EntryDirectory = 1,
        EntryNone = 2, ///< no entry available (returned on misuse)
    };

    /// Base: false.
    [[nodiscard]] virtual bool Open(const std::string& path);
    /// Base: false.
    virtual bool Close();
    /// Starts the enumeration over; true when the folder has an entry.
    virtual bool FindFirstEntry() = 0;
    /// Moves to the next entry; true when there is one.
    virtual bool FindNextEntry() = 0;
    [[nodiscard]] virtual EEntryType GetEntryType() = 0;
    /// The current entry's name, without the folder.
    [[nodiscard]] virtual std::string GetEntryName() = 0;
    /// The folder path as given, "/", the current entry's name.
    [[nodiscard]] virtual std::string GetEntryFullName() = 0;

    [[nodiscard]] bool IsOpened() const { return m_opened; }
    /// True when no entry is current.
    [[nodiscard]] bool IsAtEnd() const { return m_atEnd; }
    [[nodiscard]] const std::string& GetPath() const { return m_path; }

protected:
    bool m_opened = false;
    bool m_atEnd = true;
    std::string m_path;
};
