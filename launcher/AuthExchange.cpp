/*
 * Runs one login as a small state machine. Start connects without blocking; Poll turns socket
 * events into OnConnected (send the login message), OnReadable (feed bytes to the collector) or
 * failure; Analyse turns the login answer into Succeeded or Refused. Every step is reported
 * through the status sink. Fail closes the socket, after which Poll does nothing. The 30 s answer
 * limit counts from Start, and Start resets first, so no earlier answer, failed flag or resend
 * offer carries into a new login.
 */
#include "launcher/AuthExchange.h"

#include <chrono>
#include <utility>

namespace launcher {

namespace {

// A steady clock, so changes to the wall clock cannot shorten or stretch the wait; only
// differences are used.
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

AuthExchange::AuthExchange(StatusSink status, PumpHook pump)
    : m_clock(&SteadySeconds), m_status(std::move(status)), m_pump(std::move(pump))
{
}

void AuthExchange::SetClock(std::function<double()> clock)
{
    m_clock = std::move(clock);
}

void AuthExchange::SetStatus(const std::string& text)
{
    if (m_status)
        m_status(text);
}

void AuthExchange::Start(const std::string& host, std::uint16_t port, const std::string& login,
                         const std::string& password)
{
    Reset();
    m_login = login;
    m_password = password;
    SetStatus("Connecting to authorization server\n\r" + host + ":" + std::to_string(port) + "...");
    // The timer starts before the connect, so a slow connection counts toward the 30 s.
    m_startTime = m_clock();
    // When even the non-blocking connect cannot begin, the exchange is Refused at once and never
    // polls.
    if (!m_socket.Connect(host, port, platform::net::ConnectMode::NonBlocking))
    {
        Fail(status::kCannotConnect);
        return;
    }
    m_state = EState::Connecting;
}

void AuthExchange::Poll(int timeoutMs)
{
    // After Succeeded, Refused or Idle, the socket is no longer polled.
    if (!IsRunning())
        return;
    switch (m_socket.Poll(timeoutMs))
    {
    case platform::net::TcpSocket::EEvent::None:
        break;
    case platform::net::TcpSocket::EEvent::Connected:
        OnConnected();
        break;
    case platform::net::TcpSocket::EEvent::Readable:
        OnReadable();
        break;
    case platform::net::TcpSocket::EEvent::Closed:
    case platform::net::TcpSocket::EEvent::Error:
        // A refused connection is a socket error too, as is a server that hangs up before answering.
        Fail(status::kTransmissionError);
        break;
    }
    // A server that keeps the connection open without a usable answer fails like a broken one.
    if (IsRunning() && m_clock() - m_startTime >= kAnswerTimeoutSeconds)
        Fail(status::kTransmissionError);
}

void AuthExchange::OnConnected()
{
    SetStatus("Sending data to " + m_socket.Host() + "...");
    // The hook runs before the send so that the window can draw the "Sending data" text first.
    if (m_pump)
        m_pump();
    if (!m_socket.Send(FrameMessage(kLoginMessageId, BuildLoginBody(m_login, m_password))))
    {
        Fail(status::kCannotSend);
        return;
    }
    m_state = EState::Waiting;
    SetStatus(status::kDataSent);
}

void AuthExchange::OnReadable()
{
    std::vector<std::uint8_t> bytes;
    m_socket.Receive(bytes);
    // One read may hold several messages: each is analysed until one ends the exchange.
    while (IsRunning())
    {
        ReceivedMessage message;
        switch (m_collector.Feed(bytes, message))
        {
        case ReplyCollector::EResult::NeedMore:
            return;
        case ReplyCollector::EResult::Broken:
            Fail(status::kTransmissionError);
            return;
        case ReplyCollector::EResult::Complete:
            SetStatus(status::kDataReceived);
            Analyse(message);
            break;
        }
        // The fresh bytes were handed over in the first round; later rounds pass an empty buffer
        // so that the same bytes are never fed twice.
        bytes.clear();
    }
}

void AuthExchange::Analyse(const ReceivedMessage& message)
{
    // A message with another id is ignored; the exchange keeps waiting until the answer limit.
    if (message.id != kLoginMessageId)
        return;
    SetStatus(status::kComplete);
    if (!ParseLoginAnswer(message.body, m_answer))
    {
        Fail(status::kTransmissionError);
        return;
    }
    switch (m_answer.result)
    {
    case kLoginOk:
        // A ticket without a game server to use it at is of no use.
        if (m_answer.serverCount < 1)
        {
            Fail(status::kNoGameServer);
            return;
        }
        // The flag comes from the answer's ticket status, so a Succeeded exchange may still carry
        // a flag that forbids using the ticket.
        m_failed = m_answer.ticketStatus;
        m_socket.Close();
        m_state = EState::Succeeded;
        return;
    case kLoginInvalidPassword:
        Fail(status::kInvalidPassword);
        return;
    case kLoginInvalidAccount:
        Fail(status::kInvalidAccount);
        return;
    case kLoginNoGameServer:
        Fail(status::kNoGameServer);
        return;
    case kLoginAccountDisabled:
        // Set before Fail; only Reset clears it, so it stays readable after the Refused state.
        m_offersResend = true;
        Fail(status::kAccountDisabled);
        return;
    default:
        // An answer the launcher does not know is no success: say so, with its code.
        Fail(status::kUnknownResult + std::to_string(m_answer.result));
        return;
    }
}

void AuthExchange::Fail(const std::string& text)
{
    m_socket.Close();
    m_state = EState::Refused;
    // The status comes last, so the text left on screen is the failure's.
    SetStatus(text);
}

void AuthExchange::Reset()
{
    m_socket.Close();
    m_state = EState::Idle;
    // 1 means failed until a result 0 sets the ticket's own status.
    m_failed = 1;
    m_offersResend = false;
    m_answer = LoginAnswer{};
    m_collector.Reset();
}

void AuthExchange::Stop()
{
    m_socket.Close();
    // Only a running exchange goes back to Idle; a Succeeded or Refused result stays readable.
    if (IsRunning())
        m_state = EState::Idle;
}

} // namespace launcher
