/*
 * Connects the game client to the game server over datagram channel kChannelId and sends commands
 * packed into datagrams. A periodic task polls for incoming messages. Each Execute flashes the
 * window when asked and checks the connection, tearing down to a restart box if it is lost. Unless
 * held, it dispatches at most one datagram, routing its command to the battle queue, the table's
 * handler or a warning. Handlers come from the server message table and can be replaced through
 * SetHandler; a send hook, when set, takes every Send.
 */
#include "game/client/GameClient.h"

#include "engine/core/Core.h"
#include "engine/core/Datagram.h"
#include "engine/core/DatagramChannel.h"
#include "engine/core/DatagramManager.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/SocketClient.h"
#include "engine/core/Task.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/client/BattleLink.h"
#include "game/client/Command.h"
#include "game/client/ErrorMessage.h"
#include "game/client/MessageIds.h"
#include "game/client/MessageTable.h"
#include "game/client/RequestSenders.h"
#include "game/client/ServerTimeSync.h"
#include "game/model/world/OnlinePlayerList.h"
#include "game/model/world/ServerTimeRecord.h"
#include "platform/hge/hge.h"

#include <cstdio>

namespace {

/// The client's periodic task: runs GameClient::Execute.
class GameClientTask : public Task
{
public:
    GameClientTask() : Task("GameClient") {}
    void Execute() override { GameClient::Instance().Execute(); }
};

[[nodiscard]] int64_t SystemTime()
{
    return static_cast<int64_t>(Core::Instance().GetSystemTimer()->GetTime());
}

} // namespace

GameClient::GameClient() : m_authorizationInfo(MakeIntrusive<AuthorizationInfo>())
{
    // Table entries without a handler stay out of the map, so Route reports their ids as Unknown.
    for (const ServerMessageEntry& entry : GetServerMessageTable())
        if (entry.handler)
            m_handlers[entry.id] = entry.handler;
    // The model (player display names) reads the record through this source, since it cannot see
    // the client.
    SetServerTimeSource([this]() -> std::optional<ServerTimeRecord> {
        if (!m_serverTimeSync)
            return std::nullopt;
        return ServerTimeRecord{m_serverTimeSync->GetServerTime(), m_serverTimeSync->GetLocalTime()};
    });
}

GameClient::~GameClient()
{
    SetServerTimeSource({});
    if (m_task)
        m_task->Kill();
    m_task = nullptr;
    m_socket = nullptr;
    m_authorizationInfo = nullptr;
    m_userName.clear();
    m_serverTimeSync = nullptr;
}

bool GameClient::Connect(const std::string& host, uint16_t port)
{
    GUIComponent::SetMouseOverSound("/sound/mouseover.ogg");
    GUIComponent::SetMouseOutSound("");
    GUIComponent::SetClickSound("/sound/mouseclick.ogg");

    // Any previous connection is logged out and dropped first, so at most one socket is held.
    Disconnect();
    IntrusivePtr<SocketClient> socket = MakeIntrusive<SocketClient>(host, port, true);
    socket->SetFlushThreshold(kFlushThreshold);
    if (socket->IsClosed())
        return false;

    const IntrusivePtr<DatagramChannel> channel = DatagramManager::Instance().AddChannel(socket, kChannelId, kChannelTag);
    if (!channel)
    {
        *GetLog() << LogLevel::Error << "Cannot open the game server's channel: " << host << ":"
                  << static_cast<uint32_t>(port) << LogEnd();
        socket->Close(true);
        return false;
    }
    channel->SetReceiveTimeout(kReceiveTimeoutMs);
    m_socket = socket;

    // Disconnect above always leaves m_task null, so a task is added on every connect. If the task
    // manager refuses it, Connect still returns true, but Execute does not run.
    if (!m_task)
    {
        IntrusivePtr<Task> task = MakeIntrusive<GameClientTask>();
        if (Core::Instance().GetTaskManager()->AddTask(task, kTaskPeriodMs))
            m_task = task;
    }
    return true;
}

