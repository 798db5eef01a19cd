#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"

#include <cstdint>
#include <vector>

class Datagram;
class DatagramChannel;
class Socket;
class SocketClient;

/// The owner of the client's server connections. Each connection is a channel with a 64-bit id
/// (1 the game server, 2 the authorization server): callers send datagrams to an id and take the
/// received ones from it; the manager frames and parses, drops a channel whose stream breaks or
/// whose socket closes, sends keep-alives and disconnects channels that stay silent too long.
/// Times are the system timer's milliseconds (Core::GetSystemTimer).
class DatagramManager : public Singleton<DatagramManager>
{
public:
    /// Milliseconds between two periodic checks at least.
    static constexpr uint64_t kCheckIntervalMs = 5000;

    /// Binds a new channel to a connected socket and installs the manager's socket callbacks.
    /// Null, with nothing changed, when the socket is null or closed or `tag` is 0 (the caller must
    /// treat that as a failed connection). An id already in use is not checked: lookups by id find
    /// the channel added first.
    [[nodiscard]] IntrusivePtr<DatagramChannel> AddChannel(const IntrusivePtr<SocketClient>& socket, uint64_t id,
                                                           uint32_t tag);

    /// Frames `datagram` in place with the requested flags (bits 0, 1, 2 and 7 of the framing) and
    /// hands the frame to the channel's socket. False when the id is unknown (a warning) or the
    /// socket fails; on success the channel's last send time becomes now.
    bool SetDatagram(uint64_t id, const IntrusivePtr<Datagram>& datagram, uint8_t flags);

    /// Removes and returns the channel's oldest received datagram (its payload the plain message,
    /// positioned at its start); null when the id is unknown or nothing is queued.
    [[nodiscard]] IntrusivePtr<Datagram> PopDatagram(uint64_t id);

    /// Clears the socket's callbacks, closes it after sending its pending output, and removes the
    /// channel with its queue. False (nothing logged) when the id is unknown.
    bool Disconnect(uint64_t id);

    /// The periodic check, at most once per 5000 ms: keep-alives and receive time-outs.
    void GetDatagram();

    /// Data callback of every channel's socket: reads the waiting bytes and parses them. Always true.
    static bool GetItemBySocket(IntrusivePtr<Socket> socket);
    /// Close callback of every channel's socket: disconnects the socket's channel. Returns false.
    static bool OnSocketClosed(IntrusivePtr<Socket> socket);

    /// The first channel with the id / the socket, in order of adding; null when none.
    [[nodiscard]] IntrusivePtr<DatagramChannel> FindChannel(uint64_t id) const;
    [[nodiscard]] IntrusivePtr<DatagramChannel> FindChannelBySocket(const Socket* socket) const;

    /// Parses the channel's gathered bytes into datagrams. False when the stream broke: the error
    /// is logged and the channel disconnected. True otherwise (an incomplete frame waits).
    bool ParseInput(const IntrusivePtr<DatagramChannel>& channel);

    [[nodiscard]] size_t GetChannelCount() const { return m_channels.size(); }

private:
    friend Singleton<DatagramManager>;
    DatagramManager() = default;
    /// Clears every channel's socket callbacks (none may reach a manager being destroyed), then
    /// releases the channels; a socket whose last reference goes closes after sending its output.
    ~DatagramManager();

    /// Disconnects this very channel; false when it is no longer listed.
    bool DisconnectChannel(const IntrusivePtr<DatagramChannel>& channel);
    /// Logs a broken stream as the error `text` + the peer address + ": connection terminated.",
    /// disconnects the channel and returns false.
    bool Terminate(const IntrusivePtr<DatagramChannel>& channel, const char* text);

    std::vector<IntrusivePtr<DatagramChannel>> m_channels;
    uint64_t m_lastCheckTime = 0;
};
