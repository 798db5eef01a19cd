/*
 * Wraps one TCP stream socket over POSIX calls. Create makes an IPv4 socket ahead, so buffer sizes
 * can be set before connecting; Connect resolves the host, makes a socket when none exists and
 * connects blocking or not. After a blocking connect the socket is switched to non-blocking, so
 * Send waits with poll and Receive reads until nothing is left. Poll ends a non-blocking connect
 * and afterwards tells waiting data, an orderly close and errors apart. Each failure stores a code
 * and text through Fail.
 */
#include "platform/net/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::net {

namespace {

// How long Send waits, each time, for room in a full send buffer.
constexpr int kSendWaitMs = 5000;

std::string ErrnoText(const char* what, int code)
{
    return std::string(what) + ": " + std::strerror(code);
}

// poll() on one handle, repeated when a signal interrupts it. The number of ready handles (0 on
// time-out) or -1 with errno set.
int PollOne(int handle, short events, int timeoutMs, short& revents)
{
    pollfd entry{handle, events, 0};
    int result;
    do
        result = poll(&entry, 1, timeoutMs);
    while (result < 0 && errno == EINTR);
    revents = entry.revents;
    return result;
}

} // namespace

TcpSocket::~TcpSocket()
{
    Close();
}

// Returns false so callers can end with `return Fail(...)`.
bool TcpSocket::Fail(int code, const std::string& text)
{
    m_lastError = code;
    m_error = text;
    return false;
}

bool TcpSocket::Create()
{
    Close();
    // SOCK_CLOEXEC keeps the descriptor out of child processes started later.
    m_handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return m_handle >= 0 ? true : Fail(errno, ErrnoText("cannot create a socket", errno));
}

bool TcpSocket::SetBufferSizes(int sendBytes, int receiveBytes)
{
    if (!IsOpen())
        return Fail(EBADF, "cannot size the buffers: no socket");
    // A size of 0 or less leaves that buffer as the system set it.
    if (sendBytes > 0 && setsockopt(m_handle, SOL_SOCKET, SO_SNDBUF, &sendBytes, sizeof sendBytes) != 0)
        return Fail(errno, ErrnoText("cannot size the send buffer", errno));
    if (receiveBytes > 0 && setsockopt(m_handle, SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof receiveBytes) != 0)
        return Fail(errno, ErrnoText("cannot size the receive buffer", errno));
    return true;
}

bool TcpSocket::Connect(const std::string& host, uint16_t port, ConnectMode mode)
{
    // Connecting again starts afresh; only a socket that Create made is used as it is.
    if (m_connectStarted)
        Close();
    m_connectStarted = true;
    m_host = host;
    m_error.clear();
    m_connected = false;
    // A socket made ahead fixes the address family; otherwise the resolver's first answer does.
    addrinfo hints{};
    // AF_INET matches the IPv4 socket Create makes.
    hints.ai_family = IsOpen() ? AF_INET : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as digits, so no service-name lookup happens.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int resolved =
        host.empty() ? EAI_NONAME : getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (resolved != 0 || !found)
    {
        // With EAI_SYSTEM the cause is in errno; otherwise the stored code is the resolver's own.
        const int code = resolved == EAI_SYSTEM ? errno : (resolved != 0 ? resolved : EAI_NONAME);
        if (found)
            freeaddrinfo(found);
        Close();
        return Fail(code, "cannot resolve \"" + host + "\": " + gai_strerror(resolved != 0 ? resolved : EAI_NONAME));
    }
    char numeric[NI_MAXHOST] = {};
    // Only the resolver's first address is used, here and in the connect below.
    if (getnameinfo(found->ai_addr, found->ai_addrlen, numeric, sizeof(numeric), nullptr, 0, NI_NUMERICHOST) == 0)
        m_peerAddress = numeric;
    m_peerPort = port;

    // A new socket gets the mode when it is made; an existing one gets O_NONBLOCK through fcntl.
    const int blockingFlag = mode == ConnectMode::NonBlocking ? SOCK_NONBLOCK : 0;
    if (!IsOpen())
        m_handle = socket(found->ai_family, found->ai_socktype | blockingFlag | SOCK_CLOEXEC, found->ai_protocol);
    else if (mode == ConnectMode::NonBlocking && fcntl(m_handle, F_SETFL, fcntl(m_handle, F_GETFL, 0) | O_NONBLOCK) < 0)
        Close();
    if (!IsOpen())
    {
        const int code = errno;
        freeaddrinfo(found);
        return Fail(code, ErrnoText("cannot create a socket", code));
    }

    int result;
    do
        result = connect(m_handle, found->ai_addr, found->ai_addrlen);
    while (result < 0 && errno == EINTR && mode == ConnectMode::Blocking);
    // Saved before freeaddrinfo, which may change errno.
    const int code = errno;
    freeaddrinfo(found);
    if (mode == ConnectMode::NonBlocking)
    {
        // EINPROGRESS means the connect goes on in the background; Poll waits for the socket to
        // become writable.
        if (result != 0 && code != EINPROGRESS)
        {
            Close();
            return Fail(code, ErrnoText("cannot connect", code));
        }
        return true; // Poll reports the end of the connect
    }
    if (result != 0)
    {
        Close();
        return Fail(code, ErrnoText("cannot connect", code));
    }
    // From here on the socket never blocks, so Receive can read until the kernel has nothing left.
    const int flags = fcntl(m_handle, F_GETFL, 0);
    if (flags < 0 || fcntl(m_handle, F_SETFL, flags | O_NONBLOCK) < 0)
    {
        const int failure = errno;
        Close();
        return Fail(failure, ErrnoText("cannot switch to non-blocking mode", failure));
    }
    m_connected = true;
    return true;
}

