#pragma once

#include "launcher/AuthProtocol.h"
#include "platform/net/TcpSocket.h"

#include <cstdint>
#include <functional>
#include <string>

namespace launcher {

/// Status texts of the authorization progress window.
namespace status {
inline constexpr const char* kCannotConnect = "Error: cannot connect to authorization server";
inline constexpr const char* kCannotSend = "Error: cannot send data to authorization server";
inline constexpr const char* kDataSent = "Data sent. Waiting for response...";
inline constexpr const char* kDataReceived = "Data received. Analysing...";
inline constexpr const char* kComplete = "Complete.";
inline constexpr const char* kInvalidPassword = "Error: invalid password";
inline constexpr const char* kInvalidAccount = "Error: invalid account name";
inline constexpr const char* kNoGameServer = "Error: cannot select suitable GameServer";
inline constexpr const char* kAccountDisabled = "Error: account disabled.\rYou have to confirm your e-mail box";
/// Followed by the answer's result code.
inline constexpr const char* kUnknownResult = "Error: login failed, result code ";
inline constexpr const char* kTransmissionError =
    "Transmission error occured. \rServer is possibly under maintenance, please try again later.";
} // namespace status

/// One login at the authorization server, driven by the window's loop through Poll: connect, send
/// the login message, gather the answer and read it. Reports every step as a status text. A login
/// that has no usable answer 30 s after its start fails as a broken connection does.
class AuthExchange
{
public:
    static constexpr double kAnswerTimeoutSeconds = 30.0;

    enum class EState
    {
        Idle,
        Connecting,
        Waiting,
        Succeeded,  ///< result 0 read; Failed() tells whether the ticket may be used
        Refused     ///< an error or unknown result, or a broken connection; the status says which
    };

    using StatusSink = std::function<void(const std::string&)>;
    /// Called between the "Sending data" status and the send, so that a window can draw the text.
    using PumpHook = std::function<void()>;

    explicit AuthExchange(StatusSink status, PumpHook pump = {});

    /// Replaces the clock that times the wait for the answer (seconds; tests step it by hand).
    void SetClock(std::function<double()> clock);

    /// Starts over: forgets any earlier answer and connects to host:port.
    void Start(const std::string& host, std::uint16_t port, const std::string& login, const std::string& password);

    /// Advances the exchange; waits at most `timeoutMs` for the socket.
    void Poll(int timeoutMs);

    /// Closes the connection and forgets the last answer (the failed flag is 1 again).
    void Reset();

    /// Closes the connection (the window was hidden or cancelled).
    void Stop();

    [[nodiscard]] EState State() const { return m_state; }
    [[nodiscard]] bool IsRunning() const { return m_state == EState::Connecting || m_state == EState::Waiting; }
    /// The failed flag: 1 unless a result 0 with a valid ticket was read.
    [[nodiscard]] std::uint8_t FailedFlag() const { return m_failed; }
    [[nodiscard]] const LoginAnswer& Answer() const { return m_answer; }
    /// True when the answer asks to confirm the e-mail address (result 12): offer the resend page.
    [[nodiscard]] bool OffersResend() const { return m_offersResend; }

private:
    void SetStatus(const std::string& text);
    void OnConnected();
    void OnReadable();
    void Analyse(const ReceivedMessage& message);
    void Fail(const std::string& text);

    std::function<double()> m_clock;
    double m_startTime = 0.0;
    StatusSink m_status;
    PumpHook m_pump;
    platform::net::TcpSocket m_socket;
    ReplyCollector m_collector;
    EState m_state = EState::Idle;
    std::string m_login;
    std::string m_password;
    std::uint8_t m_failed = 1;
    bool m_offersResend = false;
    LoginAnswer m_answer;
};

} // namespace launcher
