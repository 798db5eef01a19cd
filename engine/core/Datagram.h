#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>
#include <utility>

class MemoryFile;

/// One frame of the datagram framing in memory: the 8-byte header fields and the payload. The
/// payload holds the message; while a frame is built or parsed it holds the bytes as they travel.
class Datagram : public RefCountedObject
{
public:
    static constexpr uint8_t kMagic = 0x12;
    static constexpr int32_t kHeaderSize = 8;
    /// Largest payload length a receiver accepts (senders do not check it).
    static constexpr uint32_t kMaxPayloadLength = 20000;
    /// Payloads shorter than this are never compressed.
    static constexpr int32_t kCompressThreshold = 60;

    /// Flag bits of the header.
    static constexpr uint8_t kFlagChecksum = 0x01;
    static constexpr uint8_t kFlagCompressed = 0x02;
    static constexpr uint8_t kFlagScrambled = 0x04;
    static constexpr uint8_t kFlagKeepAlive = 0x80;
    /// What the clients ask for on every message: checksum, compression when large enough, scrambling.
    static constexpr uint8_t kFlagsMessage = kFlagChecksum | kFlagCompressed | kFlagScrambled;

    /// A new datagram: magic 0x12, flags, length and checksum 0, an empty payload.
    Datagram();
    /// A new datagram whose payload is `payload` (kept, not copied).
    explicit Datagram(IntrusivePtr<MemoryFile> payload);

    [[nodiscard]] uint8_t GetMagic() const { return m_magic; }
    void SetMagic(uint8_t magic) { m_magic = magic; }
    [[nodiscard]] uint8_t GetFlags() const { return m_flags; }
    void SetFlags(uint8_t flags) { m_flags = flags; }
    /// Payload length in bytes as the header states it.
    [[nodiscard]] uint32_t GetLength() const { return m_length; }
    void SetLength(uint32_t length) { m_length = length; }
    [[nodiscard]] uint16_t GetChecksum() const { return m_checksum; }
    void SetChecksum(uint16_t checksum) { m_checksum = checksum; }
    [[nodiscard]] bool IsKeepAlive() const { return (m_flags & kFlagKeepAlive) != 0; }

    /// The payload; null only after SetPayload(nullptr).
    [[nodiscard]] const IntrusivePtr<MemoryFile>& GetPayload() const { return m_payload; }
    void SetPayload(IntrusivePtr<MemoryFile> payload) { m_payload = std::move(payload); }

private:
    uint8_t m_magic = kMagic;
    uint8_t m_flags = 0;
    uint32_t m_length = 0;
    uint16_t m_checksum = 0;
    IntrusivePtr<MemoryFile> m_payload;
};
