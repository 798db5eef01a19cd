#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// A non-blocking TCP client connection that a window's event loop polls: connecting, sending and
/// receiving never stop the loop for longer than the poll time given.
class TcpStream
{
public:
    enum class EEvent
    {
        None,       ///< nothing happened within the poll time
        Connected,  ///< the connection was established (reported once)
        Readable,   ///< bytes are waiting; take them with Receive
        Closed,     ///< the peer closed the connection (orderly)
        Error       ///< connecting or the connection failed; ErrorText says why
    };

    TcpStream() = default;
    ~TcpStream();
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    /// Starts connecting to host:port (a name or a numeric address). False (with ErrorText) when the
    /// address cannot be resolved or no socket can be made.
    [[nodiscard]] bool Open(const std::string& host, std::uint16_t port);

    /// Waits at most `timeoutMs` for something to happen and reports it.
    [[nodiscard]] EEvent Poll(int timeoutMs);

    /// Sends all of `data` (waits while the send buffer is full). False on a connection error.
    [[nodiscard]] bool Send(const std::vector<std::uint8_t>& data);

    /// Appends the bytes waiting now to `out`; returns how many were taken (0: none or closed).
    std::size_t Receive(std::vector<std::uint8_t>& out);

    void Close();

    [[nodiscard]] bool IsOpen() const { return m_fd >= 0; }
    [[nodiscard]] bool IsConnected() const { return m_fd >= 0 && m_connected; }
    [[nodiscard]] const std::string& Host() const { return m_host; }
    [[nodiscard]] const std::string& ErrorText() const { return m_error; }

private:
    int m_fd = -1;
    bool m_connected = false;
    bool m_peerClosed = false;
    std::string m_host;
    std::string m_error;
};

} // namespace platform
