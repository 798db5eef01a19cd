#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "platform/net/TcpSocket.h"

#include <cstdint>
#include <string>

class MemoryFile;

/// A TCP connection of the client with its output buffer and two callbacks. Non-blocking once
/// connected; no threads: a polling task (SocketClientTask) discovers arrived bytes and an orderly
/// close of the peer. Outgoing bytes gather in the output buffer and leave when it reaches the flush
/// threshold or on Flush; what the system cannot take at once stays buffered for the next Flush.
class Socket : public RefCountedObject
{
public:
    /// Called with the socket itself; the result is not used by the socket.
    using Callback = bool (*)(IntrusivePtr<Socket> socket);

    /// A new, unconnected stream socket; IsClosed() is true when the system refused to create one.
    Socket();
    /// Closes the connection after flushing pending output, without calling the close callback:
    /// nobody may receive a reference to an object that is being destroyed.
    ~Socket() override;

    /// True when the connection is closed (or never stood).
    [[nodiscard]] bool IsClosed() const;

    /// Bytes that may gather in the output buffer before a send goes out (0: every send at once).
    void SetFlushThreshold(int32_t bytes) { m_flushThreshold = bytes; }
    [[nodiscard]] int32_t GetFlushThreshold() const { return m_flushThreshold; }

    /// Appends the whole content of `data` to the output buffer and flushes when the buffer holds at
    /// least the threshold. False when the socket is closed (nothing is kept) or closes while sending.
    [[nodiscard]] bool Send(const IntrusivePtr<MemoryFile>& data);

    /// Sends as much of the output buffer as the system takes now; the rest stays for the next
    /// flush. True while the socket stays open; false when nothing was pending, the socket is closed
    /// or a send failed (the socket is then closed).
    bool Flush();

    /// Reads every byte that is waiting and writes it at the current position of `into`. False when
    /// the socket is closed or closes on the way (a failure or the peer's close).
    [[nodiscard]] bool Receive(const IntrusivePtr<MemoryFile>& into);

    /// The number of bytes waiting to be read; 0 when closed. A failing query closes the socket.
    [[nodiscard]] int GetAvailable();

    /// True when the peer has closed the connection in order and no byte is left to read; closes
    /// the socket then (close callback included). A failure closes the socket as well.
    bool CheckPeerClosed();

    /// Closes the connection: unless `skipFlush`, pending output is sent first, waiting at most
    /// 250 ms in all for the peer to take it (what is left then is dropped with a warning); then the close callback runs once (with a reference that keeps the socket
    /// alive for the call) and is cleared.
    void Close(bool skipFlush);

    /// The peer's port in host byte order (0 before a connect).
    [[nodiscard]] uint16_t GetPort() const;
    /// The peer's IPv4 address in dotted form ("0.0.0.0" before a connect).
    [[nodiscard]] std::string GetPeerAddress() const;

    /// Bytes in the output buffer that have not left yet.
    [[nodiscard]] int32_t GetPendingOutput() const;
    /// True when the last flush left bytes behind because the system's send buffer was full; the
    /// polling task then flushes again.
    [[nodiscard]] bool HasUnsentRest() const { return m_unsentRest; }

    /// Set by the datagram manager: called when bytes are waiting.
    void SetDataCallback(Callback callback) { m_dataCallback = callback; }
    [[nodiscard]] Callback GetDataCallback() const { return m_dataCallback; }
    /// Set by the datagram manager: called once when the socket closes (not from the destructor).
    void SetCloseCallback(Callback callback) { m_closeCallback = callback; }
    [[nodiscard]] Callback GetCloseCallback() const { return m_closeCallback; }

    /// The code of the last logged socket error (an errno value, or a resolver code for names).
    [[nodiscard]] static int GetLastSocketError();
    /// Number of sockets alive in the process.
    [[nodiscard]] static int GetLiveSocketCount();

protected:
    /// Logs "Socket error: " and `code` as a warning and remembers the code.
    static void LogSocketError(int code);

    /// The connection; it also keeps the peer's address and port.
    platform::net::TcpSocket m_socket;

private:
    void CloseHandle();

    Callback m_dataCallback = nullptr;
    Callback m_closeCallback = nullptr;
    int32_t m_flushThreshold = 0;
    IntrusivePtr<MemoryFile> m_output;
    bool m_closing = false;
    bool m_unsentRest = false;
};
