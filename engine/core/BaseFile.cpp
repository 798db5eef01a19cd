/*
 * Implements the base stream's bookkeeping and the length-prefixed string codec. Read and Write
 * here move no bytes: derived streams call them after a transfer, to advance the position, and
 * Write also grows the size. WriteString and ReadString choose 16- or 32-bit prefixes from one
 * process-wide flag, so the writer and the reader must share that setting.
 */
#include "engine/core/BaseFile.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <vector>

namespace {

// Starts off, which means 32-bit prefixes.
bool g_shortStringLengths = false;

// Reads and drops `count` bytes; stops early when the stream ends (whose own overrun handling applies).
void SkipBytes(BaseFile& stream, uint32_t count)
{
    // Skips in chunks of at most 4096 bytes, reusing one stack buffer.
    char scratch[4096];
    while (count > 0)
    {
        const int32_t chunk = static_cast<int32_t>(std::min<uint32_t>(count, sizeof scratch));
        const int32_t got = stream.Read(scratch, chunk);
        // A short read means the stream has ended, so skipping stops there.
        if (got < chunk)
            return;
        count -= static_cast<uint32_t>(got);
    }
}

} // namespace

bool BaseFile::Close()
{
    return false;
}

int32_t BaseFile::Read(void*, int32_t count)
{
    m_position += count;
    return count;
}

int32_t BaseFile::Write(const void*, int32_t count)
{
    m_position += count;
    if (GetSize() < m_position)
        SetSize(m_position);
    return count;
}

int32_t BaseFile::Seek(int32_t offset, ESeekType origin)
{
    int64_t position;
    switch (origin)
    {
    case Current:
        position = static_cast<int64_t>(m_position) + offset;
        break;
    case End:
        // End counts back from the size; for example, offset 4 on size 10 gives 6.
        position = static_cast<int64_t>(GetSize()) - offset;
        break;
    default:
        position = offset;
        break;
    }
    // Results are clamped to [0, INT32_MAX]; for example, Current with -5 at position 3 gives 0.
    m_position = static_cast<int32_t>(std::clamp<int64_t>(position, 0, INT32_MAX));
    return m_position;
}

bool BaseFile::IsEOF() const
{
    return GetSize() == m_position;
}

int32_t BaseFile::GetSize() const
{
    return m_size;
}

void BaseFile::SetSize(int32_t size)
{
    m_size = size;
}

std::string BaseFile::GetName() const
{
    return std::string();
}

void BaseFile::SetShortStringLengths(bool shortLengths)
{
    g_shortStringLengths = shortLengths;
}

bool BaseFile::UsesShortStringLengths()
{
    return g_shortStringLengths;
}

void WriteString(BaseFile& stream, const std::string& text)
{
    size_t length = text.size();
    if (BaseFile::UsesShortStringLengths())
    {
        // For example, a 40000-byte text is cut to 32767 bytes.
        if (length > static_cast<size_t>(kMaxShortStreamStringLength))
        {
            *GetLog() << LogLevel::Warning << "BaseFile: string cut to 32767 bytes because it is too long: "
                      << static_cast<uint64_t>(length) << LogEnd();
            length = kMaxShortStreamStringLength;
        }
        stream << static_cast<uint16_t>(length);
    }
    else
    {
        length = std::min<size_t>(length, INT32_MAX);
        stream << static_cast<uint32_t>(length);
    }
    if (length > 0)
        stream.Write(text.data(), static_cast<int32_t>(length));
}

BaseFile& ReadString(BaseFile& stream, std::string& text)
{
    text.clear();
    int32_t length;
    uint32_t storedLength; // the prefix as the unsigned number it was written as
    if (BaseFile::UsesShortStringLengths())
    {
        uint16_t prefix = 0;
        stream >> prefix;
        storedLength = prefix;
        // The prefix is reinterpreted as signed, so 40000 becomes -25536. Compared unsigned below,
        // this still exceeds 10000, while storedLength keeps 40000, which makes skipped = 30000.
        length = static_cast<int16_t>(prefix);
    }
    else
    {
        uint32_t prefix = 0;
        stream >> prefix;
        storedLength = prefix;
        length = static_cast<int32_t>(prefix);
    }
    if (length == 0)
        return stream;

    uint32_t skipped = 0;
    if (static_cast<uint32_t>(length) > static_cast<uint32_t>(kMaxStreamStringLength))
    {
        *GetLog() << LogLevel::Warning << "BaseFile: string truncated because it too long: " << length << LogEnd();
        skipped = storedLength - kMaxStreamStringLength;
        length = kMaxStreamStringLength;
    }
    std::vector<char> bytes(static_cast<size_t>(length));
    // A failed read counts as zero bytes.
    const int32_t got = std::max(stream.Read(bytes.data(), length), 0);
    // The text ends at the first zero byte among the bytes actually read.
    const auto end = std::find(bytes.begin(), bytes.begin() + got, '\0');
    text.assign(bytes.begin(), end);
    // Skipping happens only after a full read, since a short one means the stream has already
    // ended.
    if (skipped > 0 && got == length)
        SkipBytes(stream, skipped);
    return stream;
}
