#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace launcher {

/// The launcher's own minimal framing of the datagram header: kind 0x12, no flags, the length of
/// message id + body, a zero checksum, then the u16 message id. All numbers little-endian.
constexpr std::uint8_t kFrameKind = 0x12;
constexpr std::size_t kFrameHeaderSize = 10;
/// Longest payload a peer may announce (the datagram layer's limit).
constexpr std::uint32_t kMaximumFrameLength = 20000;

constexpr std::uint16_t kNewAccountMessageId = 1;
constexpr std::uint16_t kLoginMessageId = 7;

/// Results of the login answer.
constexpr std::uint8_t kLoginOk = 0;
constexpr std::uint8_t kLoginInvalidPassword = 10;
constexpr std::uint8_t kLoginInvalidAccount = 11;
constexpr std::uint8_t kLoginAccountDisabled = 12;
constexpr std::uint8_t kLoginNoGameServer = 13;

/// Lengths the login panel allows: the start button needs a login of 1 to 14 characters and a
/// password of at least 6.
constexpr std::size_t kMaximumLoginLength = 14;
constexpr std::size_t kMaximumPasswordLength = 50;
constexpr std::size_t kMinimumPasswordLength = 6;

/// True when the typed login and password may be sent (the "ENTER GAME" button is enabled).
[[nodiscard]] inline bool IsLoginComplete(const std::string& login, const std::string& password)
{
    return !login.empty() && login.size() <= kMaximumLoginLength && password.size() >= kMinimumPasswordLength;
}

/// Writes the values of a message body in the wire's byte order.
class BodyWriter
{
public:
    void U8(std::uint8_t value) { m_bytes.push_back(value); }
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    /// u16 length, then the bytes (no terminator).
    void String(const std::string& text);
    [[nodiscard]] const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

/// Reads a message body; every read checks the bytes left (false once the body ran out).
class BodyReader
{
public:
    explicit BodyReader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    [[nodiscard]] bool U8(std::uint8_t& value);
    [[nodiscard]] bool U16(std::uint16_t& value);
    [[nodiscard]] bool Bytes(std::uint8_t* out, std::size_t count);
    [[nodiscard]] bool String(std::string& text);
    [[nodiscard]] std::size_t Left() const { return m_bytes.size() - m_position; }

private:
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_position = 0;
};

/// The 10-byte header followed by the body, ready to send.
[[nodiscard]] std::vector<std::uint8_t> FrameMessage(std::uint16_t messageId, const std::vector<std::uint8_t>& body);

/// Login message (id 7) body: string login, string password, byte 1.
[[nodiscard]] std::vector<std::uint8_t> BuildLoginBody(const std::string& login, const std::string& password);

/// What the new-account form sends.
struct NewAccountData
{
    std::string nick;
    std::string password;
    std::string email;
    bool male = true;
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
};

/// New-account message (id 1) body: nick, password, e-mail, byte male, u16 year, month, day.
[[nodiscard]] std::vector<std::uint8_t> BuildNewAccountBody(const NewAccountData& data);

/// One message received from the server: its id and its body.
struct ReceivedMessage
{
    std::uint16_t id = 0;
    std::vector<std::uint8_t> body;
};

/// Gathers the bytes of the server's answer until one whole message is there. A header whose kind
/// is not 0x12 is dropped and the next header is awaited; a header announcing a length below 2 or
/// above the limit breaks the stream.
class ReplyCollector
{
public:
    enum class EResult
    {
        NeedMore,
        Complete,
        Broken
    };

    /// Adds received bytes; on Complete, `message` holds the answer.
    [[nodiscard]] EResult Feed(const std::vector<std::uint8_t>& bytes, ReceivedMessage& message);
    void Reset();

private:
    std::vector<std::uint8_t> m_pending;
};

/// The login answer as the launcher reads it.
struct LoginAnswer
{
    std::uint8_t result = 0;
    /// Result 0: the status byte of the ticket block (0 = ticket valid), the ticket, the first game server.
    std::uint8_t ticketStatus = 1;
    std::array<std::uint8_t, 16> ticket{};
    /// How many game servers the answer names; host and port are the first one's when above 0.
    std::int16_t serverCount = 0;
    std::string host;
    std::uint16_t port = 0;
    /// Result 12: the date the resend-activation page needs.
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
};

/// Reads the body of a login answer: of a result 0 the ticket block and the first game server, when
/// the answer names one (serverCount above 0). False when the body is too short for its result or
/// names a host longer than 255 bytes (it would not fit the launcher's host field).
[[nodiscard]] bool ParseLoginAnswer(const std::vector<std::uint8_t>& body, LoginAnswer& answer);

/// The ticket in its 36-character text form: upper-case hexadecimal, four dashes, no braces; the
/// first three groups are stored little-endian.
[[nodiscard]] std::string TicketText(const std::array<std::uint8_t, 16>& ticket);

} // namespace launcher
