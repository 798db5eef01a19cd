#include "game/client/GameClient.h"

#include "engine/core/BaseFile.h"
#include "engine/core/DatagramChannel.h"
#include "engine/core/DatagramManager.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/PlatformUtils.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "game/client/ChatInput.h"
#include "game/client/ChatMessage.h"
#include "game/client/ChatMessageQueue.h"
#include "game/client/Command.h"
#include "game/client/LauncherStarter.h"
#include "game/client/ServerTimeSync.h"
#include "game/model/world/ServerTimeRecord.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/engine/core/ServerSession.h"
#include "tests/engine/presentation/ScreenFixture.h"
#include "tests/game/client/ConnectionFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::PumpUntil;
using testsupport::ServerSession;

constexpr const char* kTicket = "01234567-89AB-CDEF-0123-456789ABCDEF";
// Message 17 as the client sends it: the id, then the ticket's empty flag and its UUID with the
// first three groups little-endian.
constexpr const char* kEnterPayload = "1100" "00" "67452301ab89efcd0123456789abcdef";

class GameClientDummyVideo : public testsupport::ConnectionFixture
{
protected:
    /// Points the client at the server with the test's ticket and enters.
    [[nodiscard]] bool Enter(uint16_t port)
    {
        GameClient& client = GameClient::Instance();
        client.GetAuthorizationInfo().m_servers.push_back(GameServerAddress{"127.0.0.1", port, -1, 0});
        return client.GetAuthorizationInfo().m_ticket.FromString(kTicket) && client.EnterGameServer();
    }

    [[nodiscard]] static bool Pump(const std::function<bool()>& done) { return PumpUntil(done, [] { Frame(); }); }
    [[nodiscard]] static bool BoxShown() { return ScreenManager::Instance().FindScreen("PopupScreen") != nullptr; }
};

// The ticket goes out as message 17 with flags 7 (small: checksum and scrambling travel); the
// server's acceptance records its clock, the male flag, the entered state and holds the dispatch.
// Disconnecting sends the logout (18) while still connected.
TEST_F(GameClientDummyVideo, EntersWithTheTicketAndRecordsTheServerTime)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({"enter time=0x01DB000011112222 male=0", "wait 3"}));
    GameClient& client = GameClient::Instance();
    ASSERT_TRUE(Enter(server.Port()));
    EXPECT_TRUE(Logged("Hint: Connecting to GameServer: 127.0.0.1:" + std::to_string(server.Port())));
    EXPECT_TRUE(Logged("Hint: Entering to GameServer..."));
    const uint64_t before = GetFileTimeNow(true);
    ASSERT_TRUE(Pump([&] { return client.IsEntered(); }));
    const uint64_t after = GetFileTimeNow(true);

    ASSERT_TRUE(client.GetServerTimeSync());
    EXPECT_EQ(client.GetServerTimeSync()->GetServerTime(), 0x01DB000011112222u);
    EXPECT_GE(client.GetServerTimeSync()->GetLocalTime(), before);
    EXPECT_LE(client.GetServerTimeSync()->GetLocalTime(), after);
    // The model sees the same record (player display names read it).
    const std::optional<ServerTimeRecord> timeRecord = GetServerTimeRecord();
    ASSERT_TRUE(timeRecord);
    EXPECT_EQ(timeRecord->serverTime, 0x01DB000011112222u);
    EXPECT_EQ(timeRecord->localTime, client.GetServerTimeSync()->GetLocalTime());
    EXPECT_EQ(client.GetAuthorizationInfo().m_male, 0);
    EXPECT_TRUE(client.IsHeld());
    EXPECT_TRUE(Logged("Hint: ----- Command: 17, size: 10"));
    EXPECT_TRUE(Logged("Hint: Ticket used."));
    EXPECT_EQ(client.GetIncomingDataSize(), 12u);
    EXPECT_EQ(client.GetOutgoingDataSize(), 19u);
    const IntrusivePtr<DatagramChannel> channel = DatagramManager::Instance().FindChannel(GameClient::kChannelId);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->GetTag(), GameClient::kChannelTag);
    EXPECT_EQ(channel->GetReceiveTimeout(), 60000u);

    // A message large enough to be compressed travels with all three flags.
    IntrusivePtr<Command> large = MakeIntrusive<Command>(54);
    large->SetBody(MakeIntrusive<MemoryFile>());
    const std::string text(80, 'x');
    large->GetBody()->Write(text.data(), static_cast<int32_t>(text.size()));
    ASSERT_TRUE(client.Send(large));
    client.Disconnect();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.IsEntered());
    EXPECT_EQ(server.Finish(), 0);
    const std::vector<std::string> record = server.Record();
    ASSERT_GE(record.size(), 3u);
    EXPECT_EQ(record[0], std::string("DATAGRAM 05 ") + kEnterPayload);
    std::string largeHex = "3600";
    for (int i = 0; i < 80; ++i)
        largeHex += "78"; // 'x'
    EXPECT_EQ(record[1], "DATAGRAM 07 " + largeHex);
    EXPECT_EQ(record[2], "DATAGRAM 05 1200");
    EXPECT_EQ(client.GetOutgoingDataSize(), 19u + 82u + 2u);
}