bool GameClient::EnterGameServer()
{
    if (m_authorizationInfo->m_servers.empty())
    {
        *GetLog() << LogLevel::Error << "Unknown GameServer ip" << LogEnd();
        return false;
    }
    const GameServerAddress address = m_authorizationInfo->m_servers.front();
    *GetLog() << LogLevel::Hint << "Connecting to GameServer: " << address.host << ":"
              << static_cast<uint32_t>(address.port) << LogEnd();
    if (!Connect(address.host, address.port))
    {
        *GetLog() << LogLevel::Error << "Cannot connect to GameServer: " << address.host << ":"
                  << static_cast<uint32_t>(address.port) << LogEnd();
        // As for the authorization server: the player who started the client learns why it ends.
        std::fprintf(stderr, "core: the game server could not be reached at %s:%u\n", address.host.c_str(),
                     static_cast<unsigned>(address.port));
        return false;
    }

    *GetLog() << LogLevel::Hint << "Entering to GameServer..." << LogEnd();
    IntrusivePtr<Command> command = MakeIntrusive<Command>(MessageId::kEnterGameServer);
    IntrusivePtr<MemoryFile> body = MakeIntrusive<MemoryFile>();
    uint8_t ticket[ComplexObjectID::kByteSize] = {};
    m_authorizationInfo->m_ticket.ToBytes(ticket);
    body->Write(ticket, static_cast<int32_t>(sizeof ticket));
    command->SetBody(body);
    return Send(command);
}

bool GameClient::Send(const IntrusivePtr<Command>& command)
{
    // With a send hook set, the socket is not touched: a null command fails, and any other goes to
    // the hook, connected or not.
    if (m_sendHook)
        return command && m_sendHook(command);
    if (!IsConnected())
    {
        *GetLog() << LogLevel::Warning << "Cannot send data: game is not connected to server" << LogEnd();
        return false;
    }
    if (!command)
        return false;
    IntrusivePtr<Datagram> datagram = MakeIntrusive<Datagram>(Command::Pack(*command));
    // The outgoing count adds the packed size, which is 2 id bytes plus the body: a 16-byte body
    // counts 18.
    m_outgoingDataSize += static_cast<uint32_t>(datagram->GetPayload()->GetSize());
    return DatagramManager::Instance().SetDatagram(kChannelId, datagram, kSendFlags);
}

void GameClient::Disconnect()
{
    // The task is removed first. m_entered, the socket and the task are cleared even when no
    // connection was open.
    if (m_task)
        Core::Instance().GetTaskManager()->RemoveTask(m_task);
    if (IsConnected())
    {
        (void)SendLogout();
        m_socket->Flush();
        // Channel 1's disconnect closes the socket after its pending output has left.
        if (!DatagramManager::Instance().Disconnect(kChannelId))
            m_socket->Close(false);
    }
    m_entered = false;
    m_socket = nullptr;
    m_task = nullptr;
}

bool GameClient::IsConnected() const
{
    return m_socket && !m_socket->IsClosed();
}

void GameClient::SetFlashing(bool on)
{
    // Setting the current state again does nothing, so a flash already running keeps its timing.
    if (on == IsFlashing())
        return;
    // Execute treats 0 as off. With 1, the first Execute whose time exceeds 1 + kFlashIntervalMs
    // flashes and stores its own time.
    m_lastFlashTime = on ? 1 : 0;
}

void GameClient::SetOnlinePlayers(IntrusivePtr<OnlinePlayerList> players)
{
    m_onlinePlayers = std::move(players);
}

void GameClient::SetServerTimeSync(IntrusivePtr<ServerTimeSync> sync)
{
    m_serverTimeSync = std::move(sync);
}

