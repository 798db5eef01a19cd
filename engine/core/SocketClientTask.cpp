#include "engine/core/SocketClientTask.h"

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Socket.h"

SocketClientTask::SocketClientTask(Socket& socket)
    : Task("SocketClient. Port: " + std::to_string(socket.GetPort())), m_socket(&socket)
{
}

SocketClientTask::~SocketClientTask()
{
    m_socket = nullptr;
}

void SocketClientTask::Execute()
{
    if (!m_socket || m_socket->IsClosed())
        return;
    // The callbacks may drop every other reference to the socket.
    const IntrusivePtr<Socket> socket(m_socket);
    // Output that a full send buffer held back goes out without waiting for the owner's next send.
    if (socket->HasUnsentRest() && !socket->Flush())
        return;
    const Socket::Callback onData = socket->GetDataCallback();
    if (onData && socket->GetAvailable() > 0)
    {
        onData(socket);
        return;
    }
    // A readable socket with nothing to read: the peer's orderly close (or a failure) shows here.
    socket->CheckPeerClosed();
}