TEST_F(GameClientDummyVideo, ARefusedTicketShowsTheErrorBox)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({"enter accepted=0"}));
    GameClient& client = GameClient::Instance();
    ASSERT_TRUE(Enter(server.Port()));
    ASSERT_TRUE(Pump(BoxShown));
    EXPECT_FALSE(client.IsEntered());
    EXPECT_FALSE(client.GetServerTimeSync());
    EXPECT_TRUE(Logged("Warning: Error: cannot enter GameServer"));
}

// A kick with a reason: the client says goodbye and disconnects, and the box with the reason's text
// restarts the launcher; the server sees the client's own logout (18) before the connection closes.
TEST_F(GameClientDummyVideo, AKickWithAReasonShowsItsTextAndDisconnects)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({"enter", "reply 18 reason=1", "wait-close"}));
    GameClient& client = GameClient::Instance();
    ASSERT_TRUE(Enter(server.Port()));
    ASSERT_TRUE(Pump([&] { return client.IsEntered(); }));
    client.SetHold(false);
    ASSERT_TRUE(Pump(BoxShown));
    EXPECT_TRUE(Logged("Warning: Second client detected"));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(server.Finish(), 0);
    const std::vector<std::string> record = server.Record();
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(record[1], "DATAGRAM 05 1200");
}

// Whatever way the connection breaks, the client ends up with one "Connection failed" box (no
// second one while it is shown) and no crash; the box's button shuts down and starts the launcher.
TEST_F(GameClientDummyVideo, ALostConnectionShowsOneBoxWhoseButtonRestartsTheLauncher)
{
    for (const char* fault : {"close", "bad-magic", "bad-checksum", "bad-zlib", "oversize", "truncated"})
    {
        SCOPED_TRACE(fault);
        m_log.reset();
        m_log = std::make_unique<testsupport::LogCapture>();
        ServerSession server;
        ASSERT_TRUE(server.Start({"enter", fault}));
        GameClient& client = GameClient::Instance();
        client.GetAuthorizationInfo().m_servers.clear();
        ASSERT_TRUE(Enter(server.Port()));
        ASSERT_TRUE(Pump(BoxShown));
        for (int frame = 0; frame < 20; ++frame)
            Frame();
        EXPECT_EQ(CountLogged("Warning: Connection failed"), 1);
        EXPECT_EQ(ScreenManager::Instance().GetScreenCount(), 1);
        EXPECT_FALSE(client.IsConnected());
        client.Disconnect();
        server.Finish();
        ScreenManager::Instance().RemoveAllScreens();
    }

    // Once more, this time clicking the box's button.
    ServerSession server;
    ASSERT_TRUE(server.Start({"enter", "close"}));
    GameClient::Instance().GetAuthorizationInfo().m_servers.clear();
    ASSERT_TRUE(Enter(server.Port()));
    ASSERT_TRUE(Pump(BoxShown));
    const IntrusivePtr<Screen> shown = ScreenManager::Instance().FindScreen("PopupScreen");
    const IntrusivePtr<GUIComponent> yes = shown->FindComponent("yesbutton");
    ASSERT_TRUE(yes);
    yes->Click(true);
    // The shut-down ends the loop: from then on a frame says so.
    for (int frame = 0; frame < 50 && m_launcherStarts == 0; ++frame)
    {
        s_ticks += 10;
        (void)hgetest::StepFrame();
    }
    EXPECT_EQ(m_launcherStarts, 1);
    EXPECT_TRUE(Logged("Hint: Launch tarvik: 1"));
    EXPECT_TRUE(Logged("Hint: Core shutdown"));
}

// A connection lost during a battle ends the battle: the battle link is reset and the battle game's
// reset hook runs once, before the one "Connection failed" box.
TEST_F(GameClientDummyVideo, ALostConnectionDuringABattleRunsTheBattleResetOnce)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({"enter", "close"}));
    GameClient& client = GameClient::Instance();
    int resets = 0;
    bool boxBeforeReset = false;
    client.m_battleReset = [&] {
        ++resets;
        boxBeforeReset = BoxShown();
    };
    BattleLink::Instance().SetActive(true);
    ASSERT_TRUE(Enter(server.Port()));
    ASSERT_TRUE(Pump(BoxShown));
    for (int frame = 0; frame < 20; ++frame)
        Frame();
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(boxBeforeReset);
    EXPECT_FALSE(BattleLink::Instance().IsActive());
    EXPECT_EQ(CountLogged("Warning: Connection failed"), 1);
    client.Disconnect();
    server.Finish();
}

