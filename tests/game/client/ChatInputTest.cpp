#include "game/client/ChatInput.h"

#include "engine/core/PlatformUtils.h"
#include "game/client/ChatMessage.h"
#include "game/client/ServerTimeSync.h"
#include "game/model/world/PlayerInfo.h"
#include "tests/game/client/ChatFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ChatFixture;

class ChatInputTest : public ChatFixture
{
protected:
    /// The system lines the sending rules queued, oldest first.
    static std::vector<std::string> SystemLines()
    {
        std::vector<std::string> texts;
        while (IntrusivePtr<ChatMessage> line = ChatMessageQueue::Instance().Pop())
        {
            EXPECT_TRUE(line->GetSender().empty());
            texts.push_back(line->GetText());
        }
        return texts;
    }
};

struct ParseCase
{
    const char* lastSender;
    std::string input;
    const char* receiver;
    std::string text;
};

TEST_F(ChatInputTest, ParseTakesReplyAndWhisperCommandsAndLeavesTheRestPublic)
{
    const ParseCase cases[] = {
        {"", "/r hello", "", "/r hello"},            // nobody to answer yet: public as typed
        {"Bob", "/r hello", "Bob", "hello"},         // answers the last private sender
        {"Bob", "/\xEA hi there", "Bob", "hi there"}, // the same key on a Russian keyboard (1251)
        {"Bob", "/r", "", "/r"},                     // three characters or fewer are no command
        {"Bob", "/r ", "", "/r "},
        {"", "/w  Ann  word", "Ann", " word"},       // only the blank after the name goes
        {"", "/w Ann", "", "Ann"},                   // a name and nothing after it: public
        {"", "/\xF6 Ann x", "Ann", "x"},             // whisper key on a Russian keyboard
        {"Bob", "/w Ann r", "Ann", "r"},
        {"", "/whois Ann", "", "/whois Ann"},        // other commands go to the server as typed
        {"", "plain text", "", "plain text"},
        {"", "", "", ""},
    };
    for (const ParseCase& c : cases)
    {
        ChatMessageQueue::Instance().SetLastPrivateSender(c.lastSender);
        std::string receiver = "stale";
        std::string text;
        ParseChatInput(c.input, receiver, text);
        EXPECT_EQ(receiver, c.receiver) << c.input;
        EXPECT_EQ(text, c.text) << c.input;
    }
}

TEST_F(ChatInputTest, EmptyOrOverlongTextIsRefusedSilently)
{
    Advance(10000);
    EXPECT_FALSE(SendChatMessage("", ""));
    EXPECT_FALSE(SendChatMessage("", std::string(251, 'a')));
    EXPECT_TRUE(SystemLines().empty());
    EXPECT_EQ(GameClient::Instance().GetLastChatSendTime(), 0u);
}

TEST_F(ChatInputTest, AntiFloodWantsHalfASecondAndATenthOfASecondPerCharacter)
{
    GameClient& client = GameClient::Instance();
    // No connection: the send itself fails, but a line that passed the rules took the send time.
    client.SetLastChatSendTime(Now());
    Advance(900);
    EXPECT_FALSE(SendChatMessage("", "0123456789")); // 90 ms per character
    EXPECT_EQ(SystemLines(), std::vector<std::string>{"$msg.antiflood"});
    EXPECT_EQ(client.GetLastChatSendTime(), Now() - 900);

    client.SetLastChatSendTime(Now());
    Advance(600);
    (void)SendChatMessage("", "12345"); // 120 ms per character
    EXPECT_TRUE(SystemLines().empty());
    EXPECT_EQ(client.GetLastChatSendTime(), Now());

    Advance(499);
    EXPECT_FALSE(SendChatMessage("", "a")); // under the half second, however short
    EXPECT_EQ(SystemLines(), std::vector<std::string>{"$msg.antiflood"});
}

TEST_F(ChatInputTest, ASilencedPlayerIsToldTheWholeMinutesLeftButMaySendCommands)
{
    // The server's clock runs an hour behind the local one.
    const uint64_t local = GetFileTimeNow(true);
    const uint64_t server = local - 36000000000ull;
    GameClient::Instance().SetServerTimeSync(MakeIntrusive<ServerTimeSync>(server, local));
    IntrusivePtr<PlayerInfo> own = MakeIntrusive<PlayerInfo>(0, "Me", 1);
    own->SetSilencedUntil(server + 5 * 600000000ull + 300000000ull); // five and a half minutes
    OwnPlayerData::Instance().SetOwnPlayerInfo(own);
    Advance(10000);

    EXPECT_FALSE(SendChatMessage("", "hello"));
    EXPECT_EQ(SystemLines(), std::vector<std::string>{"$msg.yousilenced|5"});
    EXPECT_EQ(GameClient::Instance().GetLastChatSendTime(), 0u);

    (void)SendWhois("Ann");
    EXPECT_TRUE(SystemLines().empty());
    EXPECT_EQ(GameClient::Instance().GetLastChatSendTime(), Now());

    // Once the end has passed the player speaks again.
    own->SetSilencedUntil(server - 1);
    Advance(10000);
    (void)SendChatMessage("", "hello");
    EXPECT_TRUE(SystemLines().empty());
    EXPECT_EQ(GameClient::Instance().GetLastChatSendTime(), Now());
}

TEST_F(ChatInputTest, WhoisNeedsAName)
{
    Advance(10000);
    EXPECT_FALSE(SendWhois(""));
    EXPECT_EQ(GameClient::Instance().GetLastChatSendTime(), 0u);
}

} // namespace
