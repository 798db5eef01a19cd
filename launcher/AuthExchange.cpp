#include "launcher/AuthExchange.h"

#include <utility>

namespace launcher {

AuthExchange::AuthExchange(StatusSink status, PumpHook pump) : m_status(std::move(status)), m_pump(std::move(pump))
{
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
    if (!m_socket.Connect(host, port, platform::net::ConnectMode::NonBlocking))
    {
        Fail(status::kCannotConnect);
        return;
    }
    m_state = EState::Connecting;
}

void AuthExchange::Poll(int timeoutMs)
{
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
}

void AuthExchange::OnConnected()
{
    SetStatus("Sending data to " + m_socket.Host() + "...");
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
    ReceivedMessage message;
    switch (m_collector.Feed(bytes, message))
    {
    case ReplyCollector::EResult::NeedMore:
        break;
    case ReplyCollector::EResult::Broken:
        Fail(status::kTransmissionError);
        break;
    case ReplyCollector::EResult::Complete:
        SetStatus(status::kDataReceived);
        Analyse(message);
        break;
    }
}

void AuthExchange::Analyse(const ReceivedMessage& message)
{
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
        m_offersResend = true;
        Fail(status::kAccountDisabled);
        return;
    default:
        m_socket.Close();
        m_state = EState::Finished;
        return;
    }
}

void AuthExchange::Fail(const std::string& text)
{
    m_socket.Close();
    m_state = EState::Refused;
    SetStatus(text);
}

void AuthExchange::Reset()
{
    m_socket.Close();
    m_state = EState::Idle;
    m_failed = 1;
    m_offersResend = false;
    m_answer = LoginAnswer{};
    m_collector.Reset();
}

void AuthExchange::Stop()
{
    m_socket.Close();
    if (IsRunning())
        m_state = EState::Idle;
}

} // namespace launcher
