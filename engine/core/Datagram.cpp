/*
 * Constructs datagrams with an empty or a given payload.
 */
#include "engine/core/Datagram.h"

#include "engine/core/MemoryFile.h"

Datagram::Datagram() : m_payload(MakeIntrusive<MemoryFile>(0))
{
}

Datagram::Datagram(IntrusivePtr<MemoryFile> payload) : m_payload(std::move(payload))
{
}
