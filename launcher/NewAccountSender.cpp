/*
 * Sends a new account to the authorization server over a nonblocking TCP connection and reads the
 * decimal date fields typed on the form. The connection is polled in short steps, with the
 * caller's pump run between polls so the window stays live.
 */
#include "launcher/NewAccountSender.h"

#include "platform/net/TcpSocket.h"

namespace launcher {

ENewAccountResult SendNewAccount(const AuthServerAddress& address, const NewAccountData& data,
                                 const std::function<bool()>& pump)
{
    // Long enough for a slow network, short enough that a dead server does not hang the form.
    constexpr int kPollMs = 50;
    // At most 400 polls of up to 50 ms each: about 20 seconds if every poll waits its full time,
    // plus the time the pump takes.
    constexpr int kMaximumPolls = 400;
    platform::net::TcpSocket socket;
    if (!socket.Connect(address.host, address.port, platform::net::ConnectMode::NonBlocking))
        return ENewAccountResult::CannotConnect;
    for (int i = 0; i < kMaximumPolls; ++i)
    {
        const platform::net::TcpSocket::EEvent event = socket.Poll(kPollMs);
        if (event == platform::net::TcpSocket::EEvent::Connected)
        {
            const bool sent = socket.Send(FrameMessage(kNewAccountMessageId, BuildNewAccountBody(data)));
            socket.Close();
            return sent ? ENewAccountResult::Sent : ENewAccountResult::CannotSend;
        }
        // An empty pump is never called; a pump returning false ends the wait, which is reported
        // like a failed connection.
        if (event == platform::net::TcpSocket::EEvent::Error || (pump && !pump()))
            break;
    }
    return ENewAccountResult::CannotConnect;
}

bool ParseDecimalField(const std::string& text, std::uint16_t& value)
{
    std::size_t first = text.find_first_not_of(' ');
    // Only spaces are trimmed, so a tab or any other non-digit, even inside the number, fails the
    // digit check below.
    std::size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos)
        return false;
    unsigned long number = 0;
    for (std::size_t i = first; i <= last; ++i)
    {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<unsigned long>(c - '0');
        // Checked after each digit, so a long string stops before it can overflow: "65536" fails
        // at its last digit, while "0065535" passes.
        if (number > 65535)
            return false;
    }
    value = static_cast<std::uint16_t>(number);
    return true;
}

} // namespace launcher
