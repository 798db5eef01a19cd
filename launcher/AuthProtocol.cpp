/*
 * Encodes and decodes the launcher's authorization messages. BodyWriter and BodyReader handle
 * little-endian numbers and strings prefixed by a u16 length, FrameMessage puts the 10-byte header
 * in front of a body, and ReplyCollector gathers received bytes into whole frames.
 * ParseLoginAnswer and TicketText turn a login answer body into the fields and ticket text the
 * launcher uses. A request is built by a Build*Body function and then framed; an answer's bytes go
 * through Feed until it reports Complete, and the body then goes to ParseLoginAnswer.
 */
#include "launcher/AuthProtocol.h"

#include <cstdio>

namespace launcher {

void BodyWriter::U16(std::uint16_t value)
{
    // Low byte first: 0x1234 goes out as 0x34, then 0x12.
    m_bytes.push_back(static_cast<std::uint8_t>(value));
    m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void BodyWriter::U32(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void BodyWriter::String(const std::string& text)
{
    // Longer texts are cut to 65535 bytes so the length prefix still matches the bytes that follow
    // it.
    const std::size_t length = text.size() > 0xFFFF ? 0xFFFF : text.size();
    U16(static_cast<std::uint16_t>(length));
    m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

bool BodyReader::U8(std::uint8_t& value)
{
    return Bytes(&value, 1);
}

bool BodyReader::U16(std::uint16_t& value)
{
    std::uint8_t bytes[2];
    if (!Bytes(bytes, 2))
        return false;
    value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool BodyReader::Bytes(std::uint8_t* out, std::size_t count)
{
    // The check comes before any copy, so a failed read leaves both `out` and the position
    // untouched.
    if (Left() < count)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = m_bytes[m_position + i];
    m_position += count;
    return true;
}

bool BodyReader::String(std::string& text)
{
    std::uint16_t length = 0;
    // When the bytes behind the length are missing, the reader is still left just past the prefix.
    if (!U16(length) || Left() < length)
        return false;
    text.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position),
                m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position + length));
    m_position += length;
    return true;
}

std::vector<std::uint8_t> FrameMessage(std::uint16_t messageId, const std::vector<std::uint8_t>& body)
{
    BodyWriter frame;
    frame.U8(kFrameKind);
    frame.U8(0);
    // The length covers the message id and the body, hence the 2: a 5-byte body announces 7.
    frame.U32(static_cast<std::uint32_t>(body.size() + 2));
    frame.U16(0);
    frame.U16(messageId);
    std::vector<std::uint8_t> bytes = frame.Bytes();
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

std::vector<std::uint8_t> BuildLoginBody(const std::string& login, const std::string& password)
{
    BodyWriter body;
    body.String(login);
    body.String(password);
    body.U8(1);
    return body.Bytes();
}

std::vector<std::uint8_t> BuildNewAccountBody(const NewAccountData& data)
{
    BodyWriter body;
    body.String(data.nick);
    body.String(data.password);
    body.String(data.email);
    body.U8(data.male ? 1 : 0);
    body.U16(data.year);
    body.U16(data.month);
    body.U16(data.day);
    return body.Bytes();
}

ReplyCollector::EResult ReplyCollector::Feed(const std::vector<std::uint8_t>& bytes, ReceivedMessage& message)
{
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    // Loops because after a foreign frame is skipped, a whole frame of ours may already be
    // pending.
    while (m_pending.size() >= kFrameHeaderSize)
    {
        const std::uint32_t length = std::uint32_t(m_pending[2]) | std::uint32_t(m_pending[3]) << 8 |
                                     std::uint32_t(m_pending[4]) << 16 | std::uint32_t(m_pending[5]) << 24;
        // Checked before waiting for more bytes, so a bad length fails at once instead of waiting
        // forever.
        if (length < 2 || length > kMaximumFrameLength)
            return EResult::Broken;
        // Header plus announced length, minus the 2 id bytes the header already holds: length 7
        // gives 10 + 7 - 2 = 15 bytes.
        const std::size_t whole = kFrameHeaderSize + length - 2;
        if (m_pending.size() < whole)
            return EResult::NeedMore;
        if (m_pending[0] != kFrameKind)
        {
            // Not a message of ours: skip it whole and wait for the next one.
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(whole));
            continue;
        }
        // The id sits at bytes 8 and 9, after kind, flags, length and checksum.
        message.id = static_cast<std::uint16_t>(m_pending[8] | m_pending[9] << 8);
        message.body.assign(m_pending.begin() + kFrameHeaderSize, m_pending.begin() + static_cast<std::ptrdiff_t>(whole));
        // Bytes past this frame stay pending for the next Feed call.
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(whole));
        return EResult::Complete;
    }
    return EResult::NeedMore;
}

void ReplyCollector::Reset()
{
    m_pending.clear();
}

bool ParseLoginAnswer(const std::vector<std::uint8_t>& body, LoginAnswer& answer)
{
    // Cleared first so that no field of an earlier answer survives into this one.
    answer = LoginAnswer{};
    BodyReader reader(body);
    if (!reader.U8(answer.result))
        return false;
    if (answer.result == kLoginOk)
    {
        std::uint8_t male = 0;
        std::uint16_t count = 0;
        if (!reader.U8(answer.ticketStatus) || !reader.Bytes(answer.ticket.data(), answer.ticket.size()) ||
            !reader.U8(male) || !reader.U16(count))
            return false;
        // Read as signed, so a count of 32768 or more becomes negative and takes the no-server
        // path below.
        answer.serverCount = static_cast<std::int16_t>(count);
        // Without a server the has-value byte and the optional value follow, never an entry.
        if (answer.serverCount < 1)
            return true;
        std::uint8_t extra = 0;
        if (!reader.String(answer.host) || !reader.U16(answer.port) || !reader.U8(extra) || !reader.U8(extra))
            return false;
        return answer.host.size() <= 255;
    }
    if (answer.result == kLoginAccountDisabled)
        return reader.U16(answer.year) && reader.U16(answer.month) && reader.U16(answer.day);
    // Other results carry nothing the launcher reads; any bytes left in the body are ignored.
    return true;
}

std::string TicketText(const std::array<std::uint8_t, 16>& t)
{
    char text[37];
    // The first three groups print their bytes from the highest index down; the last two print
    // them in stored order.
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", t[3], t[2],
                  t[1], t[0], t[5], t[4], t[7], t[6], t[8], t[9], t[10], t[11], t[12], t[13], t[14], t[15]);
    return text;
}

} // namespace launcher