bool GameClient::CheckConnection()
{
    // While a screen named PopupScreen stands, a lost connection is not handled; the reset and the
    // error box wait until that screen is gone.
    if (IsConnected() || ScreenManager::Instance().FindScreen("PopupScreen"))
        return true;
    // A lost connection resets the battle link and calls the battle-reset hook. It then clears
    // every screen and shows a restart box, and Execute skips this round.
    BattleLink::Instance().ResetBattle();
    if (m_battleReset)
        m_battleReset();
    ScreenManager::Instance().RemoveAllScreens();
    ShowErrorMessage("Connection failed", true, true);
    return false;
}

void GameClient::Execute()
{
    const int64_t now = SystemTime();
    // The window flashes at most once per kFlashIntervalMs. With an interval of 1000 and the last
    // flash at 5000, times 5500 and 6000 do nothing, and 6001 flashes.
    if (m_lastFlashTime != 0 && now > m_lastFlashTime + kFlashIntervalMs)
    {
        if (Application::HasInstance() && Application::Instance().GetHge())
            Application::Instance().GetHge()->System_FlashWindow();
        m_lastFlashTime = now;
    }

    if (!CheckConnection())
        return;

    // While held after a game-finished message, incoming datagrams stay in the channel. At most
    // one datagram is dispatched per Execute.
    if (!m_hold)
    {
        // The dispatch may disconnect and even replace the socket: keep the datagram alive here.
        if (const IntrusivePtr<Datagram> datagram = DatagramManager::Instance().PopDatagram(kChannelId))
        {
            m_incomingDataSize += static_cast<uint32_t>(datagram->GetPayload()->GetSize());
            // Payloads under 2 bytes are counted but dropped.
            if (const IntrusivePtr<Command> command = Command::Unpack(datagram->GetPayload()))
                ProcessCommand(command);
        }
    }

    DatagramManager::Instance().GetDatagram();
    if (m_battleUpdate)
        m_battleUpdate();
    if (m_socket)
        m_socket->Flush();
}

GameClient::ERoute GameClient::Route(int16_t id) const
{
    // Battle ids from kFirstBattle to kLastBattle go to the battle queue only while the battle
    // link is active. Otherwise they are routed like any other id.
    if (BattleLink::Instance().IsActive() && id >= MessageId::kFirstBattle && id <= MessageId::kLastBattle)
        return ERoute::BattleQueue;
    const auto handler = m_handlers.find(id);
    if (handler == m_handlers.end())
        return ERoute::Unknown;
    const ServerMessageEntry* entry = FindServerMessage(id);
    // The route is Ignored only when the table marks the id Ignored and its handler has not been
    // replaced through SetHandler. A replaced handler makes the id Lobby again.
    return entry && entry->path == EMessagePath::Ignored && entry->handler == handler->second ? ERoute::Ignored
                                                                                                 : ERoute::Lobby;
}

bool GameClient::ProcessCommand(const IntrusivePtr<Command>& command)
{
    *GetLog() << LogLevel::Hint << "----- Command: " << command->GetId() << ", size: " << command->GetBodySize()
              << LogEnd();
    switch (Route(command->GetId()))
    {
    case ERoute::BattleQueue:
        // Nothing else is dispatched until the player has closed the finish screen.
        if (command->GetId() == MessageId::kGameFinished)
            m_hold = true;
        BattleLink::Instance().QueueCommand(command);
        return true;
    case ERoute::Unknown:
        *GetLog() << LogLevel::Warning << "Client: unknown command: " << command->GetId() << LogEnd();
        return false;
    case ERoute::Ignored:
    case ERoute::Lobby:
        break;
    }
    // Ignored and Lobby both run the map's handler, and this method returns its result. The find
    // cannot miss, since Route returns Unknown for ids that have no handler.
    return m_handlers.find(command->GetId())->second(command);
}

void GameClient::SetHandler(int16_t id, Handler handler)
{
    if (handler)
        m_handlers[id] = handler;
    else
        m_handlers.erase(id);
}
