#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Socket.h"

#include <cstdint>
#include <string>

class SocketClientTask;

/// A client connection: connects at construction and, when asked, polls itself every 50 ms through
/// its own SocketClientTask in the core's task kernel. The object always exists; IsClosed() tells
/// whether the connection stands. Not reopened: reconnecting means a new SocketClient.
class SocketClient : public Socket
{
public:
    /// Resolves `host` (a name or dotted address), connects to it on `port` (blocking), then
    /// switches to non-blocking mode. With `createTask`, adds the polling task ("SocketClient. Port: "
    /// and the port) to the core's task manager with a period of 50 ms. Failures are logged as
    /// "Socket error: " with their code and leave the socket closed.
    SocketClient(const std::string& host, uint16_t port, bool createTask);
    /// Removes the polling task from the kernel and detaches it, then closes as a Socket does.
    ~SocketClient() override;

    /// The polling task; null when none was asked for or the connection failed.
    [[nodiscard]] const IntrusivePtr<SocketClientTask>& GetTask() const { return m_task; }

private:
    IntrusivePtr<SocketClientTask> m_task;
};
