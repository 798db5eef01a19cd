/*
 * Checks the launcher's login-server messages byte for byte against hand-built expectations. It
 * covers how outgoing bodies are framed, how login answers are parsed, and how ReplyCollector
 * reassembles replies that arrive in arbitrary pieces. It also pins smaller rules: login field
 * lengths, the resend-activation address, the address file, settings text, code-page conversion
 * and decimal fields.
 */
#include "launcher/AccountPages.h"
#include "launcher/AuthProtocol.h"
#include "launcher/AuthServerDiscovery.h"
#include "launcher/LauncherSettings.h"
#include "launcher/NewAccountSender.h"
#include "launcher/TypedText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace launcher {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the characters as raw bytes with no terminator, the way strings appear after their
// two-byte length prefix.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(AuthProtocolTest, LoginFrameMatchesHandBuiltBytes)
{
    // The header is kind byte 0x12, a zero, a little-endian length 0x0F, four zeros and id 7. The
    // length 0x0F (15) is the 13-byte body plus 2: 2+2 for "ab", 2+6 for "secret", and 1 for the
    // final byte.
    const Bytes expected = Join({{0x12, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00},
                                 {0x02, 0x00},
                                 Text("ab"),
                                 {0x06, 0x00},
                                 Text("secret"),
                                 {0x01}});
    EXPECT_EQ(FrameMessage(kLoginMessageId, BuildLoginBody("ab", "secret")), expected);
}

TEST(AuthProtocolTest, NewAccountBodyMatchesHandBuiltBytes)
{
    NewAccountData data;
    data.nick = "bob";
    data.password = "907314";
    data.email = "b@x.io";
    data.male = false;
    data.year = 1980;
    data.month = 2;
    data.day = 29;
    // Each string has a two-byte little-endian length. Then come one byte for male (0 here) and
    // three two-byte little-endian numbers, so the year 0x07BC is written 0xBC 0x07 and the day 29
    // is written 0x1D 0x00.
    const Bytes body = Join({{0x03, 0x00}, Text("bob"), {0x06, 0x00}, Text("907314"), {0x06, 0x00}, Text("b@x.io"),
                             {0x00, 0xBC, 0x07, 0x02, 0x00, 0x1D, 0x00}});
    EXPECT_EQ(BuildNewAccountBody(data), body);
    const Bytes frame = FrameMessage(kNewAccountMessageId, body);
    ASSERT_EQ(frame.size(), 10 + body.size());
    // The length byte is again the body size plus 2 (28 gives 30), and the id is 1. The cast holds
    // because this body keeps the high length byte at zero.
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 10),
              (Bytes{0x12, 0x00, static_cast<std::uint8_t>(body.size() + 2), 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}));
}

// Builds a result-0 answer: status byte, 16-byte ticket, a byte 0x01, server count 2, then one
// entry (two-byte host length, host, port bytes 0xB9 0x2F) and two trailing bytes.
Bytes SuccessBody(const std::string& host, std::uint8_t status)
{
    Bytes ticket;
    for (std::uint8_t i = 0; i < 16; ++i)
        ticket.push_back(i);
    return Join({{0x00, status},
                 ticket,
                 {0x01, 0x02, 0x00},
                 {static_cast<std::uint8_t>(host.size()), static_cast<std::uint8_t>(host.size() >> 8)},
                 Text(host),
                 {0xB9, 0x2F, 0xFF, 0x02}});
}

TEST(AuthProtocolTest, SuccessAnswerGivesTicketAndFirstGameServer)
{
    LoginAnswer answer;
    ASSERT_TRUE(ParseLoginAnswer(SuccessBody("game.local", 0), answer));
    EXPECT_EQ(answer.result, 0);
    EXPECT_EQ(answer.ticketStatus, 0);
    EXPECT_EQ(answer.host, "game.local");
    // The port is read little-endian: 0xB9 + 0x2F * 256 = 0x2FB9.
    EXPECT_EQ(answer.port, 0x2FB9);
    EXPECT_EQ(answer.serverCount, 2);
    // The text reverses the first four bytes and then each of the next two pairs. It prints the
    // last eight bytes in order, as upper-case hex.
    EXPECT_EQ(TicketText(answer.ticket), "03020100-0504-0706-0809-0A0B0C0D0E0F");
}

