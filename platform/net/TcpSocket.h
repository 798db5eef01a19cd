#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// The operating system's TCP sockets, as the engine's client sockets need them: IPv4 stream
/// sockets, a blocking connect, then non-blocking transfers. No call raises SIGPIPE; no call
/// blocks except `Connect` and `WaitWritable`.
namespace platform::net {

using SocketHandle = int;
inline constexpr SocketHandle kInvalidSocket = -1;

/// The code of the last failure in this layer (an errno value; for `ResolveIpv4`, the resolver's
/// code). Kept per thread, like errno.
[[nodiscard]] int LastError();

/// A new IPv4 stream socket (blocking, close-on-exec), or kInvalidSocket.
[[nodiscard]] SocketHandle CreateTcpSocket();

/// The first IPv4 address of `host` (a name or a dotted address), in network byte order.
/// False when it cannot be resolved.
[[nodiscard]] bool ResolveIpv4(const std::string& host, uint32_t& addressNetworkOrder);

/// Connects, blocking until the connection stands or fails. Address and port in network byte order.
[[nodiscard]] bool Connect(SocketHandle socket, uint32_t addressNetworkOrder, uint16_t portNetworkOrder);

/// Switches the socket to non-blocking mode.
[[nodiscard]] bool SetNonBlocking(SocketHandle socket);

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

/// Sends what the system takes of `size` bytes now.
[[nodiscard]] IoResult SendSome(SocketHandle socket, const void* data, size_t size);

/// Receives up to `size` bytes that are waiting now.
[[nodiscard]] IoResult ReceiveSome(SocketHandle socket, void* data, size_t size);

/// Number of bytes waiting to be read, or -1 on failure.
[[nodiscard]] int BytesAvailable(SocketHandle socket);

/// Looks, without reading and without waiting, at what the socket would give: Done when bytes are
/// waiting, WouldBlock when nothing is, Closed when the peer has closed, Error on a failure.
[[nodiscard]] IoStatus PeekState(SocketHandle socket);

/// Waits up to `timeoutMs` until the socket can take more bytes. False on time-out or failure.
[[nodiscard]] bool WaitWritable(SocketHandle socket, int timeoutMs);

/// Closes the handle. Returns false (LastError() set) when the system reports a failure.
bool CloseSocket(SocketHandle socket);

/// Dotted text of an IPv4 address in network byte order ("127.0.0.1").
[[nodiscard]] std::string FormatIpv4(uint32_t addressNetworkOrder);

/// The address family value of IPv4 socket addresses.
[[nodiscard]] uint16_t Ipv4Family();

/// Byte order conversions of 16-bit port numbers.
[[nodiscard]] uint16_t HostToNetwork16(uint16_t value);
[[nodiscard]] uint16_t NetworkToHost16(uint16_t value);

} // namespace platform::net
