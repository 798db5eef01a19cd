/*
 * Tests AutorizationClient logins against the scripted Python auth server. Logins start either
 * through ClientStartup with an "-A" command line or directly through the client singleton's
 * Login. Each test pumps the client until an expected log line or state appears, then inspects
 * GameClient's AuthorizationInfo, the core exit code and the log file. A parameterised suite
 * covers every answer form the script can produce.
 */
#include "game/client/AutorizationClient.h"

#include "engine/core/DatagramChannel.h"
#include "game/client/ClientStartup.h"
#include "tests/game/client/ClientFixture.h"
#include "tests/support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::ClientFixture;
using testsupport::ReadTextFile;
using testsupport::ScriptedServer;
using testsupport::TestFolder;

constexpr const char* kPassword = "secret-password-1";

class AutorizationClientDummyVideo : public ClientFixture
{
protected:
    // Command line for login mode: host, the scripted server's port, user name and password.
    [[nodiscard]] std::vector<std::string> LoginLine(int port) const
    {
        return CommandLine({"-A", "127.0.0.1", std::to_string(port), "tester", kPassword});
    }
};

// "-a": the client logs in itself after its 3 s wait; the answer fills the game servers and the
// ticket. The password reaches the server, but neither it nor the ticket reaches the log.
TEST_F(AutorizationClientDummyVideo, LoginModeLogsInWithoutLoggingThePasswordOrTheTicket)
{
    const std::string record = TestFolder() + "/auth.jsonl";
    ScriptedServer server("authserver.py", {"--record", record, "--game-port", "12345", "--password", kPassword});
    ASSERT_TRUE(server.Running());
    ClientStartup startup(LoginLine(server.Port()));
    int32_t exitCode = 99;
    ASSERT_TRUE(startup.Start(exitCode));
    // The fixture records sleeps instead of waiting; startup must wait 3000 ms exactly once before
    // logging in.
    EXPECT_EQ(m_sleeps, std::vector<uint32_t>{3000});
    EXPECT_EQ(UserConfig::Instance().GetData().lastusername, "tester");

    GameClient& client = GameClient::Instance();
    // The login runs after Start returns, so the test pumps until the answer has filled the server
    // list.
    ASSERT_TRUE(Pump([&] { return !client.GetAuthorizationInfo().m_servers.empty(); }));
    const AuthorizationInfo& info = client.GetAuthorizationInfo();
    EXPECT_EQ(info.m_ticket.ToString(), kTicket);
    ASSERT_EQ(info.m_servers.size(), 2u);
    EXPECT_EQ(info.m_servers[0].port, 12345);
    EXPECT_TRUE(Logged("Hint: Authorization success. Ticket received."));
    EXPECT_FALSE(Logged(kTicket));
    EXPECT_FALSE(Logged(kPassword));
    const std::string logText = ReadTextFile(LogFile());
    // Checks the log file on disk as well as the captured lines, so the secrets stay out of both.
    EXPECT_EQ(logText.find(kPassword), std::string::npos);
    EXPECT_EQ(logText.find(kTicket), std::string::npos);
    // The server compares the password and records it masked.
    const std::string recorded = ReadTextFile(record);
    EXPECT_NE(recorded.find("\"password_ok\": true"), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find(kPassword), std::string::npos) << recorded;
}

// A refused login ends the client with a non-zero exit code and says why.
TEST_F(AutorizationClientDummyVideo, ARefusedLoginEndsWithANonZeroCodeAndTheReason)
{
    ScriptedServer server("authserver.py", {"--result", "11"});
    ASSERT_TRUE(server.Running());
    ClientStartup startup(LoginLine(server.Port()));
    int32_t exitCode = 99;
    ASSERT_TRUE(startup.Start(exitCode));
    ASSERT_TRUE(Pump([this] { return Logged("Authorization failed"); }));
    EXPECT_TRUE(Logged("Error: Authorization failed. ErrCode: 11"));
    // The refusal sets the core's exit code to a dedicated non-zero value rather than ending Start
    // with failure.
    EXPECT_EQ(Core::Instance().m_exitCode, AutorizationClient::kExitLoginRefused);
    EXPECT_NE(AutorizationClient::kExitLoginRefused, 0);
    EXPECT_TRUE(GameClient::Instance().GetAuthorizationInfo().m_servers.empty());
}