// Result 0 whose game server count is not positive: the block's last two bytes are the count, and
// then come the has-value byte and the optional value, never a server entry.
TEST(AuthProtocolTest, SuccessAnswerWithoutGameServerNamesNone)
{
    Bytes ticket;
    for (std::uint8_t i = 0; i < 16; ++i)
        ticket.push_back(static_cast<std::uint8_t>(0xA0 + i));
    struct Case
    {
        const char* what;
        Bytes tail;
        std::int16_t count;
    } cases[] = {
        {"count 0, no value", {0x01, 0x00, 0x00, 0x00}, 0},
        // Read as a server entry, the value's bytes would give the host "A" and the port 12345.
        {"count 0 with value", {0x01, 0x00, 0x00, 0x01, 0x00, 0x41, 0x39, 0x30, 0x00, 0x00, 0x00, 0x00}, 0},
        {"count -1 with value", {0x01, 0xFF, 0xFF, 0x01, 0x00, 0x41, 0x39, 0x30, 0x00, 0x00, 0x00, 0x00}, -1},
    };
    for (const Case& c : cases)
    {
        LoginAnswer answer;
        // Each tail follows result 0, status 0 and the ticket. Any count that is not positive must
        // leave the host empty and the port 0.
        ASSERT_TRUE(ParseLoginAnswer(Join({{0x00, 0x00}, ticket, c.tail}), answer)) << c.what;
        EXPECT_EQ(answer.result, 0) << c.what;
        EXPECT_EQ(answer.ticketStatus, 0) << c.what;
        EXPECT_EQ(answer.serverCount, c.count) << c.what;
        EXPECT_EQ(answer.host, "") << c.what;
        EXPECT_EQ(answer.port, 0) << c.what;
    }
}

TEST(AuthProtocolTest, MalformedAnswersAreRefused)
{
    LoginAnswer answer;
    Bytes cut = SuccessBody("game.local", 0);
    cut.pop_back();
    EXPECT_FALSE(ParseLoginAnswer(cut, answer));
    // A 256-character host, whose length prefix is 0x00 0x01, is refused while 255 is accepted.
    EXPECT_FALSE(ParseLoginAnswer(SuccessBody(std::string(256, 'h'), 0), answer));
    EXPECT_TRUE(ParseLoginAnswer(SuccessBody(std::string(255, 'h'), 0), answer));
    EXPECT_FALSE(ParseLoginAnswer({}, answer));
    // Result 12 carries three two-byte fields: year, month and day. Four bytes stop inside the
    // month, so the answer is refused.
    EXPECT_FALSE(ParseLoginAnswer({12, 0xEA, 0x07, 0x0C}, answer));
    ASSERT_TRUE(ParseLoginAnswer({12, 0xEA, 0x07, 0x0C, 0x00, 0x0E, 0x00}, answer));
    EXPECT_EQ(answer.year, 2026);
    EXPECT_EQ(answer.month, 12);
    EXPECT_EQ(answer.day, 14);
    // Result 10 carries nothing more, so one byte is a whole answer.
    EXPECT_TRUE(ParseLoginAnswer({10}, answer));
}

TEST(AuthProtocolTest, CollectorGathersPiecesSkipsForeignKindsAndRejectsBadLengths)
{
    const Bytes answer = FrameMessage(kLoginMessageId, {10});
    ReplyCollector collector;
    ReceivedMessage message;
    // Every byte but the last gives NeedMore, so partial header and body survive between calls.
    for (std::size_t i = 0; i + 1 < answer.size(); ++i)
        ASSERT_EQ(collector.Feed({answer[i]}, message), ReplyCollector::EResult::NeedMore) << i;
    ASSERT_EQ(collector.Feed({answer.back()}, message), ReplyCollector::EResult::Complete);
    EXPECT_EQ(message.id, kLoginMessageId);
    EXPECT_EQ(message.body, Bytes{10});

    ReplyCollector skipping;
    Bytes foreign = FrameMessage(kLoginMessageId, {0, 1, 2});
    // With kind 0x13 the whole frame is skipped by its length, and the next frame in the same feed
    // completes.
    foreign[0] = 0x13;
    EXPECT_EQ(skipping.Feed(Join({foreign, FrameMessage(kLoginMessageId, {11})}), message),
              ReplyCollector::EResult::Complete);
    EXPECT_EQ(message.body, Bytes{11});

    ReplyCollector tooShort;
    // A length of 1 is below the 2 that an empty body already gives, and 0x4E23 is too large; both
    // report Broken instead of waiting.
    EXPECT_EQ(tooShort.Feed({0x12, 0, 1, 0, 0, 0, 0, 0, 7, 0}, message), ReplyCollector::EResult::Broken);
    ReplyCollector tooLong;
    EXPECT_EQ(tooLong.Feed({0x12, 0, 0x23, 0x4E, 0, 0, 0, 0, 7, 0}, message), ReplyCollector::EResult::Broken);
}

