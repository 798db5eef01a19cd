#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>

class MemoryFile;

/// A game message: a signed 16-bit id and an optional body. On the wire it is the id (16 bits,
/// little-endian) followed by the body's bytes; the datagram around it carries the length.
class Command : public RefCountedObject
{
public:
    explicit Command(int16_t id) : m_id(id) {}

    [[nodiscard]] int16_t GetId() const { return m_id; }
    /// The body, or null when the message has none. Senders create it and write the fields into it.
    [[nodiscard]] const IntrusivePtr<MemoryFile>& GetBody() const { return m_body; }
    void SetBody(IntrusivePtr<MemoryFile> body) { m_body = std::move(body); }
    /// The body's own size in bytes (an unpacked message's id not counted); 0 without a body.
    [[nodiscard]] int32_t GetBodySize() const;

    /// A new stream holding the id and then the whole body, rewound to its start.
    [[nodiscard]] static IntrusivePtr<MemoryFile> Pack(const Command& command);
    /// The message in `payload` (rewound first): null when it holds fewer than 2 bytes; otherwise the
    /// id from its first 2 bytes and, when more bytes follow, the payload itself as the body,
    /// positioned after the id. Keeps a reference to `payload`.
    [[nodiscard]] static IntrusivePtr<Command> Unpack(const IntrusivePtr<MemoryFile>& payload);

private:
    int16_t m_id;
    IntrusivePtr<MemoryFile> m_body;
    /// Where the body's fields begin in its stream: 2 when the body is the received payload.
    int32_t m_bodyOffset = 0;
};

/// The common end of a handler that reads a body: true when the body was read exactly to its end
/// (or there is none). Otherwise the message must not be applied, and one warning says why: a read
/// past the end of the body (a message cut short, or a count larger than the body holds) logs
/// "---->>>  Stream read past its end: command " with the id; bytes left over log
/// "---->>>  Stream has unprocessed data: " with their number.
[[nodiscard]] bool CheckStreamEnd(const Command& command);

/// The body a handler reads its fields from; null, with the warning "Client: command without body: "
/// and the id, when the message came without one (the handler then does nothing).
[[nodiscard]] MemoryFile* RequireBody(const Command& command);
