#pragma once

#include "engine/core/BaseFile.h"
#include "engine/core/MemoryFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

/// A hand-made wire record: numbers appended byte by byte, least significant first, and strings
/// with a 16-bit length as the game client writes them. Independent of the stream's own number
/// coding, so a record read or written by the model is compared with bytes made another way.
class WireBytes
{
public:
    WireBytes& U8(uint64_t value) { return Put(value, 1); }
    WireBytes& U16(uint64_t value) { return Put(value, 2); }
    WireBytes& U32(uint64_t value) { return Put(value, 4); }
    WireBytes& U64(uint64_t value) { return Put(value, 8); }
    WireBytes& Str(const std::string& text)
    {
        U16(text.size());
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    WireBytes& Fill(size_t count, uint8_t value)
    {
        m_bytes.insert(m_bytes.end(), count, value);
        return *this;
    }
    WireBytes& Append(const WireBytes& other)
    {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
        return *this;
    }

    [[nodiscard]] const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    [[nodiscard]] size_t Size() const { return m_bytes.size(); }

    /// A memory file holding the bytes, at position 0.
    [[nodiscard]] IntrusivePtr<MemoryFile> Stream() const
    {
        IntrusivePtr<MemoryFile> stream = MakeIntrusive<MemoryFile>();
        if (!m_bytes.empty())
            stream->Write(m_bytes.data(), static_cast<int32_t>(m_bytes.size()));
        stream->Seek(0, BaseFile::Begin);
        return stream;
    }

    /// The first `count` bytes.
    [[nodiscard]] WireBytes Truncated(size_t count) const
    {
        WireBytes cut;
        cut.m_bytes.assign(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(count));
        return cut;
    }

    /// Everything written to `stream`.
    [[nodiscard]] static std::vector<uint8_t> Contents(const MemoryFile& stream)
    {
        if (stream.GetSize() == 0)
            return {};
        return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
    }

private:
    WireBytes& Put(uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

/// Records carry 16-bit string lengths, as the game client sets them at start-up.
class ShortStrings
{
public:
    ShortStrings() : m_previous(BaseFile::UsesShortStringLengths()) { BaseFile::SetShortStringLengths(true); }
    ~ShortStrings() { BaseFile::SetShortStringLengths(m_previous); }
    ShortStrings(const ShortStrings&) = delete;
    ShortStrings& operator=(const ShortStrings&) = delete;

private:
    bool m_previous;
};

} // namespace testsupport
