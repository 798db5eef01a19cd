#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"
#include "game/client/AuthorizationInfo.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class Command;
class OnlinePlayerList;
class ServerTimeSync;
class SocketClient;
class Task;

/// The client's one connection to the game server: the socket of datagram channel 1, the 10 ms task
/// "GameClient" that takes one received message per step and dispatches it, the login result
/// (ticket and game servers), the user name, the server clock, the hold flag that pauses the
/// dispatch while screens change, and the flashing of the taskbar entry.
class GameClient : public Singleton<GameClient>
{
public:
    static constexpr uint64_t kChannelId = 1;
    /// The tag the datagram manager's channel of the game server carries.
    static constexpr uint32_t kChannelTag = 1;
    static constexpr int32_t kFlushThreshold = 4096;
    static constexpr uint64_t kReceiveTimeoutMs = 60000;
    static constexpr uint64_t kTaskPeriodMs = 10;
    /// Checksum, compression when large enough, scrambling.
    static constexpr uint8_t kSendFlags = 7;
    static constexpr int64_t kFlashIntervalMs = 1100;

    /// A message handler: true when the message was applied.
    using Handler = bool (*)(const IntrusivePtr<Command>& command);

    /// Where ProcessCommand sends a message.
    enum class ERoute
    {
        Lobby,       ///< its handler
        Ignored,     ///< accepted, not read
        BattleQueue, ///< the battle game's queue (a battle runs and the id is 200..223)
        Unknown,     ///< "Client: unknown command: " and dropped
    };

    /// Sets the GUI's button sounds, drops any earlier connection and connects to the game server:
    /// channel 1 with a 60 s receive time-out, and the client's task when it has none. False, with
    /// no socket kept, when the connection or the channel cannot be made.
    [[nodiscard]] bool Connect(const std::string& host, uint16_t port);
    /// Connects to the first game server of the authorization record and sends the ticket
    /// (message 17). False when there is no server, the connection fails or the send fails.
    [[nodiscard]] bool EnterGameServer();
    /// Sends one message on channel 1 (flags 7). False, with a warning, when not connected. With a
    /// send hook, the hook takes the message instead and gives the result.
    bool Send(const IntrusivePtr<Command>& command);
    /// Removes the task; while still connected sends the logout message (18), flushes, closes and
    /// drops channel 1. Clears the entered flag. Safe on a client that never connected.
    void Disconnect();
    /// A socket exists and is not closed.
    [[nodiscard]] bool IsConnected() const;

    /// While held, no received message is taken from channel 1; they wait in order.
    void SetHold(bool hold) { m_hold = hold; }
    [[nodiscard]] bool IsHeld() const { return m_hold; }
    /// Starts or stops flashing the taskbar entry every 1100 ms; a repeated start keeps the interval.
    void SetFlashing(bool on);
    [[nodiscard]] bool IsFlashing() const { return m_lastFlashTime > 0; }

    /// The task's step, every 10 ms: flashing, the connection check ("Connection failed" box), one
    /// received message, the datagram manager's periodic check, the battle game's step, the flush.
    void Execute();
    /// Dispatches a received message by id (see Route): its handler's result; a queued battle
    /// message is true (202 also sets the hold until the finish screen is closed); an unknown id
    /// is logged and dropped (false).
    bool ProcessCommand(const IntrusivePtr<Command>& command);
    /// Where a message with `id` goes now: the battle queue while a battle runs for 200..223,
    /// else the handler table.
    [[nodiscard]] ERoute Route(int16_t id) const;
    /// Installs (or with null removes) the handler of a message id.
    void SetHandler(int16_t id, Handler handler);

    [[nodiscard]] AuthorizationInfo& GetAuthorizationInfo() { return *m_authorizationInfo; }
    [[nodiscard]] const std::string& GetUserName() const { return m_userName; }
    void SetUserName(const std::string& name) { m_userName = name; }
    [[nodiscard]] bool IsEntered() const { return m_entered; }
    void SetEntered(bool entered) { m_entered = entered; }
    [[nodiscard]] const IntrusivePtr<ServerTimeSync>& GetServerTimeSync() const { return m_serverTimeSync; }
    void SetServerTimeSync(IntrusivePtr<ServerTimeSync> sync);
    [[nodiscard]] uint32_t GetIncomingDataSize() const { return m_incomingDataSize; }
    [[nodiscard]] uint32_t GetOutgoingDataSize() const { return m_outgoingDataSize; }
    [[nodiscard]] uint64_t GetLastChatSendTime() const { return m_lastChatSendTime; }
    void SetLastChatSendTime(uint64_t ms) { m_lastChatSendTime = ms; }
    [[nodiscard]] const IntrusivePtr<SocketClient>& GetSocket() const { return m_socket; }
    /// The players online in the current location; null until the location was entered.
    [[nodiscard]] const IntrusivePtr<OnlinePlayerList>& GetOnlinePlayers() const { return m_onlinePlayers; }
    void SetOnlinePlayers(IntrusivePtr<OnlinePlayerList> players);

    /// The battle game's part of the client's step: its update (step 5) and its reset when the
    /// connection is lost. Installed by the battle game; nothing runs while they are empty.
    std::function<void()> m_battleUpdate;
    std::function<void()> m_battleReset;
    /// Takes every message Send is given in place of the connection (tests record the requests).
    std::function<bool(const IntrusivePtr<Command>&)> m_sendHook;

private:
    friend Singleton<GameClient>;
    GameClient();
    ~GameClient();

    /// The connection check of Execute; false when the step must end here.
    bool CheckConnection();

    IntrusivePtr<ServerTimeSync> m_serverTimeSync;
    std::string m_userName;
    uint32_t m_incomingDataSize = 0;
    uint32_t m_outgoingDataSize = 0;
    IntrusivePtr<AuthorizationInfo> m_authorizationInfo;
    bool m_entered = false;
    uint64_t m_lastChatSendTime = 0;
    bool m_hold = false;
    int64_t m_lastFlashTime = 0;
    IntrusivePtr<SocketClient> m_socket;
    IntrusivePtr<OnlinePlayerList> m_onlinePlayers;
    IntrusivePtr<Task> m_task;
    std::map<int16_t, Handler> m_handlers;
};