// Logins of 1 and 14 characters pass, while empty and 15 characters fail. A five-character
// password fails.
TEST(AuthProtocolTest, StartButtonNeedsLoginOf1To14AndPasswordOf6)
{
    struct Case
    {
        std::string login;
        std::string password;
        bool allowed;
    } cases[] = {
        {"abcdefghijklmn", "123456", true}, {"a", "123456", true},   {"abc", "12345", false},
        {"", "123456", false},              {"abcdefghijklmno", "123456", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLoginComplete(c.login, c.password), c.allowed) << c.login << " / " << c.password;
}

TEST(AuthProtocolTest, ResendAddressEncodesTheLogin)
{
    EXPECT_EQ(PercentEncode("Az09-._~"), "Az09-._~");
    // Unreserved characters stay; space, & and = become %20, %26 and %3D. Each byte of a
    // multi-byte character is encoded separately, and the numbers have no padding.
    EXPECT_EQ(ResendActivationAddress("http://web.local", "a b&c=\xC3\xBC", 2026, 1, 9),
              "http://web.local/tarvik/loader/resendactivation.php?login=a%20b%26c%3D%C3%BC&year=2026&month=1&day=9");
    EXPECT_EQ(AccountPagePath(0), "/tarvik/loader/createform.php");
    EXPECT_EQ(AccountPagePath(1), "/tarvik/loader/changepasswordform.php");
    EXPECT_EQ(AccountPagePath(2), "/tarvik/loader/resetpasswordform.php");
    EXPECT_EQ(AccountPagePath(3), "/tarvik/loader/changeemailform.php");
    // Only indexes 0 to 3 name a page; any other index gives an empty path.
    EXPECT_EQ(AccountPagePath(4), "");
}

TEST(AuthProtocolTest, AddressFileGivesHostAndOptionalPort)
{
    struct Case
    {
        std::string text;
        bool ok;
        std::string host;
        std::uint16_t port;
    } cases[] = {
        {"10.0.0.5\r\n13000\r\n", true, "10.0.0.5", 13000},
        {"auth.local", true, "auth.local", 4000},
        {"auth.local\n\n", true, "auth.local", 4000},
        {"auth.local\n65535", true, "auth.local", 65535},
        {"auth.local\n65536", false, "127.0.0.1", 4000},
        {"auth.local\n0", false, "127.0.0.1", 4000},
        {"auth.local\n12x", false, "127.0.0.1", 4000},
        {"\nauth.local", false, "127.0.0.1", 4000},
        {"auth local\n1", false, "127.0.0.1", 4000},
        {"", false, "127.0.0.1", 4000},
    };
    for (const Case& c : cases)
    {
        AuthServerAddress address;
        address.port = 4000;
        EXPECT_EQ(ParseAuthServerAddressFile(c.text, address), c.ok) << c.text;
        EXPECT_EQ(address.host, c.host) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
    }
}

TEST(AuthProtocolTest, SettingsKeepTheirDefaultsUnlessGiven)
{
    const LauncherSettings defaults = LauncherSettings::Parse("");
    EXPECT_EQ(defaults.newAccountPassword, "907314");
    EXPECT_TRUE(defaults.webHost.empty());
    const LauncherSettings given =
        LauncherSettings::Parse("# local\nwebhost = http://127.0.0.1:8080/\r\nnewaccount.password=123456\nother=1\n");
    EXPECT_EQ(given.webHost, "http://127.0.0.1:8080");
    EXPECT_EQ(given.newAccountPassword, "123456");
    EXPECT_EQ(given.newAccountEmail, defaults.newAccountEmail);
}

TEST(AuthProtocolTest, TypedTextsTravelInTheSystemCodePage)
{
    // The target code page follows LANG, so the same text converts differently per locale. setenv
    // changes the environment for the tests that run later in this process.
    setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_EQ(ToSystemCodePage("\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD-1"), "\xC8\xE2\xE0\xED-1");
    setenv("LANG", "de_DE.UTF-8", 1);
    // A character the locale's code page cannot hold becomes '?', and the rest still converts.
    EXPECT_EQ(ToSystemCodePage("J\xC3\xBCrgen \xD0\x98"), "J\xFCrgen ?");
}

TEST(AuthProtocolTest, DateFieldsAreDecimalNumbers)
{
    std::uint16_t value = 0;
    EXPECT_TRUE(ParseDecimalField("1980", value));
    EXPECT_EQ(value, 1980);
    // A leading space is accepted. Empty text, letters, a decimal point, a minus sign and 65536
    // (one past the 16-bit range) are refused.
    EXPECT_TRUE(ParseDecimalField(" 7", value));
    EXPECT_EQ(value, 7);
    for (const char* bad : {"", "x1", "1.5", "-1", "65536"})
        EXPECT_FALSE(ParseDecimalField(bad, value)) << bad;
}

} // namespace
} // namespace launcher
