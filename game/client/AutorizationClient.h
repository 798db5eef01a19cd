#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"

#include <cstdint>
#include <string>

class Command;
class SocketClient;
class Task;

/// The client's own login at the authorization server (start mode "-a"): datagram channel 2, the
/// login message 7 and its answer, which fills the game client's authorization record. One answer
/// ends the exchange. The task "AutorizationClient" polls the channel every 1000 ms.
class AutorizationClient : public Singleton<AutorizationClient>
{
public:
    static constexpr uint64_t kChannelId = 2;
    /// The tag the datagram manager's channel of the authorization server carries.
    static constexpr uint32_t kChannelTag = 2;
    static constexpr uint64_t kTaskPeriodMs = 1000;
    /// The exit code of a refused login.
    static constexpr int32_t kExitLoginRefused = 2;

    /// Connects when there is no live socket. On failure logs "Cannot connect to
    /// AutorizationServer. Host: " host:port, asks the core to shut down and returns false.
    [[nodiscard]] bool Connect();
    /// Removes the task; while connected flushes and closes the socket and drops channel 2.
    void Disconnect();
    /// Sends one message on channel 2 (flags 7), connecting first when needed.
    bool Send(const IntrusivePtr<Command>& command);
    /// Stores the user name as the user configuration's last user name, then sends the login
    /// (string name, string password, byte 1). The password is never logged.
    [[nodiscard]] bool Login(const std::string& userName, const std::string& password);
    /// The task's step: takes at most one datagram of channel 2 and processes it.
    void Execute();
    /// The answer: success fills the game client's authorization record and logs that a ticket
    /// arrived (not the ticket itself, which grants entry to the game); a refusal logs and prints
    /// "Authorization failed. ErrCode: " with the code and shuts the client down with
    /// kExitLoginRefused. False for any other message id (a warning).
    bool ProcessCommand(const IntrusivePtr<Command>& command);

    void SetHost(const std::string& host) { m_host = host; }
    void SetPort(uint16_t port) { m_port = port; }
    [[nodiscard]] const std::string& GetHost() const { return m_host; }
    [[nodiscard]] uint16_t GetPort() const { return m_port; }

private:
    friend Singleton<AutorizationClient>;
    AutorizationClient();
    ~AutorizationClient();

    [[nodiscard]] bool IsConnected() const;

    std::string m_host = "127.0.0.1";
    uint16_t m_port = 12101;
    IntrusivePtr<SocketClient> m_socket;
    IntrusivePtr<Task> m_task;
};
