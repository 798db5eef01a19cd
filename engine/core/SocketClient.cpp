/*
 * Connects a client socket at construction, optionally registers a polling SocketClientTask with
 * the core's task manager, and on destruction detaches and removes that task before the Socket
 * base closes the connection.
 */
#include "engine/core/SocketClient.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/SocketClientTask.h"

namespace {

constexpr uint64_t kPollPeriodMs = 50;

} // namespace

SocketClient::SocketClient(const std::string& host, uint16_t port, bool createTask)
{
    if (IsClosed())
        return; // the socket could not be created (logged)

    if (!m_socket.Connect(host, port, platform::net::ConnectMode::Blocking))
    {
        LogSocketError(m_socket.LastError()); // the socket is closed now
        return;
    }
    if (createTask)
    {
        auto task = MakeIntrusive<SocketClientTask>(*this);
        // The task is kept only when the manager accepted it, so a null m_task means nothing to
        // remove later.
        if (Core::Instance().GetTaskManager()->AddTask(task, kPollPeriodMs))
            m_task = task;
    }
    *GetLog() << LogLevel::Hint << "Client connected to " << host << ":" << static_cast<uint32_t>(port) << LogEnd();
}

SocketClient::~SocketClient()
{
    if (m_task)
    {
        m_task->DetachSocket();
        if (m_task->IsAlive() && Core::HasInstance())
            Core::Instance().GetTaskManager()->RemoveTask(m_task);
        m_task.Reset();
    }
}