// The taskbar entry flashes every 1100 ms (more than that since the last flash); starting the
// flashing again while it runs keeps the interval instead of flashing at once.
TEST_F(GameClientDummyVideo, FlashingKeepsItsIntervalWhenStartedAgain)
{
    GameClient& client = GameClient::Instance();
    const int before = hgetest::WindowFlashCount();
    auto flashes = [&] { return hgetest::WindowFlashCount() - before; };
    Advance(5000); // the client has run for a while
    client.SetFlashing(true);
    client.Execute();
    EXPECT_EQ(flashes(), 1) << "the first flash comes at once";
    Advance(1100);
    client.Execute();
    EXPECT_EQ(flashes(), 1);
    Advance(1);
    client.Execute();
    EXPECT_EQ(flashes(), 2);

    Advance(600);
    client.SetFlashing(true);
    client.Execute();
    EXPECT_EQ(flashes(), 2) << "a second start does not restart the interval";
    Advance(501);
    client.Execute();
    EXPECT_EQ(flashes(), 3);

    client.SetFlashing(false);
    EXPECT_FALSE(client.IsFlashing());
    Advance(5000);
    client.Execute();
    EXPECT_EQ(flashes(), 3);
}

// Messages that arrive while the dispatch is held wait in order and are then taken one per step.
TEST_F(GameClientDummyVideo, HeldMessagesWaitAndThenComeOnePerStepInOrder)
{
    static std::vector<std::string> s_texts;
    s_texts.clear();
    ServerSession server;
    ASSERT_TRUE(server.Start({"enter", "reply 54 sender=a receiver=b text=first",
                              "reply 54 sender=a receiver=b text=second", "send e803aa"}));
    GameClient& client = GameClient::Instance();
    client.SetHandler(54, [](const IntrusivePtr<Command>& command) {
        std::string sender, receiver, text;
        ReadString(*command->GetBody(), sender);
        ReadString(*command->GetBody(), receiver);
        ReadString(*command->GetBody(), text);
        s_texts.push_back(text);
        return CheckStreamEnd(*command);
    });
    ASSERT_TRUE(Enter(server.Port()));
    ASSERT_TRUE(Pump([&] { return client.IsEntered(); }));
    // Give the later messages time to arrive; none is taken while held.
    const IntrusivePtr<DatagramChannel> channel = DatagramManager::Instance().FindChannel(GameClient::kChannelId);
    ASSERT_TRUE(Pump([&] { return channel->GetQueueSize() == 3; }));
    EXPECT_TRUE(s_texts.empty());

    client.SetHold(false);
    Frame();
    EXPECT_EQ(s_texts, std::vector<std::string>{"first"});
    Frame();
    EXPECT_EQ(s_texts, (std::vector<std::string>{"first", "second"}));
    Frame();
    EXPECT_TRUE(Logged("Warning: Client: unknown command: 1000"));
    client.Disconnect();
}

TEST_F(GameClientDummyVideo, SendingWithoutAConnectionIsRefusedAndDisconnectIsHarmless)
{
    GameClient& client = GameClient::Instance();
    client.SetEntered(true);
    client.Disconnect();
    EXPECT_FALSE(client.IsEntered());
    EXPECT_FALSE(client.Send(MakeIntrusive<Command>(18)));
    EXPECT_TRUE(Logged("Warning: Cannot send data: game is not connected to server"));
    EXPECT_FALSE(client.EnterGameServer());
    EXPECT_TRUE(Logged("Error: Unknown GameServer ip"));
    EXPECT_EQ(client.GetOutgoingDataSize(), 0u);
}

// A private line from the scripted server reaches the chat queue through the connection; once a
// chat screen formatted it, "/r" answers its sender, and the server reads message 54 with the
// receiver and the text exactly to its end.
TEST_F(GameClientDummyVideo, APrivateChatLineIsAnsweredWithReply)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({"enter", "reply 54 sender=Ann receiver=Me text=psst", "expect 54 receiver=Ann text=hi"}));
    GameClient& client = GameClient::Instance();
    ASSERT_TRUE(Enter(server.Port()));
    ASSERT_TRUE(Pump([&] { return client.IsEntered(); }));
    // The intro screens would release the hold.
    client.SetHold(false);
    ChatMessageQueue& queue = ChatMessageQueue::Instance();
    ASSERT_TRUE(Pump([&] { return queue.HasMessages(); }));

    const IntrusivePtr<ChatMessage> line = queue.Pop();
    EXPECT_EQ(line->GetSender(), "Ann");
    EXPECT_EQ(line->GetReceiver(), "Me");
    std::vector<std::string> shown;
    line->Format(shown, 400.0f, 0, false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("psst"), std::string::npos);

    std::string receiver;
    std::string text;
    ParseChatInput("/r hi", receiver, text);
    EXPECT_EQ(receiver, "Ann");
    Advance(1000);
    EXPECT_TRUE(SendChatMessage(receiver, text));
    client.Disconnect();
    EXPECT_EQ(server.Finish(), 0);
    ChatMessageQueue::DestroyInstance();
}

} // namespace
