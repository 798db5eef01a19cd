/*
 * Runs one non-blocking TCP client connection on POSIX sockets. Open resolves the host and starts
 * connecting; the caller's loop then calls Poll, which first reports the end of connecting and
 * afterwards waiting bytes, the peer's close or a failure. Send and Receive refuse to work until
 * Poll has reported Connected. Close, which the destructor and every Open also run, releases the
 * descriptor and resets the connected flag.
 */
#include "platform/net/TcpStream.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

TcpStream::~TcpStream()
{
    Close();
}

bool TcpStream::Open(const std::string& host, std::uint16_t port)
{
    // An earlier connection is dropped first, so the object holds at most one descriptor.
    Close();
    m_host = host;
    m_error.clear();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // AF_UNSPEC lets the resolver return IPv4 or IPv6; only the first address found is tried.
    const int resolved = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (resolved != 0 || !found)
    {
        m_error = "cannot resolve \"" + host + "\": " + gai_strerror(resolved);
        return false;
    }
    // The socket is non-blocking from the start, so connect below returns at once with EINPROGRESS
    // instead of waiting.
    int fd = socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
    if (fd < 0)
    {
        m_error = std::string("cannot create a socket: ") + std::strerror(errno);
        freeaddrinfo(found);
        return false;
    }
    const int result = connect(fd, found->ai_addr, found->ai_addrlen);
    // errno is saved before freeaddrinfo, which may change it.
    const int error = errno;
    freeaddrinfo(found);
    if (result != 0 && error != EINPROGRESS)
    {
        m_error = std::string("cannot connect: ") + std::strerror(error);
        close(fd);
        return false;
    }
    m_fd = fd;
    m_connected = false;
    m_peerClosed = false;
    return true;
}

TcpStream::EEvent TcpStream::Poll(int timeoutMs)
{
    if (m_fd < 0)
        return EEvent::None;
    // Before the connection stands, writability marks the end of connecting; afterwards only
    // incoming bytes are awaited. Error and hang-up flags arrive in revents either way.
    pollfd entry{m_fd, static_cast<short>(m_connected ? POLLIN : POLLOUT), 0};
    const int ready = poll(&entry, 1, timeoutMs);
    if (ready <= 0)
        return EEvent::None;
    if (!m_connected)
    {
        int error = 0;
        socklen_t size = sizeof error;
        // SO_ERROR holds the outcome of the non-blocking connect: 0 means it succeeded, anything
        // else is the errno it failed with.
        if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
        if (error != 0)
        {
            m_error = std::string("cannot connect: ") + std::strerror(error);
            return EEvent::Error;
        }
        m_connected = true;
        return EEvent::Connected;
    }
    if (entry.revents & POLLIN)
    {
        // Peek: an orderly close reads as 0 bytes and must be told apart from waiting data.
        char probe;
        const ssize_t peeked = recv(m_fd, &probe, 1, MSG_PEEK);
        if (peeked > 0)
            return EEvent::Readable;
        if (peeked == 0)
        {
            m_peerClosed = true;
            return EEvent::Closed;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return EEvent::None;
        m_error = std::string("receive failed: ") + std::strerror(errno);
        return EEvent::Error;
    }
    if (entry.revents & (POLLERR | POLLHUP | POLLNVAL))
    {
        m_error = "connection broken";
        return EEvent::Error;
    }
    return EEvent::None;
}

bool TcpStream::Send(const std::vector<std::uint8_t>& data)
{
    if (m_fd < 0 || !m_connected)
        return false;
    std::size_t sent = 0;
    while (sent < data.size())
    {
        // MSG_NOSIGNAL keeps a send to a closed peer from raising SIGPIPE; a partial send advances
        // `sent` and the loop sends the rest.
        const ssize_t written = send(m_fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (written > 0)
        {
            sent += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            pollfd entry{m_fd, POLLOUT, 0};
            // Each stall on a full send buffer is waited out for at most 5 s; the limit starts
            // over after every accepted chunk.
            if (poll(&entry, 1, 5000) <= 0)
            {
                m_error = "send timed out";
                return false;
            }
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        m_error = std::string("send failed: ") + std::strerror(errno);
        return false;
    }
    return true;
}

std::size_t TcpStream::Receive(std::vector<std::uint8_t>& out)
{
    if (m_fd < 0 || !m_connected)
        return 0;
    std::size_t taken = 0;
    std::uint8_t buffer[4096];
    for (;;)
    {
        // Reads 4096 bytes at a time until the non-blocking socket has nothing left, so one call
        // drains everything waiting; an empty read marks the peer's close, and any other stop ends
        // the call with what was taken.
        const ssize_t got = recv(m_fd, buffer, sizeof buffer, 0);
        if (got > 0)
        {
            out.insert(out.end(), buffer, buffer + got);
            taken += static_cast<std::size_t>(got);
            continue;
        }
        if (got == 0)
            m_peerClosed = true;
        break;
    }
    return taken;
}

void TcpStream::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_connected = false;
}

} // namespace platform
