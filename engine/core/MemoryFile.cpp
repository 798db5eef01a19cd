/*
 * Implements the in-memory stream over one heap buffer whose size and capacity are kept apart.
 * Write and the constructor grow it through SetSize, which moves the contents into a zeroed buffer
 * rounded up in 512-byte steps. Read clamps to the bytes that remain and sets the overrun flag;
 * Open and Close reset the contents, and no method here clears that flag.
 */
#include "engine/core/MemoryFile.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int64_t kGrowthStep = 512;

} // namespace

MemoryFile::MemoryFile(int32_t initialCapacity)
{
    MemoryFile::Open();
    if (initialCapacity != 0)
    {
        // Reserves room without content: an initial capacity of 1000 gives capacity 1024 and size
        // 0.
        MemoryFile::SetSize(initialCapacity);
        m_size = 0;
    }
}

void MemoryFile::Open()
{
    // Closed only when open, because Close logs an error otherwise.
    if (m_opened)
        (void)MemoryFile::Close();
    m_position = 0;
    m_opened = true;
}

bool MemoryFile::Close()
{
    if (!m_opened)
    {
        LogErrorAtLocation("Trying to close memory file that is not opened.");
        return false;
    }
    m_buffer.reset();
    m_capacity = 0;
    m_size = 0;
    m_position = 0;
    m_opened = false;
    return true;
}

int32_t MemoryFile::Read(void* buffer, int32_t count)
{
    if (!m_opened)
    {
        LogErrorAtLocation("Trying to read from memory file that is not opened.");
        return 0;
    }
    // Summed in 64 bits so that position plus count cannot overflow. Example: with size 10,
    // position 8 and count 4, only 2 bytes are read.
    if (static_cast<int64_t>(m_position) + count > m_size)
    {
        // Once per stream: a record read on past the end of a cut message would repeat it for
        // every field.
        if (!m_overrun)
            *GetLog() << LogLevel::Warning << "Trying to read data out file bounds." << LogEnd();
        m_overrun = true;
        count = static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(m_size) - m_position, 0));
    }
    if (count < 1)
        return 0;
    std::memcpy(buffer, m_buffer.get() + m_position, static_cast<size_t>(count));
    // The clamped count goes on to BaseFile::Read, and its result is returned.
    return BaseFile::Read(buffer, count);
}

int32_t MemoryFile::Write(const void* buffer, int32_t count)
{
    if (!m_opened)
    {
        LogErrorAtLocation("Trying to write to memory file that is not opened.");
        return 0;
    }
    if (count < 1)
        return 0;
    const int64_t end = static_cast<int64_t>(m_position) + count;
    // Keeps the end at least one growth step below INT32_MAX, so the capacity that SetSize rounds
    // up to stays representable.
    if (end > INT32_MAX - kGrowthStep)
    {
        // As text: the log writes 64-bit numbers by their low 32 bits, which would turn this negative.
        *GetLog() << LogLevel::Error << "Memory file cannot grow to " << std::to_string(end) << " bytes." << LogEnd();
        return 0;
    }
    if (end > m_size)
        SetSize(static_cast<int32_t>(end));
    std::memcpy(m_buffer.get() + m_position, buffer, static_cast<size_t>(count));
    m_position = static_cast<int32_t>(end);
    return count;
}

int32_t MemoryFile::Seek(int32_t offset, ESeekType origin)
{
    if (!m_opened)
    {
        LogErrorAtLocation("Trying to seek on memory file that is not opened.");
        return 0;
    }
    return BaseFile::Seek(offset, origin);
}

int32_t MemoryFile::GetSize() const
{
    return m_size;
}

void MemoryFile::SetSize(int32_t size)
{
    // A size of 0 or less, or one not above the current size, changes nothing.
    if (size < 1 || size <= m_size)
        return;
    if (size >= m_capacity)
    {
        // Rounds to the next multiple of 512 strictly above size: 100 gives 512, and 512 gives
        // 1024.
        const int64_t capacity = (static_cast<int64_t>(size) / kGrowthStep + 1) * kGrowthStep;
        // Zeroed: bytes between the old end and a write made past it read as 0.
        std::unique_ptr<uint8_t[]> grown(new uint8_t[static_cast<size_t>(capacity)]());
        if (m_size > 0)
            std::memcpy(grown.get(), m_buffer.get(), static_cast<size_t>(m_size));
        m_buffer = std::move(grown);
        m_capacity = static_cast<int32_t>(std::min<int64_t>(capacity, INT32_MAX));
    }
    m_size = size;
}

void MemoryFile::SaveTo(BaseFile& target)
{
    // Appends at the target's end; this file's own position is left as it is.
    target.Seek(0, BaseFile::End);
    if (m_size > 0)
        target.Write(m_buffer.get(), m_size);
}

void MemoryFile::LoadFrom(BaseFile& source, int32_t count)
{
    if (count < 1)
        return;
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    const int32_t got = source.Read(bytes.data(), count);
    // Written at this file's position, and only as many bytes as the source delivered.
    if (got > 0)
        Write(bytes.data(), got);
}
