#include "launcher/AuthExchange.h"
#include "launcher/AuthServerDiscovery.h"
#include "launcher/ClientStart.h"
#include "launcher/NewAccountSender.h"
#include "platform/os/InstanceBlock.h"
#include "platform/os/Process.h"
#include "tests/launcher/RecordingProgress.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace launcher {
namespace {

namespace fs = std::filesystem;
using testsupport::ScriptedServer;

// The ticket every scripted server answers with; success tests compare the answer's ticket text
// and the client's last argument with it.
constexpr const char* kTicket = "01234567-89AB-CDEF-0123-456789ABCDEF";

// All servers in a test write to this one file, one line per message received, so checks search it
// for substrings rather than comparing it whole.
std::string RecordPath()
{
    return testsupport::TestFolder() + "/auth-record.jsonl";
}

// Common switches: where to record, which ticket and which game port to answer with; `extra` adds
// each test's own switches after them.
std::vector<std::string> ServerArguments(std::vector<std::string> extra)
{
    std::vector<std::string> arguments = {"--record", RecordPath(), "--ticket", kTicket, "--game-port", "12201"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

// The bound of real time for a wait on the server: it only ends a wait that is stuck, far beyond
// what a busy machine needs.
constexpr auto kStuck = std::chrono::seconds(300);

// Drives the exchange until `done` holds; false when it never did.
bool PollUntil(AuthExchange& exchange, const std::function<bool()>& done)
{
    // Real time only bounds a wait that is stuck; tests that need a timeout use the exchange's
    // injectable clock instead.
    const auto deadline = std::chrono::steady_clock::now() + kStuck;
    // When `done` already holds, this returns true without calling Poll once; otherwise every Poll
    // is followed by a fresh check of `done`.
    while (!done())
    {
        // Checked before each Poll, so a false return means the deadline passed with `done` still
        // false.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        exchange.Poll(10);
    }
    return true;
}

// Runs one login to the end; the statuses it showed, in order.
std::vector<std::string> RunLogin(AuthExchange& exchange, std::vector<std::string>& statuses, int port,
                                  const std::string& login, const std::string& password = "secret1")
{
    // ScriptedServer reports its port as an int, while Start takes it as a 16-bit value, hence the
    // cast.
    exchange.Start("127.0.0.1", static_cast<std::uint16_t>(port), login, password);
    // A login that never finishes is reported with its name, but the statuses gathered so far are
    // still returned.
    EXPECT_TRUE(PollUntil(exchange, [&exchange] { return !exchange.IsRunning(); })) << login;
    // This is the same vector the callback appended to, so callers can also read it directly.
    return statuses;
}

std::vector<std::string> Expected(int port, std::vector<std::string> tail)
{
    // The five statuses a run shows up to "Complete."; the port appears in the first one, and
    // `tail` holds whatever the answer adds after them.
    std::vector<std::string> all = {"Connecting to authorization server\n\r127.0.0.1:" + std::to_string(port) + "...",
                                    "Sending data to 127.0.0.1...", "Data sent. Waiting for response...",
                                    "Data received. Analysing...", "Complete."};
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
}

TEST(AuthExchangeTest, EachAnswerShowsItsStatusTexts)
{
    // One server serves every case: each --answer pairs a login with a result code, any other
    // login gets the default answer, and --date and --password set the answer's date and the
    // password the server checks.
    ScriptedServer server("authserver.py",
                               ServerArguments({"--answer", "wrongpass=10", "--answer", "nobody=11", "--answer",
                                                "unconfirmed=12", "--answer", "full=13", "--answer", "odd=99",
                                                "--date", "2026-3-7", "--password", "secret1"}));
    ASSERT_TRUE(server.Running());
    struct Case
    {
        std::string login;
        std::vector<std::string> tail;
        AuthExchange::EState state;
        // Only the unconfirmed-account case expects the exchange to offer a resend.
        bool resend;
    } cases[] = {
        {"player", {}, AuthExchange::EState::Succeeded, false},
        {"wrongpass", {"Error: invalid password"}, AuthExchange::EState::Refused, false},
        {"nobody", {"Error: invalid account name"}, AuthExchange::EState::Refused, false},
        {"unconfirmed", {"Error: account disabled.\rYou have to confirm your e-mail box"}, AuthExchange::EState::Refused, true},
        {"full", {"Error: cannot select suitable GameServer"}, AuthExchange::EState::Refused, false},
        // A result the launcher does not know is a failure, not "Complete.".
        {"odd", {"Error: login failed, result code 99"}, AuthExchange::EState::Refused, false},
    };
    // Each case uses a fresh exchange and status list against the same running server.
    for (const Case& c : cases)
    {
        std::vector<std::string> statuses;
        AuthExchange exchange([&statuses](const std::string& text) { statuses.push_back(text); });
        RunLogin(exchange, statuses, server.Port(), c.login);
        EXPECT_EQ(statuses, Expected(server.Port(), c.tail)) << c.login;
        EXPECT_EQ(exchange.State(), c.state) << c.login;
        EXPECT_EQ(exchange.OffersResend(), c.resend) << c.login;
        // The failed flag is checked separately from the state because it can differ from it; see
        // ValidAnswerWithFailedTicketStatusDoesNotPass.
        EXPECT_EQ(exchange.FailedFlag(), c.state == AuthExchange::EState::Succeeded ? 0 : 1) << c.login;
    }

    // A separate unconfirmed login reads the year, month and day of the answer, which come from
    // the server's --date switch.
    std::vector<std::string> statuses;
    AuthExchange exchange([&statuses](const std::string& text) { statuses.push_back(text); });
    RunLogin(exchange, statuses, server.Port(), "unconfirmed");
    EXPECT_EQ(exchange.Answer().year, 2026);
    EXPECT_EQ(exchange.Answer().month, 3);
    EXPECT_EQ(exchange.Answer().day, 7);

    // What the server received: the login message exactly (the server records the password's
    // bytes as "*" and says whether they were "secret1").
    const std::string record = testsupport::ReadTextFile(RecordPath());
    // The login message body is matched as hex inside the record line; the server masks the
    // password bytes before writing them.
    EXPECT_NE(record.find("\"id\": 7, \"body\": \"0600706c6179657207002a2a2a2a2a2a2a"
                          "01\""),
              std::string::npos)
        << record;
    // password_ok shows that the server compared the real password bytes, even though the record
    // masks them.
    EXPECT_NE(record.find("\"password_ok\": true"), std::string::npos) << record;
}

TEST(AuthExchangeTest, SuccessStartsTheClientWithTheArgumentVectorAfterReleasingTheBlock)
{
    // The server is run with its --split and --junk-frame switches, and the exchange is still
    // expected to succeed and read the game host and port.
    ScriptedServer server("authserver.py", ServerArguments({"--game-host", "127.0.0.1", "--split", "--junk-frame"}));
    ASSERT_TRUE(server.Running());
    // Characters a shell would split or expand travel unchanged as one argument.
    const std::string login = "a b;$(x)'\"*";
    std::vector<std::string> statuses;
    AuthExchange exchange([&statuses](const std::string& text) { statuses.push_back(text); });
    RunLogin(exchange, statuses, server.Port(), login);
    ASSERT_EQ(exchange.State(), AuthExchange::EState::Succeeded) << (statuses.empty() ? "" : statuses.back());
    EXPECT_EQ(exchange.FailedFlag(), 0);
    EXPECT_EQ(TicketText(exchange.Answer().ticket), kTicket);
    EXPECT_EQ(exchange.Answer().host, "127.0.0.1");
    EXPECT_EQ(exchange.Answer().port, 12201);

    const std::string folder = testsupport::TestFolder() + "/install/";
    fs::create_directories(folder);
    fs::create_symlink(std::string(std::getenv("TARVIK_BIN_DIR")) + "/tarvik_client_standin", folder + "core");
    const std::string record = testsupport::TestFolder() + "/client-args.txt";
    setenv("STANDIN_RECORD", record.c_str(), 1);

    platform::InstanceBlock block;
    ASSERT_EQ(block.Open("LauncherHalvern"), platform::InstanceBlock::EOpenResult::Owner);
    const std::vector<std::string> arguments =
        BuildClientArguments(exchange.Answer().host, exchange.Answer().port, login, TicketText(exchange.Answer().ticket));
    int pid = 0;
    ASSERT_TRUE(StartClient(folder, arguments, block, &pid));
    EXPECT_FALSE(block.IsOwner());
    int exitCode = -1;
    ASSERT_TRUE(platform::WaitProcess(pid, exitCode));
    EXPECT_EQ(exitCode, 0);
    // The record holds the block state, the argument count (5), then one argument per line, with
    // the login arriving as a single argument exactly as typed.
    EXPECT_EQ(testsupport::ReadTextFile(record),
              "block-held=0\ncount=5\n-g\n127.0.0.1\n12201\n" + login + "\n" + std::string(kTicket) + "\n");
}

TEST(AuthExchangeTest, ClientWrittenWithoutExecutePermissionStillStarts)
{
    const std::string folder = testsupport::TestFolder() + "/install/";
    fs::create_directories(folder);
    // A copy rather than a link, so the permissions set below belong to this file alone.
    fs::copy_file(std::string(std::getenv("TARVIK_BIN_DIR")) + "/tarvik_client_standin", folder + "core");
    fs::permissions(folder + "core", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string record = testsupport::TestFolder() + "/client-args.txt";
    setenv("STANDIN_RECORD", record.c_str(), 1);
    platform::InstanceBlock block;
    int pid = 0;
    ASSERT_TRUE(StartClient(folder, {"-g", "h", "1", "l", "t"}, block, &pid));
    int exitCode = -1;
    ASSERT_TRUE(platform::WaitProcess(pid, exitCode));
    EXPECT_EQ(exitCode, 0);
    // Masked with perms::all so only the permission bits are compared: execute was added for owner
    // and group, which could read, and nothing was given to others.
    EXPECT_EQ(fs::status(folder + "core").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_read |
                  fs::perms::group_exec);
    EXPECT_EQ(testsupport::ReadTextFile(record), "block-held=0\ncount=5\n-g\nh\n1\nl\nt\n");
}

TEST(AuthExchangeTest, ValidAnswerWithFailedTicketStatusDoesNotPass)
{
    // The answer itself is valid, but the server marks its ticket with status 1.
    ScriptedServer server("authserver.py", ServerArguments({"--ticket-status", "1"}));
    ASSERT_TRUE(server.Running());
    std::vector<std::string> statuses;
    AuthExchange exchange([&statuses](const std::string& text) { statuses.push_back(text); });
    RunLogin(exchange, statuses, server.Port(), "player");
    EXPECT_EQ(exchange.State(), AuthExchange::EState::Succeeded);
    // The state still reads Succeeded, so a caller has to check the failed flag to see that this
    // login must not pass.
    EXPECT_EQ(exchange.FailedFlag(), 1);
}

TEST(AuthExchangeTest, ServerThatHangsUpOrIsAbsentIsATransmissionError)
{
    const std::string error =
        "Transmission error occured. \rServer is possibly under maintenance, please try again later.";
    // Taken from a server that is destroyed at the end of the block, so nothing listens on this
    // port afterwards.
    int closedPort = 0;
    {
        ScriptedServer server("authserver.py", ServerArguments({"--silent"}));
        ASSERT_TRUE(server.Running());
        closedPort = server.Port();
    }
    ScriptedServer hangingUp("authserver.py", ServerArguments({"--hang-up"}));
    ASSERT_TRUE(hangingUp.Running());
    struct Case
    {
        const char* what;
        int port;
        std::size_t statusCount;  // a refused connection never reaches "Data sent"
    } cases[] = {
        {"absent", closedPort, 2},
        {"accepts and hangs up", hangingUp.Port(), 4},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> statuses;
        AuthExchange exchange([&statuses](const std::string& text) { statuses.push_back(text); });
        RunLogin(exchange, statuses, c.port, "player");
        // The absent server shows only the connecting status and the error; the hanging-up one
        // gets as far as the data-sent step before the error.
        ASSERT_EQ(statuses.size(), c.statusCount) << c.what;
        EXPECT_EQ(statuses.back(), error) << c.what;
        EXPECT_EQ(exchange.State(), AuthExchange::EState::Refused) << c.what;
        EXPECT_EQ(exchange.FailedFlag(), 1) << c.what;
    }
    // The hanging-up server still recorded the login before it closed the connection.
    EXPECT_NE(testsupport::ReadTextFile(RecordPath()).find("\"login\": \"player\""), std::string::npos);

    std::vector<std::string> unresolved;
    AuthExchange bad([&unresolved](const std::string& text) { unresolved.push_back(text); });
    // An unresolvable host fails inside Start itself: both statuses are there without a single
    // Poll.
    bad.Start("no such host", 1, "player", "secret1");
    ASSERT_EQ(unresolved.size(), 2u);
    EXPECT_EQ(unresolved.back(), "Error: cannot connect to authorization server");
}

TEST(AuthExchangeTest, SuccessWithoutGameServerIsRefused)
{
    // The optional value after an empty server list must not be taken for a server entry (this one
    // would read as the host "A" and the port 14640).
    const std::vector<std::string> variants[] = {{"--no-game-server"}, {"--no-game-server", "--value", "959463680"}};
    for (const std::vector<std::string>& variant : variants)
    {
        ScriptedServer server("authserver.py", ServerArguments(variant));
        ASSERT_TRUE(server.Running());
        std::vector<std::string> statuses;
        AuthExchange exchange([&statuses](const std::string& text) { statuses.push_back(text); });
        RunLogin(exchange, statuses, server.Port(), "player");
        EXPECT_EQ(statuses, Expected(server.Port(), {"Error: cannot select suitable GameServer"})) << variant.size();
        EXPECT_EQ(exchange.State(), AuthExchange::EState::Refused) << variant.size();
        EXPECT_EQ(exchange.FailedFlag(), 1) << variant.size();
    }
}

TEST(AuthExchangeTest, NoUsableAnswerWithin30SecondsIsATransmissionError)
{
    const std::string error =
        "Transmission error occured. \rServer is possibly under maintenance, please try again later.";
    struct Case
    {
        const char* what;
        std::vector<std::string> arguments;
        bool sendsAMessage;  // the server sends a message of another id last, which the status shows read
    } cases[] = {
        {"no answer", {"--silent"}, false},
        // The message behind the frame of another kind tells when the frame has been read.
        {"a frame of another kind", {"--silent", "--junk-frame", "--other-id", "8"}, true},
        {"a message with another id", {"--silent", "--other-id", "8"}, true},
    };
    for (const Case& c : cases)
    {
        // Removed so that the wait for a newline below only sees this case's record.
        std::filesystem::remove(RecordPath());
        ScriptedServer server("authserver.py", ServerArguments(c.arguments));
        ASSERT_TRUE(server.Running()) << c.what;
        // The fake clock in seconds; Start reads it at 1000, so the limit is reached when it
        // reaches 1030.
        double now = 1000.0;
        std::vector<std::string> statuses;
        AuthExchange exchange([&statuses](const std::string& text) { statuses.push_back(text); });
        exchange.SetClock([&now] { return now; });
        exchange.Start("127.0.0.1", static_cast<std::uint16_t>(server.Port()), "player", "secret1");
        // Until the server has the login (it records it before it sends anything back), then until
        // the exchange has read all that the server sends.
        ASSERT_TRUE(PollUntil(exchange, [] {
            return testsupport::ReadTextFile(RecordPath()).find('\n') != std::string::npos;
        })) << c.what;
        if (c.sendsAMessage)
        {
            ASSERT_TRUE(PollUntil(exchange, [&statuses] {
                return !statuses.empty() && statuses.back() == "Data received. Analysing...";
            })) << c.what;
        }
        EXPECT_EQ(exchange.State(), AuthExchange::EState::Waiting) << c.what;

        // At 29.5 seconds after Start the exchange must still be waiting.
        now += 29.5;
        exchange.Poll(0);
        EXPECT_EQ(exchange.State(), AuthExchange::EState::Waiting) << c.what;
        // At 30.0 seconds one Poll turns it into Refused with the transmission error, so the limit
        // is inclusive.
        now += 0.5;
        exchange.Poll(0);
        EXPECT_EQ(exchange.State(), AuthExchange::EState::Refused) << c.what;
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back(), error) << c.what;
        EXPECT_EQ(exchange.FailedFlag(), 1) << c.what;
    }
}

TEST(AuthExchangeTest, MessageWithAnotherIdBeforeTheAnswerIsPassedOver)
{
    // Both frames arrive in one write: the answer behind the other message must not wait for more bytes.
    ScriptedServer server("authserver.py", ServerArguments({"--other-id", "8"}));
    ASSERT_TRUE(server.Running());
    std::vector<std::string> statuses;
    AuthExchange exchange([&statuses](const std::string& text) { statuses.push_back(text); });
    RunLogin(exchange, statuses, server.Port(), "player");
    EXPECT_EQ(exchange.State(), AuthExchange::EState::Succeeded);
    EXPECT_EQ(exchange.FailedFlag(), 0);
    EXPECT_EQ(TicketText(exchange.Answer().ticket), kTicket);
}

TEST(AuthExchangeTest, NewAccountMessageReachesTheServerByteForByte)
{
    ScriptedServer server("authserver.py", ServerArguments({"--password", "907314"}));
    ASSERT_TRUE(server.Running());
    NewAccountData data;
    data.nick = "user";
    data.password = "907314";
    data.email = "u@m.io";
    data.male = true;
    data.year = 1980;
    data.month = 1;
    data.day = 31;
    AuthServerAddress address;
    // Only the port is set; the host keeps the value AuthServerAddress gives it by default.
    address.port = static_cast<std::uint16_t>(server.Port());
    // The last argument is a callback that here returns true whenever it is asked.
    ASSERT_EQ(SendNewAccount(address, data, [] { return true; }), ENewAccountResult::Sent);
    // The server records on its own thread; wait for the line.
    std::string record;
    // The record is written by the server on its own thread, so the file is polled every 10 ms
    // until it has a full line or the stuck-wait bound passes.
    const auto deadline = std::chrono::steady_clock::now() + kStuck;
    while (record.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
    {
        record = testsupport::ReadTextFile(RecordPath());
        if (record.find('\n') == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // nick "user", password "907314" (recorded as "*"), e-mail "u@m.io", male 1, 1980 = 0x07BC, 1, 31.
    EXPECT_NE(record.find("\"id\": 1, \"body\": \"04007573657206002a2a2a2a2a2a060075406d2e696f01bc0701001f00\""),
              std::string::npos)
        << record;
    EXPECT_NE(record.find("\"password_ok\": true"), std::string::npos) << record;
    // complete shows that the server read the whole message body.
    EXPECT_NE(record.find("\"complete\": true"), std::string::npos) << record;
}

TEST(AuthExchangeTest, DiscoveryReadsTheAddressFileOfTheWebHost)
{
    const std::string root = testsupport::TestFolder() + "/web";
    // The address file holds the host on its first line and the port on its second, with CRLF line
    // ends.
    ASSERT_TRUE(testsupport::WriteTextFile(root + "/tarvik/authserverip.txt", "127.0.0.1\r\n13000\r\n"));
    ScriptedServer web("webhost.py", {"--root", root});
    ASSERT_TRUE(web.Running());

    testsupport::RecordingProgress progress;
    AuthServerAddress address;
    // With false as the second argument, the file is fetched from the web host and both fields of
    // the address are replaced.
    ASSERT_TRUE(DiscoverAuthServer(web.Address(), false, address, progress));
    EXPECT_EQ(address.host, "127.0.0.1");
    EXPECT_EQ(address.port, 13000);
    EXPECT_TRUE(progress.Logged("AuthorizationServer IP detected: 127.0.0.1:13000"));
    EXPECT_TRUE(progress.errors.empty());

    // One line keeps the port found last time.
    ASSERT_TRUE(testsupport::WriteTextFile(root + "/tarvik/authserverip.txt", "localhost\n"));
    // A file with only a host line changes the host and leaves the port found before (13000).
    ASSERT_TRUE(DiscoverAuthServer(web.Address(), false, address, progress));
    EXPECT_EQ(address.host, "localhost");
    EXPECT_EQ(address.port, 13000);

    // With "localhost" nothing is loaded and the address stays.
    testsupport::RecordingProgress quiet;
    AuthServerAddress local;
    ASSERT_TRUE(DiscoverAuthServer("http://127.0.0.1:1", true, local, quiet));
    EXPECT_EQ(local.host, "127.0.0.1");
    EXPECT_EQ(local.port, 12101);
    EXPECT_TRUE(quiet.log.empty());

    // A missing file is an error box and no change.
    std::filesystem::remove(root + "/tarvik/authserverip.txt");
    testsupport::RecordingProgress failing;
    // When the file is missing, the call returns false, reports exactly one error, and leaves the
    // address as it was.
    EXPECT_FALSE(DiscoverAuthServer(web.Address(), false, address, failing));
    EXPECT_EQ(failing.errors, std::vector<std::string>{"Cannot detect route to AuthorizationServer"});
    EXPECT_EQ(address.host, "localhost");
}

} // namespace
} // namespace launcher