// One scripted answer: server arguments, the log line that marks the end of the exchange, and what
// AuthorizationInfo must then hold; male defaults to 1 where not sent.
struct AnswerCase
{
    const char* what;
    std::vector<std::string> serverArguments;
    bool accepted;
    const char* logged;
    size_t servers;
    uint8_t male;
    uint64_t value;
};

const AnswerCase kAnswers[] = {
    {"FemaleWithValue", {"--male", "0", "--value", "77", "--extra-servers", "0"}, true,
     "Hint: Authorization success.", 1, 0, 77},
    {"NoGameServer", {"--no-game-server"}, true, "Hint: Authorization success.", 0, 1, 0},
    {"MoreServersAnnouncedThanSent", {"--claim-servers", "5"}, false,
     "Error: Authorization failed: the answer is cut short", 0, 1, 0},
    {"ValueCutShort", {"--value", "5", "--cut", "3"}, false, "Error: Authorization failed: the answer is cut short", 0,
     1, 0},
    {"Refused", {"--result", "13"}, false, "Error: Authorization failed. ErrCode: 13", 0, 1, 0},
    {"AnotherMessageFirst", {"--other-id", "9"}, false, "Warning: AutorizationClient: unprocessed command: 9", 0, 1, 0},
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.what;
}

class LoginAnswerDummyVideo : public ClientFixture, public ::testing::WithParamInterface<AnswerCase>
{
};

// Each answer the scripted server can give, against what the client keeps of it. An answer that
// ends before its announced fields is refused whole: no half server list, no ticket without
// servers. Any answer ends the exchange.
TEST_P(LoginAnswerDummyVideo, IsKeptWholeOrNotAtAll)
{
    const AnswerCase& c = GetParam();
    // Direct Login skips startup, so the fixture does not set the short string lengths here and
    // the test does it itself.
    BaseFile::SetShortStringLengths(true);
    ScriptedServer server("authserver.py", c.serverArguments);
    ASSERT_TRUE(server.Running());
    AutorizationClient& auth = AutorizationClient::Instance();
    auth.SetHost("127.0.0.1");
    auth.SetPort(static_cast<uint16_t>(server.Port()));
    ASSERT_TRUE(auth.Login("tester", kPassword));
    ASSERT_TRUE(Pump([&] { return Logged(c.logged); }));

    const AuthorizationInfo& info = GameClient::Instance().GetAuthorizationInfo();
    EXPECT_EQ(info.m_servers.size(), c.servers);
    EXPECT_EQ(info.m_male, c.male);
    EXPECT_EQ(info.m_optionalValue, c.value);
    // The ticket is kept only for accepted answers; a cut-short answer leaves it unset along with
    // the servers.
    EXPECT_EQ(info.m_ticket.ToString() == kTicket, c.accepted);
    // Only error lines imply the refused exit code; the unprocessed-message warning leaves it
    // unchecked.
    if (std::string(c.logged).rfind("Error", 0) == 0)
    {
        EXPECT_EQ(Core::Instance().m_exitCode, AutorizationClient::kExitLoginRefused);
    }
    // After any answer the auth channel is removed from the datagram manager.
    EXPECT_EQ(DatagramManager::Instance().FindChannel(AutorizationClient::kChannelId), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, LoginAnswerDummyVideo, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.what); });

TEST_F(AutorizationClientDummyVideo, AnUnreachableServerEndsTheStart)
{
    // Port 1 on the loopback host has no listener, so connecting fails.
    ClientStartup startup(LoginLine(1));
    int32_t exitCode = 99;
    EXPECT_FALSE(startup.Start(exitCode));
    // A failed connection ends Start with false and exit code -1, without the 3 s wait being
    // checked.
    EXPECT_EQ(exitCode, -1);
    EXPECT_TRUE(Logged("Error: Cannot connect to AutorizationServer. Host: 127.0.0.1:1"));
}

} // namespace
