#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>
#include <deque>

class Datagram;
class MemoryFile;
class SocketClient;

/// One server connection of the DatagramManager: the socket, the channel id, the received datagrams
/// not yet taken and the bytes of a frame not yet complete. Keeps a reference to its socket, so the
/// connection stays open while the channel exists. All times are system-timer milliseconds.
class DatagramChannel : public RefCountedObject
{
public:
    DatagramChannel(IntrusivePtr<SocketClient> socket, uint64_t id, uint32_t tag);
    ~DatagramChannel() override;

    [[nodiscard]] const IntrusivePtr<SocketClient>& GetSocket() const { return m_socket; }
    [[nodiscard]] uint64_t GetId() const { return m_id; }
    /// Given at creation (1 game server, 2 authorization server); not otherwise used.
    [[nodiscard]] uint32_t GetTag() const { return m_tag; }

    /// Time of the last well-formed datagram received (keep-alives included); 0 before the first.
    [[nodiscard]] uint64_t GetLastReceiveTime() const { return m_lastReceiveTime; }
    void SetLastReceiveTime(uint64_t ms) { m_lastReceiveTime = ms; }
    /// Time of the last successful send; 0 before the first.
    [[nodiscard]] uint64_t GetLastSendTime() const { return m_lastSendTime; }
    void SetLastSendTime(uint64_t ms) { m_lastSendTime = ms; }
    /// Silence after which the periodic check disconnects the channel; 0 = never. Counted only from
    /// the first datagram received.
    [[nodiscard]] uint64_t GetReceiveTimeout() const { return m_receiveTimeout; }
    void SetReceiveTimeout(uint64_t ms) { m_receiveTimeout = ms; }
    /// Interval of the keep-alives the periodic check sends; 0 = none.
    [[nodiscard]] uint64_t GetKeepAliveInterval() const { return m_keepAliveInterval; }
    void SetKeepAliveInterval(uint64_t ms) { m_keepAliveInterval = ms; }

    /// Appends a received datagram to the queue.
    void PushDatagram(IntrusivePtr<Datagram> datagram);
    /// Removes and returns the oldest queued datagram; null when the queue is empty.
    [[nodiscard]] IntrusivePtr<Datagram> PopDatagram();
    [[nodiscard]] size_t GetQueueSize() const { return m_queue.size(); }

    /// Received bytes not yet parsed (never null).
    [[nodiscard]] const IntrusivePtr<MemoryFile>& GetPartialInput() const { return m_partialInput; }
    void SetPartialInput(IntrusivePtr<MemoryFile> input);

private:
    IntrusivePtr<SocketClient> m_socket;
    uint64_t m_id;
    uint32_t m_tag;
    uint64_t m_lastReceiveTime = 0;
    uint64_t m_lastSendTime = 0;
    uint64_t m_receiveTimeout = 0;
    uint64_t m_keepAliveInterval = 0;
    std::deque<IntrusivePtr<Datagram>> m_queue;
    IntrusivePtr<MemoryFile> m_partialInput;
};
