#pragma once

#include "engine/core/Task.h"

class Socket;

/// Polls one client socket from the task kernel: hands waiting bytes to the socket's data callback
/// and notices the peer's orderly close. Named "SocketClient. Port: " and the peer port.
/// Keeps a plain pointer to its socket: the socket owns the task and detaches it when destroyed.
class SocketClientTask : public Task
{
public:
    explicit SocketClientTask(Socket& socket);
    ~SocketClientTask() override;

    /// Flushes output that a full send buffer held back; when bytes are waiting and a data callback
    /// is set, calls it; when nothing is waiting and the peer has closed, closes the socket (its
    /// close callback runs).
    void Execute() override;

    /// Forgets the socket (called by the socket's destructor).
    void DetachSocket() { m_socket = nullptr; }

private:
    Socket* m_socket;
};
