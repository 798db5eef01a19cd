#pragma once

#include "engine/core/BaseFile.h"
#include "platform/os/FileSystem.h"

#include <string>

/// A disk file, read and written through the system without further buffering. Names go through
/// NormalizeResourcePath ("\texture\a.png" is "data/texture/a.png"); a name whose letter case does not
/// match the file on disk still finds it.
class File : public BaseFile
{
public:
    enum EMode
    {
        ModeRead = 0,       ///< read an existing file
        ModeCreate = 1,     ///< write; create the file or truncate it
        ModeOpenAlways = 2, ///< write; open without truncating, or create when missing
    };

    File() = default;
    /// Opens as Open does; on failure logs "Failed to open file "name"." and stays closed.
    File(const std::string& name, EMode mode);
    /// Closes the file when open.
    ~File() override;

    /// Opens `name` (closing first when open). False without a message when the system refuses (the
    /// caller reports it); false with an error when the size cannot be read.
    [[nodiscard]] virtual bool Open(const std::string& name, EMode mode);
    [[nodiscard]] bool Close() override;
    /// The bytes actually read (0 at the end); 0 with an error when not open.
    int32_t Read(void* buffer, int32_t count) override;
    /// The bytes actually written; 0 with an error when not open.
    int32_t Write(const void* buffer, int32_t count) override;
    /// The new position; 2147483647 when the system refuses or the file is not open.
    int32_t Seek(int32_t offset, ESeekType origin) override;
    /// The name given to Open.
    [[nodiscard]] std::string GetName() const override;

private:
    std::string m_name;
    platform::FileHandle m_handle = platform::kInvalidFile;
};
