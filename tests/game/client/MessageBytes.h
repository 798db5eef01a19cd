#pragma once

#include "engine/core/MemoryFile.h"
#include "game/client/Command.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

/// A received game message written byte by byte as the server sends it: the id, then the fields
/// little-endian, strings with a 16-bit length. Independent of the client's own writers.
class MessageBytes
{
public:
    explicit MessageBytes(int16_t id) { Number(static_cast<uint16_t>(id), 2); }

    MessageBytes& U8(uint64_t value) { return Number(value, 1); }
    MessageBytes& U16(uint64_t value) { return Number(value, 2); }
    MessageBytes& U32(uint64_t value) { return Number(value, 4); }
    MessageBytes& U64(uint64_t value) { return Number(value, 8); }
    MessageBytes& Str(const std::string& text)
    {
        Number(text.size(), 2);
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    MessageBytes& Raw(const std::vector<uint8_t>& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    /// Drops the last `count` bytes (a message cut short).
    MessageBytes& Cut(size_t count)
    {
        m_bytes.resize(m_bytes.size() - count);
        return *this;
    }

    [[nodiscard]] const std::vector<uint8_t>& Bytes() const { return m_bytes; }

    /// The message as the client's receiver makes it from the payload.
    [[nodiscard]] IntrusivePtr<Command> ToCommand() const
    {
        IntrusivePtr<MemoryFile> payload = MakeIntrusive<MemoryFile>();
        if (!m_bytes.empty())
            payload->Write(m_bytes.data(), static_cast<int32_t>(m_bytes.size()));
        return Command::Unpack(payload);
    }

private:
    MessageBytes& Number(uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

} // namespace testsupport
