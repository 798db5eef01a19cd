/*
 * Holds a channel's socket, its first-in, first-out queue of received datagrams and its partial
 * input.
 */
#include "engine/core/DatagramChannel.h"

#include "engine/core/Datagram.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/SocketClient.h"

DatagramChannel::DatagramChannel(IntrusivePtr<SocketClient> socket, uint64_t id, uint32_t tag)
    : m_socket(std::move(socket)), m_id(id), m_tag(tag), m_partialInput(MakeIntrusive<MemoryFile>(0))
{
}

DatagramChannel::~DatagramChannel() = default;

void DatagramChannel::PushDatagram(IntrusivePtr<Datagram> datagram)
{
    m_queue.push_back(std::move(datagram));
}

IntrusivePtr<Datagram> DatagramChannel::PopDatagram()
{
    if (m_queue.empty())
        return {};
    // Moved out before pop_front so the returned pointer survives the removal.
    IntrusivePtr<Datagram> oldest = std::move(m_queue.front());
    m_queue.pop_front();
    return oldest;
}

void DatagramChannel::SetPartialInput(IntrusivePtr<MemoryFile> input)
{
    // Null is replaced by an empty file, so GetPartialInput never returns null.
    m_partialInput = input ? std::move(input) : MakeIntrusive<MemoryFile>(0);
}
