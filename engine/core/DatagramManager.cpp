/*
 * Keeps the list of datagram channels and moves frames between sockets and channel queues. The
 * sockets' data callback, GetItemBySocket, appends received bytes to the channel's partial input,
 * and ParseInput splits off every complete frame, decodes it and queues it; SetDatagram frames and
 * sends; GetDatagram, when called periodically, sends keep-alives and drops silent channels. A
 * channel leaves the list only through DisconnectChannel, which first detaches the socket's
 * callbacks; a malformed or undecodable frame ends the channel's connection.
 */
#include "engine/core/DatagramManager.h"

#include "engine/core/Core.h"
#include "engine/core/Datagram.h"
#include "engine/core/DatagramChannel.h"
#include "engine/core/DatagramCodec.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/SocketClient.h"

#include <algorithm>

namespace {

// System-timer milliseconds; the keep-alive and time-out checks use this clock.
uint64_t Now()
{
    return Core::Instance().GetSystemTimer()->GetTime();
}

} // namespace

DatagramManager::~DatagramManager()
{
    // Callbacks are detached before the channels go, so closing a socket here does not call back
    // into a manager being destroyed.
    for (const IntrusivePtr<DatagramChannel>& channel : m_channels)
    {
        channel->GetSocket()->SetCloseCallback(nullptr);
        channel->GetSocket()->SetDataCallback(nullptr);
    }
    // Moved out first: releasing a channel may close its socket, and nothing may find it half-gone.
    std::vector<IntrusivePtr<DatagramChannel>> channels = std::move(m_channels);
    m_channels.clear();
    channels.clear();
}

IntrusivePtr<DatagramChannel> DatagramManager::AddChannel(const IntrusivePtr<SocketClient>& socket, uint64_t id,
                                                          uint32_t tag)
{
    // A tag of 0, a null socket or a closed socket adds nothing and returns null.
    if (!socket || socket->IsClosed() || tag == 0)
        return {};
    // Both callbacks are static and find the channel again through the socket, via the singleton.
    socket->SetDataCallback(&DatagramManager::GetItemBySocket);
    socket->SetCloseCallback(&DatagramManager::OnSocketClosed);
    auto channel = MakeIntrusive<DatagramChannel>(socket, id, tag);
    m_channels.push_back(channel);
    return channel;
}

bool DatagramManager::SetDatagram(uint64_t id, const IntrusivePtr<Datagram>& datagram, uint8_t flags)
{
    const IntrusivePtr<DatagramChannel> channel = FindChannel(id);
    if (!channel)
    {
        *GetLog() << LogLevel::Warning << "DatagramManager::SetDatagram: unknown id: " << id << LogEnd();
        return false;
    }
    // A null datagram sends an empty one, framed with the given flags.
    const IntrusivePtr<Datagram> toSend = datagram ? datagram : MakeIntrusive<Datagram>();
    const IntrusivePtr<MemoryFile> frame = BuildFrame(*toSend, flags);
    // Held: a failing send closes the socket, whose callback removes the channel.
    const IntrusivePtr<SocketClient> socket = channel->GetSocket();
    if (!socket->Send(frame))
        return false;
    // Only a successful send moves the last send time that the keep-alive check compares with.
    channel->SetLastSendTime(Now());
    return true;
}

IntrusivePtr<Datagram> DatagramManager::PopDatagram(uint64_t id)
{
    const IntrusivePtr<DatagramChannel> channel = FindChannel(id);
    return channel ? channel->PopDatagram() : IntrusivePtr<Datagram>();
}

bool DatagramManager::Disconnect(uint64_t id)
{
    const IntrusivePtr<DatagramChannel> channel = FindChannel(id);
    return channel && DisconnectChannel(channel);
}

bool DatagramManager::DisconnectChannel(const IntrusivePtr<DatagramChannel>& channel)
{
    const auto found = std::find(m_channels.begin(), m_channels.end(), channel);
    if (found == m_channels.end())
        return false;
    const IntrusivePtr<SocketClient> socket = channel->GetSocket();
    // Detached before Close, so closing this socket does not call OnSocketClosed back for a
    // channel being removed.
    socket->SetDataCallback(nullptr);
    socket->SetCloseCallback(nullptr);
    socket->Close(false);
    // Looked up again: closing runs no callback now, but the list is the truth.
    const auto still = std::find(m_channels.begin(), m_channels.end(), channel);
    if (still != m_channels.end())
        m_channels.erase(still);
    return true;
}

void DatagramManager::GetDatagram()
{
    const uint64_t now = Now();
    // Runs the checks at most once per check interval; earlier calls return at once.
    if (now < m_lastCheckTime + kCheckIntervalMs)
        return;
    m_lastCheckTime = now;

    // A copy: keep-alives and time-outs may remove channels.
    const std::vector<IntrusivePtr<DatagramChannel>> channels = m_channels;
    for (const IntrusivePtr<DatagramChannel>& channel : channels)
    {
        // Skips channels that an earlier step of this loop already removed.
        if (std::find(m_channels.begin(), m_channels.end(), channel) == m_channels.end())
            continue;
        const uint64_t interval = channel->GetKeepAliveInterval();
        // With an interval of 5000 and a last send at 10000, a keep-alive goes out from 15001 on;
        // a failed send does not move the last send time, so while the channel remains it is
        // retried on the next check.
        if (interval != 0 && channel->GetLastSendTime() + interval < now)
            SetDatagram(channel->GetId(), MakeIntrusive<Datagram>(), Datagram::kFlagKeepAlive);

        const uint64_t timeout = channel->GetReceiveTimeout();
        const uint64_t lastReceive = channel->GetLastReceiveTime();
        // Membership is checked again because a failing keep-alive send may already have removed
        // the channel; a channel that never received anything is never timed out.
        if (timeout != 0 && lastReceive != 0 && lastReceive + timeout < now &&
            std::find(m_channels.begin(), m_channels.end(), channel) != m_channels.end())
        {
            *GetLog() << LogLevel::Warning << "DatagramManager::GetDatagram: channel disconnected by timeout. ID: "
                      << channel->GetId() << LogEnd();
            DisconnectChannel(channel);
        }
    }
}

