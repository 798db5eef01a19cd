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

thread_local int t_lastError = 0;

template <class T>
T Fail(T result, int code)
{
    t_lastError = code;
    return result;
}

} // namespace

int LastError()
{
    return t_lastError;
}

SocketHandle CreateTcpSocket()
{
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return handle < 0 ? Fail(kInvalidSocket, errno) : handle;
}

bool ResolveIpv4(const std::string& host, uint32_t& addressNetworkOrder)
{
    if (host.empty())
        return Fail(false, EAI_NONAME);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int code = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (code != 0)
        return Fail(false, code == EAI_SYSTEM ? errno : code);
    bool resolved = false;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next)
    {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in))
        {
            sockaddr_in address;
            std::memcpy(&address, entry->ai_addr, sizeof(address));
            addressNetworkOrder = address.sin_addr.s_addr;
            resolved = true;
            break;
        }
    }
    freeaddrinfo(found);
    return resolved ? true : Fail(false, EAI_NONAME);
}

bool Connect(SocketHandle socket, uint32_t addressNetworkOrder, uint16_t portNetworkOrder)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = portNetworkOrder;
    address.sin_addr.s_addr = addressNetworkOrder;
    int result;
    do
        result = connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    while (result < 0 && errno == EINTR);
    return result == 0 ? true : Fail(false, errno);
}

bool SetNonBlocking(SocketHandle socket)
{
    const int flags = fcntl(socket, F_GETFL, 0);
    if (flags < 0 || fcntl(socket, F_SETFL, flags | O_NONBLOCK) < 0)
        return Fail(false, errno);
    return true;
}

IoResult SendSome(SocketHandle socket, const void* data, size_t size)
{
    ssize_t sent;
    do
        sent = send(socket, data, size, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    if (sent >= 0)
        return {IoStatus::Done, static_cast<size_t>(sent)};
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return {IoStatus::WouldBlock, 0};
    return Fail(IoResult{IoStatus::Error, 0}, errno);
}

IoResult ReceiveSome(SocketHandle socket, void* data, size_t size)
{
    ssize_t got;
    do
        got = recv(socket, data, size, 0);
    while (got < 0 && errno == EINTR);
    if (got > 0)
        return {IoStatus::Done, static_cast<size_t>(got)};
    if (got == 0)
        return {size == 0 ? IoStatus::WouldBlock : IoStatus::Closed, 0};
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return {IoStatus::WouldBlock, 0};
    return Fail(IoResult{IoStatus::Error, 0}, errno);
}

int BytesAvailable(SocketHandle socket)
{
    int count = 0;
    if (ioctl(socket, FIONREAD, &count) < 0)
        return Fail(-1, errno);
    return count;
}

IoStatus PeekState(SocketHandle socket)
{
    char byte;
    ssize_t got;
    do
        got = recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    while (got < 0 && errno == EINTR);
    if (got > 0)
        return IoStatus::Done;
    if (got == 0)
        return IoStatus::Closed;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return IoStatus::WouldBlock;
    return Fail(IoStatus::Error, errno);
}

bool WaitWritable(SocketHandle socket, int timeoutMs)
{
    pollfd entry{socket, POLLOUT, 0};
    int result;
    do
        result = poll(&entry, 1, timeoutMs);
    while (result < 0 && errno == EINTR);
    if (result < 0)
        return Fail(false, errno);
    if (result == 0)
        return Fail(false, ETIMEDOUT);
    return (entry.revents & POLLOUT) != 0 ? true : Fail(false, ECONNRESET);
}

bool CloseSocket(SocketHandle socket)
{
    // Linux releases the descriptor even when close reports EINTR: never retry.
    return close(socket) == 0 ? true : Fail(false, errno);
}

std::string FormatIpv4(uint32_t addressNetworkOrder)
{
    in_addr address{};
    address.s_addr = addressNetworkOrder;
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &address, text, sizeof(text)))
        return {};
    return text;
}

uint16_t Ipv4Family()
{
    return AF_INET;
}

uint16_t HostToNetwork16(uint16_t value)
{
    return htons(value);
}

uint16_t NetworkToHost16(uint16_t value)
{
    return ntohs(value);
}

} // namespace platform::net
