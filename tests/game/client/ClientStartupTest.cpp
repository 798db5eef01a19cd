#include "game/client/ClientStartup.h"

#include "platform/hge/hge.h"
#include "platform/os/Process.h"
#include "tests/game/client/ClientFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::ClientFixture;
using testsupport::ReadTextFile;
using testsupport::WriteTextFile;

constexpr const char* kTicket = "01234567-89AB-CDEF-0123-456789ABCDEF";

struct StartCase
{
    const char* name;
    std::vector<std::string> arguments;
    bool launcherRunning;
    bool clientRunning;
    const char* pendingFile;
    bool runsLoop;
    int32_t exitCode;
    int launcherStarts;
    bool logFileWritten;
};

const std::vector<std::string> kTicketLine = {"-g", "127.0.0.1", "12201", "tester", kTicket};

const StartCase kCases[] = {
    {"NoArguments", {}, false, false, nullptr, false, 0, 1, true},
    {"FourArgumentsAfterTheProgram", {"-g", "127.0.0.1", "12201", "tester"}, false, false, nullptr, false, 0, 1, true},
    {"UnknownMode", {"-x", "127.0.0.1", "12201", "tester", kTicket}, false, false, nullptr, false, 0, 1, true},
    {"TicketModeInCapitalsWithAnExtraArgument", {"-G", "127.0.0.1", "12201", "tester", kTicket, "more"}, false, false,
     nullptr, true, 0, 0, true},
    {"LauncherRunning", kTicketLine, true, false, nullptr, false, -1, 0, false},
    {"SecondClient", kTicketLine, false, true, nullptr, false, -1, 0, false},
    {"LauncherUpdatedInASubFolder", kTicketLine, false, false, "bin/tarvik-", false, 0, 1, true},
    {"OtherFileUpdated", kTicketLine, false, false, "core-", true, 0, 0, true},
};

void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class ClientStartupDummyVideo : public ClientFixture, public ::testing::WithParamInterface<StartCase>
{
};

// The start-up's decisions: which arguments run the client, when the launcher is started instead,
// and when the client ends at once, silently, because the launcher or another client runs.
TEST_P(ClientStartupDummyVideo, DecidesAsTheTableSays)
{
    const StartCase& c = GetParam();
    platform::InstanceBlock launcher;
    platform::InstanceBlock otherClient;
    if (c.launcherRunning)
    {
        ASSERT_EQ(launcher.Open(ClientStartup::kLauncherBlockName), platform::InstanceBlock::EOpenResult::Owner);
    }
    if (c.clientRunning)
    {
        ASSERT_EQ(otherClient.Open(ClientStartup::kClientBlockName), platform::InstanceBlock::EOpenResult::Owner);
    }
    if (c.pendingFile)
    {
        ASSERT_TRUE(WriteTextFile(m_install + "/" + c.pendingFile, "new"));
    }

    ClientStartup startup(CommandLine(c.arguments));
    int32_t exitCode = 99;
    EXPECT_EQ(startup.Start(exitCode), c.runsLoop);
    if (!c.runsLoop)
    {
        EXPECT_EQ(exitCode, c.exitCode);
    }
    EXPECT_EQ(m_launcherStarts, c.launcherStarts);
    EXPECT_EQ(m_loaderPushes, c.runsLoop ? 1 : 0) << "the loader comes last, once everything else stands";
    EXPECT_EQ(std::filesystem::exists(LogFile()), c.logFileWritten);
    if (c.launcherStarts > 0)
    {
        EXPECT_TRUE(Logged("Warning: Launching Tarvik..."));
        EXPECT_TRUE(Logged("Hint: Exec return code: 1"));
    }
    if (c.pendingFile)
    {
        EXPECT_EQ(ReadTextFile(m_install + "/" + std::string(c.pendingFile, std::strlen(c.pendingFile) - 1)), "new");
    }
    if (!c.runsLoop)
        return;

    GameClient& client = GameClient::Instance();
    ASSERT_EQ(client.GetAuthorizationInfo().m_servers.size(), 1u);
    const GameServerAddress& address = client.GetAuthorizationInfo().m_servers[0];
    EXPECT_EQ(address.host, "127.0.0.1");
    EXPECT_EQ(address.port, 12201);
    EXPECT_EQ(address.firstExtra, -1);
    EXPECT_EQ(address.secondExtra, 0);
    EXPECT_EQ(client.GetAuthorizationInfo().m_ticket.ToString(), kTicket);
    EXPECT_EQ(client.GetUserName(), "tester");
    EXPECT_EQ(Core::Instance().m_title, "Tarvik client 0.1");
    EXPECT_TRUE(Application::Instance().IsInitialized());
    std::uint32_t windowId = 0;
    std::uint32_t pid = 0;
    ASSERT_TRUE(platform::InstanceBlock::ReadBlock(ClientStartup::kClientBlockName, windowId, pid));
    EXPECT_EQ(pid, static_cast<std::uint32_t>(getpid()));
    EXPECT_EQ(windowId, static_cast<std::uint32_t>(Application::Instance().GetHge()->System_GetState(HGE_WINDOWID)));
    // The ticket grants entry to the game: that it arrived is logged, never the ticket itself.
    const std::string logText = ReadTextFile(LogFile());
    EXPECT_NE(logText.find("Ticket received for tester"), std::string::npos);
    EXPECT_EQ(logText.find(kTicket), std::string::npos);
}

