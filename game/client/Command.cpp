/*
 * Packs a message into a stream, id first and then the body, for sending. Unpacks a received
 * stream back into a message that shares that stream as its body. Handlers read the body and
 * finish with CheckStreamEnd, or get it through RequireBody.
 */
#include "game/client/Command.h"

#include "engine/core/Log.h"
#include "engine/core/MemoryFile.h"

int32_t Command::GetBodySize() const
{
    // An unpacked body's first 2 bytes are the id, which m_bodyOffset subtracts: a 10-byte payload
    // gives a body size of 8.
    return m_body ? m_body->GetSize() - m_bodyOffset : 0;
}

IntrusivePtr<MemoryFile> Command::Pack(const Command& command)
{
    IntrusivePtr<MemoryFile> packed = MakeIntrusive<MemoryFile>(2 + command.GetBodySize());
    *packed << command.m_id;
    if (command.m_body)
        command.m_body->SaveTo(*packed);
    packed->Seek(0, BaseFile::Begin);
    return packed;
}

IntrusivePtr<Command> Command::Unpack(const IntrusivePtr<MemoryFile>& payload)
{
    if (!payload)
        return nullptr;
    payload->Seek(0, BaseFile::Begin);
    if (payload->GetSize() < 2)
        return nullptr;
    int16_t id = 0;
    *payload >> id;
    IntrusivePtr<Command> command = MakeIntrusive<Command>(id);
    if (payload->GetSize() > 2)
    {
        command->SetBody(payload);
        // Reading continues from the current position, which reading the id has left at 2. The
        // offset only keeps GetBodySize from counting the id.
        command->m_bodyOffset = 2;
    }
    return command;
}

bool CheckStreamEnd(const Command& command)
{
    const IntrusivePtr<MemoryFile>& body = command.GetBody();
    if (!body)
        return true;
    // A short read leaves the position at the end, so the position alone would pass a message
    // whose last fields were never there.
    if (body->IsOverrun())
    {
        *GetLog() << LogLevel::Warning << "---->>>  Stream read past its end: command " << command.GetId() << LogEnd();
        return false;
    }
    if (body->GetPosition() == body->GetSize())
        return true;
    *GetLog() << LogLevel::Warning << "---->>>  Stream has unprocessed data: " << body->GetSize() - body->GetPosition()
              << LogEnd();
    return false;
}

MemoryFile* RequireBody(const Command& command)
{
    if (!command.GetBody())
        *GetLog() << LogLevel::Warning << "Client: command without body: " << command.GetId() << LogEnd();
    return command.GetBody().Get();
}
