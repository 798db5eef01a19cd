/*
 * Runs the one-shot login exchange with the authorization server. Login records the user name and
 * sends the login message through Send, which connects on demand. Connect opens the socket,
 * registers it as a datagram manager channel and adds the polling task once. That task calls
 * Execute, which pops at most one datagram per run for ProcessCommand. ProcessCommand disconnects
 * first, then either shuts the core down on a refused or short answer or copies the parsed answer
 * into the game client's authorization record.
 */
#include "game/client/AutorizationClient.h"

#include "engine/core/Core.h"
#include "engine/core/Datagram.h"
#include "engine/core/DatagramChannel.h"
#include "engine/core/DatagramManager.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/SocketClient.h"
#include "engine/core/Task.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/MessageIds.h"
#include "game/client/UserConfig.h"

#include <cstdio>

namespace {

/// The client's periodic task: runs AutorizationClient::Execute.
class AutorizationClientTask : public Task
{
public:
    AutorizationClientTask() : Task("AutorizationClient") {}
    void Execute() override { AutorizationClient::Instance().Execute(); }
};

constexpr uint8_t kSendFlags = 7;
constexpr uint8_t kClientFlag = 1;

} // namespace

AutorizationClient::AutorizationClient() = default;

AutorizationClient::~AutorizationClient()
{
    if (m_task)
        m_task->Kill();
}

bool AutorizationClient::IsConnected() const
{
    // A socket closed by Disconnect counts as not connected, so the next Connect or Send builds a
    // new one.
    return m_socket && !m_socket->IsClosed();
}

bool AutorizationClient::Connect()
{
    if (IsConnected())
        return true;
    IntrusivePtr<SocketClient> socket = MakeIntrusive<SocketClient>(m_host, m_port, true);
    // A socket already closed after construction and a channel the datagram manager refuses are
    // both treated as an unreachable server.
    if (socket->IsClosed() || !DatagramManager::Instance().AddChannel(socket, kChannelId, kChannelTag))
    {
        socket = nullptr;
        m_socket = nullptr;
        *GetLog() << LogLevel::Error << "Cannot connect to AutorizationServer. Host: " << m_host << ":"
                  << static_cast<uint32_t>(m_port) << LogEnd();
        // As the refused login does: the player who started the client with "-a" learns why it ends.
        std::fprintf(stderr, "core: the authorization server could not be reached at %s:%u\n", m_host.c_str(),
                     static_cast<unsigned>(m_port));
        // Exit code 0 here, unlike kExitLoginRefused for a refused answer.
        Core::Instance().Shutdown(0);
        return false;
    }
    m_socket = socket;
    // If AddTask fails, m_task stays null and nothing polls the channel until a later Connect adds
    // the task.
    if (!m_task)
    {
        IntrusivePtr<Task> task = MakeIntrusive<AutorizationClientTask>();
        if (Core::Instance().GetTaskManager()->AddTask(task, kTaskPeriodMs))
            m_task = task;
    }
    return true;
}

void AutorizationClient::Disconnect()
{
    if (m_task)
        Core::Instance().GetTaskManager()->RemoveTask(m_task);
    if (IsConnected())
    {
        m_socket->Flush();
        // When the datagram manager cannot drop the channel, the socket is closed directly
        // instead.
        if (!DatagramManager::Instance().Disconnect(kChannelId))
            m_socket->Close(false);
    }
    // Cleared so the next Connect adds a fresh task.
    m_task = nullptr;
}

bool AutorizationClient::Send(const IntrusivePtr<Command>& command)
{
    // The connection is made before the command is checked, so even a null command connects.
    if (!IsConnected() && !Connect())
        return false;
    if (!command)
        return false;
    IntrusivePtr<Datagram> datagram = MakeIntrusive<Datagram>(Command::Pack(*command));
    return DatagramManager::Instance().SetDatagram(kChannelId, datagram, kSendFlags);
}

bool AutorizationClient::Login(const std::string& userName, const std::string& password)
{
    // Stored before sending, so the name stays even when the connection fails and the client shuts
    // down.
    UserConfig::Instance().GetData().lastusername = userName;
    IntrusivePtr<Command> command = MakeIntrusive<Command>(MessageId::kLogin);
    IntrusivePtr<MemoryFile> body = MakeIntrusive<MemoryFile>();
    WriteString(*body, userName);
    WriteString(*body, password);
    *body << kClientFlag;
    command->SetBody(body);
    // True only means the message was handed to channel 2; the answer comes later through Execute.
    return Send(command);
}

void AutorizationClient::Execute()
{
    if (!IsConnected())
        return;
    const IntrusivePtr<Datagram> datagram = DatagramManager::Instance().PopDatagram(kChannelId);
    if (!datagram)
        return;
    if (const IntrusivePtr<Command> command = Command::Unpack(datagram->GetPayload()))
        ProcessCommand(command);
}

bool AutorizationClient::ProcessCommand(const IntrusivePtr<Command>& command)
{
    // Disconnecting before looking at the id means any first message, even an unknown one, ends
    // the exchange and stops the polling.
    Disconnect();
    if (command->GetId() != MessageId::kLogin)
    {
        *GetLog() << LogLevel::Warning << "AutorizationClient: unprocessed command: " << command->GetId() << LogEnd();
        return false;
    }
    const IntrusivePtr<MemoryFile>& body = command->GetBody();
    // Starting at 0xFF makes a missing body a refusal, so the body is only read below when it
    // exists.
    uint8_t result = 0xFF;
    if (body)
        *body >> result;
    if (result != 0)
    {
        const std::string text = "Authorization failed. ErrCode: " + std::to_string(result);
        *GetLog() << LogLevel::Error << text << LogEnd();
        // The player started the client by hand with "-a": say why it ends.
        std::fprintf(stderr, "core: %s\n", text.c_str());
        Core::Instance().Shutdown(kExitLoginRefused);
        return false;
    }
    // Read whole into a record of its own first: an answer cut short must not leave half a server
    // list or a ticket without its servers behind.
    AuthorizationInfo answer;
    answer.Read(*body);
    if (body->IsOverrun())
    {
        *GetLog() << LogLevel::Error << "Authorization failed: the answer is cut short" << LogEnd();
        std::fprintf(stderr, "core: Authorization failed: the answer is cut short\n");
        Core::Instance().Shutdown(kExitLoginRefused);
        return false;
    }
    AuthorizationInfo& info = GameClient::Instance().GetAuthorizationInfo();
    info.m_ticket = answer.m_ticket;
    info.m_male = answer.m_male;
    // The local answer is discarded after this, so its server list is moved rather than copied.
    info.m_servers = std::move(answer.m_servers);
    info.m_optionalValue = answer.m_optionalValue;
    *GetLog() << LogLevel::Hint << "Authorization success. Ticket received." << LogEnd();
    return true;
}
