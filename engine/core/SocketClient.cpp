#include "engine/core/SocketClient.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/SocketClientTask.h"
#include "platform/net/TcpSocket.h"

namespace net = platform::net;

namespace {

constexpr uint64_t kPollPeriodMs = 50;

} // namespace

SocketClient::SocketClient(const std::string& host, uint16_t port, bool createTask)
{
    if (IsClosed())
        return; // the socket could not be created (logged)

    uint32_t address = 0;
    if (!net::ResolveIpv4(host, address))
    {
        LogSocketError(net::LastError());
        Close(false);
        return;
    }
    m_peerFamily = net::Ipv4Family();
    m_peerPort = net::HostToNetwork16(port);
    m_peerAddress = address;
    if (!net::Connect(m_handle, address, m_peerPort) || !net::SetNonBlocking(m_handle))
    {
        LogSocketError(net::LastError());
        Close(false);
        return;
    }
    if (createTask)
    {
        auto task = MakeIntrusive<SocketClientTask>(*this);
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