// Without a loader nothing would ever enter the game server: the start fails with the failure code.
TEST_F(ClientFixture, WithoutALoaderTheStartFails)
{
    ClientStartup::SetLoaderHook(nullptr);
    ClientStartup startup(CommandLine(kTicketLine));
    int32_t exitCode = 99;
    EXPECT_FALSE(startup.Start(exitCode));
    EXPECT_EQ(exitCode, ClientStartup::kExitFailure);
    EXPECT_TRUE(Logged("Error: No loader screen to start with"));
}

// The self-update touches the installation the program runs from (as the system reports it), never
// a folder named by argument 0, which the caller chooses.
TEST_F(ClientFixture, SelfUpdateIgnoresTheFolderOfArgumentZero)
{
    const std::string elsewhere = testsupport::TestFolder() + "/elsewhere";
    ASSERT_TRUE(WriteTextFile(elsewhere + "/notes-", "pending elsewhere"));
    ASSERT_TRUE(WriteTextFile(m_install + "/notes-", "pending here"));
    std::vector<std::string> arguments = kTicketLine;
    arguments.insert(arguments.begin(), elsewhere + "/core");
    ClientStartup startup(arguments);
    int32_t exitCode = 99;
    EXPECT_TRUE(startup.Start(exitCode));
    EXPECT_EQ(ReadTextFile(m_install + "/notes"), "pending here");
    EXPECT_TRUE(std::filesystem::exists(elsewhere + "/notes-"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere + "/notes"));
    EXPECT_EQ(m_sleeps, std::vector<uint32_t>{500});
}

// A second client started while the first is still starting asks the first to come to the front.
// The first owns the client block from its first step on, so the request must not end it, whether
// it goes on to start the launcher or waits for its self-update before the window exists.
TEST_F(ClientFixture, ASecondClientDuringTheStartLeavesTheFirstRunning)
{
    const struct
    {
        const char* name;
        std::vector<std::string> arguments;
        const char* pendingFile;
        bool runsLoop;
    } cases[] = {
        {"while it starts the launcher", {}, nullptr, false},
        {"while it waits for its self-update", kTicketLine, "core-", true},
    };
    const std::string core = std::string(std::getenv("TARVIK_BIN_DIR")) + "/core";
    int secondExitCode = 0;
    bool secondStarted = false;
    auto startSecondClient = [&] {
        int pid = 0;
        secondStarted = platform::SpawnProcess(core, kTicketLine, &pid) && platform::WaitProcess(pid, secondExitCode);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Whatever an earlier start in this process installed, the signal starts with its default
        // action: ending the process.
        std::signal(SIGUSR1, SIG_DFL);
        (void)platform::InstanceBlock::TakeRaiseRequest();
        secondStarted = false;
        LauncherStarter::Instance().m_startHook = [&] {
            startSecondClient();
            return ++m_launcherStarts;
        };
        platform::SetSleepOverride([&](uint32_t ms) {
            m_sleeps.push_back(ms);
            startSecondClient();
        });
        if (c.pendingFile)
        {
            ASSERT_TRUE(WriteTextFile(m_install + "/" + c.pendingFile, "new"));
        }

        ClientStartup startup(CommandLine(c.arguments));
        int32_t exitCode = 99;
        EXPECT_EQ(startup.Start(exitCode), c.runsLoop);
        ASSERT_TRUE(secondStarted);
        EXPECT_EQ(secondExitCode, 255) << "the second client ends at once";
        EXPECT_TRUE(platform::InstanceBlock::TakeRaiseRequest()) << "the request waits for the window";
        std::uint32_t windowId = 0;
        std::uint32_t pid = 0;
        ASSERT_TRUE(platform::InstanceBlock::ReadBlock(ClientStartup::kClientBlockName, windowId, pid));
        EXPECT_EQ(pid, static_cast<std::uint32_t>(getpid()));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ClientStartupDummyVideo, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

} // namespace