TcpSocket::EEvent TcpSocket::Poll(int timeoutMs)
{
    if (!IsOpen())
        return EEvent::None;
    short revents = 0;
    // While connecting, writability marks the end of the connect; afterwards readability is what
    // is waited for.
    if (PollOne(m_handle, m_connected ? POLLIN : POLLOUT, timeoutMs, revents) <= 0)
        return EEvent::None;
    if (!m_connected)
    {
        int error = 0;
        socklen_t size = sizeof error;
        // SO_ERROR carries the outcome of the non-blocking connect; 0 means it succeeded.
        if (getsockopt(m_handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
        if (error != 0)
        {
            Fail(error, ErrnoText("cannot connect", error));
            return EEvent::Error;
        }
        m_connected = true;
        return EEvent::Connected;
    }
    if (revents & POLLIN)
    {
        // An orderly close reads as 0 bytes and must be told apart from waiting data.
        switch (PeekState())
        {
        case IoStatus::Done: return EEvent::Readable;
        case IoStatus::Closed: return EEvent::Closed;
        // Woken without data or close: nothing to report.
        case IoStatus::WouldBlock: return EEvent::None;
        case IoStatus::Error: return EEvent::Error;
        }
    }
    // Error flags that came without readable data.
    if (revents & (POLLERR | POLLHUP | POLLNVAL))
    {
        Fail(ECONNRESET, "connection broken");
        return EEvent::Error;
    }
    return EEvent::None;
}

IoResult TcpSocket::SendSome(const void* data, size_t size)
{
    ssize_t sent;
    do
        sent = send(m_handle, data, size, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    if (sent >= 0)
        return {IoStatus::Done, static_cast<size_t>(sent)};
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return {IoStatus::WouldBlock, 0};
    Fail(errno, ErrnoText("send failed", errno));
    return {IoStatus::Error, 0};
}

bool TcpSocket::Send(const std::vector<uint8_t>& data)
{
    if (!IsConnected())
        return false;
    size_t sent = 0;
    while (sent < data.size())
    {
        const IoResult result = SendSome(data.data() + sent, data.size() - sent);
        // A send that takes 0 bytes ends the loop as a failure instead of repeating forever.
        if (result.status == IoStatus::Done && result.bytes > 0)
        {
            sent += result.bytes;
        }
        else if (result.status == IoStatus::WouldBlock)
        {
            // A broken connection also ends the wait; the next send then says what broke.
            short revents = 0;
            // Each wait is up to 5000 ms, so a slow peer can make Send take several of them in
            // all.
            if (PollOne(m_handle, POLLOUT, kSendWaitMs, revents) <= 0)
                return Fail(ETIMEDOUT, "send timed out");
        }
        else
        {
            if (result.status == IoStatus::Done)
                Fail(EIO, "send failed: nothing was taken");
            return false;
        }
    }
    return true;
}

IoResult TcpSocket::ReceiveSome(void* data, size_t size)
{
    ssize_t got;
    do
        got = recv(m_handle, data, size, 0);
    while (got < 0 && errno == EINTR);
    if (got > 0)
        return {IoStatus::Done, static_cast<size_t>(got)};
    if (got == 0)
        return {size == 0 ? IoStatus::WouldBlock : IoStatus::Closed, 0};
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return {IoStatus::WouldBlock, 0};
    Fail(errno, ErrnoText("receive failed", errno));
    return {IoStatus::Error, 0};
}

size_t TcpSocket::Receive(std::vector<uint8_t>& out)
{
    if (!IsConnected())
        return 0;
    size_t taken = 0;
    uint8_t buffer[4096];
    for (;;)
    {
        const IoResult result = ReceiveSome(buffer, sizeof buffer);
        // Stops at WouldBlock, Closed or Error; the bytes appended so far stay in `out`, and a
        // close is left for Poll to report.
        if (result.status != IoStatus::Done)
            break;
        out.insert(out.end(), buffer, buffer + result.bytes);
        taken += result.bytes;
    }
    return taken;
}

int TcpSocket::BytesAvailable()
{
    int count = 0;
    // FIONREAD counts the bytes waiting in the receive buffer.
    if (ioctl(m_handle, FIONREAD, &count) < 0)
    {
        Fail(errno, ErrnoText("cannot count waiting bytes", errno));
        return -1;
    }
    return count;
}

IoStatus TcpSocket::PeekState()
{
    char byte;
    ssize_t got;
    do
        got = recv(m_handle, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    while (got < 0 && errno == EINTR);
    if (got > 0)
        return IoStatus::Done;
    if (got == 0)
        return IoStatus::Closed;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return IoStatus::WouldBlock;
    Fail(errno, ErrnoText("receive failed", errno));
    return IoStatus::Error;
}

bool TcpSocket::WaitWritable(int timeoutMs)
{
    short revents = 0;
    const int result = PollOne(m_handle, POLLOUT, timeoutMs, revents);
    if (result < 0)
        return Fail(errno, ErrnoText("cannot wait for the connection", errno));
    if (result == 0)
        return Fail(ETIMEDOUT, "send timed out");
    // Ready without POLLOUT means only error flags were set.
    return (revents & POLLOUT) != 0 ? true : Fail(ECONNRESET, "connection broken");
}

bool TcpSocket::Close()
{
    // Cleared even when there is no handle, so the next Connect starts afresh.
    m_connected = false;
    m_connectStarted = false;
    if (m_handle < 0)
        return true;
    const int handle = m_handle;
    m_handle = -1;
    // Linux releases the descriptor even when close reports EINTR: never retry.
    return close(handle) == 0 ? true : Fail(errno, ErrnoText("close failed", errno));
}

} // namespace platform::net