bool DatagramManager::GetItemBySocket(IntrusivePtr<Socket> socket)
{
    DatagramManager& manager = Instance();
    const IntrusivePtr<DatagramChannel> channel = manager.FindChannelBySocket(socket.Get());
    if (!channel)
    {
        *GetLog() << LogLevel::Error << "DatagramManager::GetItemBySocket() fault" << LogEnd();
        // Returns true even when the socket has no channel; the fault is only logged.
        return true;
    }
    const auto received = MakeIntrusive<MemoryFile>(0);
    if (socket->Receive(received))
    {
        const IntrusivePtr<MemoryFile>& input = channel->GetPartialInput();
        // New bytes go at the end, after any incomplete frame left by the previous parse.
        input->Seek(0, BaseFile::End);
        if (received->GetSize() > 0)
            input->Write(received->GetData(), received->GetSize());
        manager.ParseInput(channel);
    }
    return true;
}

bool DatagramManager::OnSocketClosed(IntrusivePtr<Socket> socket)
{
    DatagramManager& manager = Instance();
    const IntrusivePtr<DatagramChannel> channel = manager.FindChannelBySocket(socket.Get());
    if (channel)
        manager.DisconnectChannel(channel);
    return false;
}

IntrusivePtr<DatagramChannel> DatagramManager::FindChannel(uint64_t id) const
{
    for (const IntrusivePtr<DatagramChannel>& channel : m_channels)
        if (channel->GetId() == id)
            return channel;
    return {};
}

IntrusivePtr<DatagramChannel> DatagramManager::FindChannelBySocket(const Socket* socket) const
{
    for (const IntrusivePtr<DatagramChannel>& channel : m_channels)
        if (channel->GetSocket().Get() == socket)
            return channel;
    return {};
}

// Logs the text followed by the peer address, disconnects, and returns false so ParseInput can
// return its result directly.
bool DatagramManager::Terminate(const IntrusivePtr<DatagramChannel>& channel, const char* text)
{
    *GetLog() << LogLevel::Error << text << channel->GetSocket()->GetPeerAddress() << ": connection terminated."
              << LogEnd();
    DisconnectChannel(channel);
    return false;
}

bool DatagramManager::ParseInput(const IntrusivePtr<DatagramChannel>& channel)
{
    // Held for the whole parse: the channel's partial input is replaced at the end.
    const IntrusivePtr<MemoryFile> input = channel->GetPartialInput();
    const int32_t size = input->GetSize();
    const uint8_t* bytes = input->GetData();
    int32_t offset = 0;
    // A frame is only read once its 8 header bytes are all there.
    while (size - offset >= Datagram::kHeaderSize)
    {
        const DatagramHeader header = ReadDatagramHeader(bytes + offset);
        // A wrong magic byte or a stated length above 20000 ends the connection at once, without
        // waiting for the payload.
        if (header.magic != Datagram::kMagic || header.length > Datagram::kMaxPayloadLength)
            return Terminate(channel, "DatagramManager: incorrect data recieved from ");
        const int32_t length = static_cast<int32_t>(header.length);
        if (size - offset - Datagram::kHeaderSize < length)
            break; // the rest of the frame has not arrived yet

        auto payload = MakeIntrusive<MemoryFile>(length);
        if (length > 0)
            payload->Write(bytes + offset + Datagram::kHeaderSize, length);
        offset += Datagram::kHeaderSize + length;
        auto datagram = MakeIntrusive<Datagram>(payload);
        datagram->SetMagic(header.magic);
        datagram->SetFlags(header.flags);
        datagram->SetLength(header.length);
        datagram->SetChecksum(header.checksum);

        switch (DecodeDatagram(*datagram))
        {
        case DatagramDecodeResult::BadChecksum:
            return Terminate(channel, "DatagramManager: invalid datagram CRC from IP ");
        case DatagramDecodeResult::CannotUnpack:
            return Terminate(channel, "DatagramManager: cannot unpack datagram from IP ");
        case DatagramDecodeResult::Ok:
            break;
        }
        // Keep-alives refresh the receive time but are not queued.
        if (!datagram->IsKeepAlive())
            channel->PushDatagram(datagram);
        channel->SetLastReceiveTime(Now());
    }
    // The partial input is replaced only when a frame was consumed, by a new file with just the
    // unparsed tail: with 30 bytes buffered and one frame of 8 + 12 bytes, 10 bytes remain.
    if (offset > 0)
    {
        auto rest = MakeIntrusive<MemoryFile>(size - offset);
        if (size > offset)
            rest->Write(bytes + offset, size - offset);
        channel->SetPartialInput(rest);
    }
    return true;
}
