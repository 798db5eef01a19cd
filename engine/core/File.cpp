/*
 * Wraps a platform file handle behind the BaseFile interface. Each open, read, write and seek goes
 * to the platform layer first, and only the count or offset the system accepted is passed on to
 * BaseFile for its position bookkeeping. Open and Close keep m_opened and m_handle in step, and
 * the other calls refuse to act on a closed file.
 */
#include "engine/core/File.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/WinApiError.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int32_t kSeekFailed = INT32_MAX;

// ModeRead, and any value outside the enum, opens for reading only.
platform::FileOpenMode SystemMode(File::EMode mode)
{
    switch (mode)
    {
    case File::ModeCreate:
        return platform::FileOpenMode::Create;
    case File::ModeOpenAlways:
        return platform::FileOpenMode::OpenAlways;
    default:
        return platform::FileOpenMode::Read;
    }
}

} // namespace

File::File(const std::string& name, EMode mode)
{
    if (!Open(name, mode))
        *GetLog() << LogLevel::Error << "Failed to open file \"" << name << "\"." << LogEnd();
}

File::~File()
{
    if (m_opened)
        (void)File::Close();
}

bool File::Open(const std::string& name, EMode mode)
{
    if (m_opened)
        (void)File::Close();
    const platform::FileHandle handle = platform::OpenFile(NormalizeResourcePath(name), SystemMode(mode));
    if (handle == platform::kInvalidFile)
        return false;
    const int64_t size = platform::GetFileSize(handle);
    if (size < 0)
    {
        // Taken before CloseFile runs, so the logged error is the size failure and not whatever
        // closing sets.
        const WinApiError error = WinApiError::Last();
        (void)platform::CloseFile(handle);
        *GetLog() << LogLevel::Error << "GetFileSize failed. " << error;
        return false;
    }
    m_handle = handle;
    m_position = 0;
    // Positions are int32, so a file of 2 GiB or more is recorded as INT32_MAX bytes.
    m_size = static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
    m_opened = true;
    m_name = name;
    return true;
}

bool File::Close()
{
    // Closing twice logs an error the second time.
    if (m_opened && m_handle != platform::kInvalidFile)
    {
        // When the system cannot close the file, it stays marked open, so the destructor tries
        // again.
        if (!platform::CloseFile(m_handle))
            return false;
        m_handle = platform::kInvalidFile;
        m_opened = false;
        return true;
    }
    *GetLog() << LogLevel::Error << "Trying to close file \"" << m_name << "\" that is not opened." << LogEnd();
    return false;
}

int32_t File::Read(void* buffer, int32_t count)
{
    if (!m_opened)
    {
        *GetLog() << LogLevel::Error << "Trying to read from file \"" << m_name << "\" that is not opened." << LogEnd();
        return 0;
    }
    const int32_t got = platform::ReadFile(m_handle, buffer, count);
    // A system error (negative) and the end of the file both give 0, and the bookkeeping is not
    // touched.
    if (got <= 0)
        return 0;
    // Only the count actually read is passed on: asking for 100 bytes with 40 left hands 40 to the
    // bookkeeping.
    return BaseFile::Read(buffer, got);
}

int32_t File::Write(const void* buffer, int32_t count)
{
    if (!m_opened)
    {
        *GetLog() << LogLevel::Error << "Trying to write to file \"" << m_name << "\" that is not opened." << LogEnd();
        return 0;
    }
    const int32_t put = platform::WriteFile(m_handle, buffer, count);
    if (put <= 0)
        return 0;
    // As with Read, only the bytes the system accepted reach the bookkeeping.
    return BaseFile::Write(buffer, put);
}

int32_t File::Seek(int32_t offset, ESeekType origin)
{
    if (!m_opened)
    {
        *GetLog() << LogLevel::Error << "Trying to seek on file \"" << m_name << "\" that is not opened." << LogEnd();
        return kSeekFailed;
    }
    platform::FileSeekOrigin systemOrigin = platform::FileSeekOrigin::Begin;
    int64_t systemOffset = offset;
    if (origin == Current)
        systemOrigin = platform::FileSeekOrigin::Current;
    else if (origin == End)
    {
        // Counted back from the end, as the position bookkeeping does.
        systemOrigin = platform::FileSeekOrigin::End;
        // An offset of 10 from End becomes -10 for the system, that is 10 bytes before the end.
        systemOffset = -static_cast<int64_t>(offset);
    }
    if (platform::SeekFile(m_handle, systemOffset, systemOrigin) < 0)
        return kSeekFailed;
    // The bookkeeping moves only after the system seek succeeded, so the two agree when the seek
    // fails.
    return BaseFile::Seek(offset, origin);
}

std::string File::GetName() const
{
    return m_name;
}
