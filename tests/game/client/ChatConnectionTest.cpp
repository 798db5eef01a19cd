/*
 * Tests the chat path end to end against a scripted game server session. The fixture starts from
 * the binary folder the environment names and uses short string lengths. It also stubs the
 * launcher, and it destroys the client, queue, datagram and launcher singletons after each test.
 * The test enters the game server with a hand-set ticket and address, reads a private line from
 * the chat queue and answers it with "/r". The server script then checks the message it receives.
 */
#include "game/client/ChatInput.h"

#include "engine/core/BaseFile.h"
#include "engine/core/DatagramManager.h"
#include "game/client/ChatMessage.h"
#include "game/client/ChatMessageQueue.h"
#include "game/client/GameClient.h"
#include "game/client/LauncherStarter.h"
#include "tests/engine/core/ServerSession.h"
#include "tests/engine/presentation/ScreenFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using testsupport::PumpUntil;
using testsupport::ServerSession;

constexpr const char* kTicket = "01234567-89AB-CDEF-0123-456789ABCDEF";

class ChatConnectionDummyVideo : public testsupport::ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The scripted server and its data are found relative to this folder, so the test cannot
        // run without it.
        const char* bin = std::getenv("TARVIK_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        std::filesystem::current_path(bin);
        BaseFile::SetShortStringLengths(true);
        // The hook returns 0 so no real launcher starts.
        LauncherStarter::Instance().m_startHook = [] { return 0; };
    }

    void TearDown() override
    {
        // Singletons go before ScreenFixture's own teardown, and the string length mode is
        // restored last.
        GameClient::DestroyInstance();
        ChatMessageQueue::DestroyInstance();
        DatagramManager::DestroyInstance();
        LauncherStarter::DestroyInstance();
        ScreenFixture::TearDown();
        BaseFile::SetShortStringLengths(false);
    }
};

// A private line from the scripted server reaches the queue through the connection; once a chat
// screen formatted it, "/r" answers its sender, and the server reads message 54 with the receiver
// and the text exactly to its end.
TEST_F(ChatConnectionDummyVideo, APrivateLineIsAnsweredWithReply)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({"enter", "reply 54 sender=Ann receiver=Me text=psst", "expect 54 receiver=Ann text=hi"}));
    GameClient& client = GameClient::Instance();
    // Server list and ticket are filled by hand in place of a login; -1 and 0 are the two extra
    // values.
    client.GetAuthorizationInfo().m_servers.push_back(GameServerAddress{"127.0.0.1", server.Port(), -1, 0});
    ASSERT_TRUE(client.GetAuthorizationInfo().m_ticket.FromString(kTicket));
    ASSERT_TRUE(client.EnterGameServer());
    ASSERT_TRUE(PumpUntil([&] { return client.IsEntered(); }, [] { Frame(); }));
    // The intro screens would release the hold.
    client.SetHold(false);
    ChatMessageQueue& queue = ChatMessageQueue::Instance();
    ASSERT_TRUE(PumpUntil([&] { return queue.HasMessages(); }, [] { Frame(); }));

    const IntrusivePtr<ChatMessage> line = queue.Pop();
    EXPECT_EQ(line->GetSender(), "Ann");
    EXPECT_EQ(line->GetReceiver(), "Me");
    std::vector<std::string> shown;
    // Formatting at 400 pixels wide is what records Ann as the last private sender for "/r".
    line->Format(shown, 400.0f, 0, false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("psst"), std::string::npos);

    std::string receiver;
    std::string text;
    ParseChatInput("/r hi", receiver, text);
    EXPECT_EQ(receiver, "Ann");
    // Lets the anti-flood pause, at least half a second plus a tenth of a second per character,
    // pass before sending.
    Advance(1000);
    EXPECT_TRUE(SendChatMessage(receiver, text));
    client.Disconnect();
    // The session returns 0 once the script's expected message arrived as written.
    EXPECT_EQ(server.Finish(), 0);
}

} // namespace
