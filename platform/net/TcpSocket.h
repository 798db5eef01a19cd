#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::net {

/// How Connect waits for the connection.
enum class ConnectMode
{
    Blocking,    ///< Connect returns once the connection stands or has failed
    NonBlocking, ///< Connect only starts connecting; Poll reports Connected or Error
};

/// The result of one transfer call.
enum class IoStatus
{
    Done,       ///< `bytes` were transferred (at least 1)
    WouldBlock, ///< nothing can move now: the send buffer is full or no byte is waiting
    Closed,     ///< receive only: the peer closed the connection in order
    Error,      ///< a real failure; LastError() gives the code
};

struct IoResult
{
    IoStatus status = IoStatus::Error;
    size_t bytes = 0;
};

/// A TCP client connection over the operating system's sockets: a blocking connect for the engine's
/// clients, a non-blocking one that a window's event loop polls for the launcher; transfers are
/// non-blocking once connected. No call raises SIGPIPE; none blocks except a blocking Connect and
/// the waits with a time limit (WaitWritable, Poll, Send).
class TcpSocket
{
public:
    /// What Poll saw.
    enum class EEvent
    {
        None,      ///< nothing happened within the poll time
        Connected, ///< the connection was established (reported once)
        Readable,  ///< bytes are waiting; take them with Receive
        Closed,    ///< the peer closed the connection (orderly)
        Error      ///< connecting or the connection failed; ErrorText says why
    };

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    /// Makes an IPv4 stream socket (blocking, close-on-exec) ahead of Connect, which then takes IPv4
    /// addresses only. False when the system refuses one.
    [[nodiscard]] bool Create();

    /// Fixes the system's send and receive buffers of a socket that Create made, ahead of Connect
    /// (the receive size sets the window the connection offers, so it must come first). A size of 0
    /// leaves that buffer to the system's tuning. The system may round the sizes up. False (LastError
    /// set) when no socket is open or the system refuses a size.
    [[nodiscard]] bool SetBufferSizes(int sendBytes, int receiveBytes);

    /// Resolves `host` (a name or a numeric address) and connects to it on `port`. Without a Create
    /// just before, the socket is made anew (an earlier connection is closed) for the first address
    /// found, IPv4 or IPv6. Blocking: returns once
    /// the connection stands, transfers are non-blocking from then on. NonBlocking: starts connecting;
    /// Poll tells when the connection stands. False when the name cannot be resolved, no socket can be
    /// made or connecting fails at once; the socket is closed then.
    [[nodiscard]] bool Connect(const std::string& host, uint16_t port, ConnectMode mode);

    /// Waits at most `timeoutMs` for something to happen and reports it (the end of a non-blocking
    /// connect, waiting bytes, the peer's close, a failure).
    [[nodiscard]] EEvent Poll(int timeoutMs);

    /// Sends what the system takes of `size` bytes now.
    [[nodiscard]] IoResult SendSome(const void* data, size_t size);

    /// Sends all of `data`, waiting (up to 5 s each time) while the send buffer is full. False when
    /// not connected or on a failure (ErrorText says which).
    [[nodiscard]] bool Send(const std::vector<uint8_t>& data);

    /// Receives up to `size` bytes that are waiting now.
    [[nodiscard]] IoResult ReceiveSome(void* data, size_t size);

    /// Appends the bytes waiting now to `out`; returns how many were taken (0: none or closed).
    size_t Receive(std::vector<uint8_t>& out);

    /// Number of bytes waiting to be read, or -1 on failure.
    [[nodiscard]] int BytesAvailable();

    /// Looks, without reading and without waiting, at what the socket would give: Done when bytes are
    /// waiting, WouldBlock when nothing is, Closed when the peer has closed, Error on a failure.
    [[nodiscard]] IoStatus PeekState();

    /// Waits up to `timeoutMs` until the socket can take more bytes. False on time-out or failure.
    [[nodiscard]] bool WaitWritable(int timeoutMs);

    /// Releases the socket (nothing to do when none is open). False (LastError set) when the system
    /// reports a failure; the socket is released all the same.
    bool Close();

    [[nodiscard]] bool IsOpen() const { return m_handle >= 0; }
    [[nodiscard]] bool IsConnected() const { return m_handle >= 0 && m_connected; }

    /// The host name given to the last Connect.
    [[nodiscard]] const std::string& Host() const { return m_host; }
    /// The numeric address the last Connect resolved ("0.0.0.0" before one).
    [[nodiscard]] const std::string& PeerAddress() const { return m_peerAddress; }
    /// The port of the last Connect in host byte order (0 before one).
    [[nodiscard]] uint16_t PeerPort() const { return m_peerPort; }

    /// The code of the last failure: an errno value or, for a name that cannot be resolved, the
    /// resolver's code.
    [[nodiscard]] int LastError() const { return m_lastError; }
    /// The last failure as a sentence ("cannot connect: Connection refused").
    [[nodiscard]] const std::string& ErrorText() const { return m_error; }

private:
    bool Fail(int code, const std::string& text);

    int m_handle = -1;
    bool m_connectStarted = false; ///< Connect used the socket (a new Connect then makes a new one)
    bool m_connected = false;
    int m_lastError = 0;
    std::string m_error;
    std::string m_host;
    std::string m_peerAddress = "0.0.0.0";
    uint16_t m_peerPort = 0;
};

} // namespace platform::net
