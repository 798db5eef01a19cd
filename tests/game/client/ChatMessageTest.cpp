/*
 * Exercises chat lines from queue to screen: the singleton ChatMessageQueue orders, drops and caps
 * lines, and ChatMessage::Format turns a line into colour-tagged, wrapped, optionally timed screen
 * lines. Formatting also updates shared state: the queue's last private sender and the client's
 * taskbar flashing. The last test feeds chat messages through GameClient::ProcessCommand, which
 * accepts a message only when its body is read exactly to the end. The own player name comes from
 * OwnPlayerData, so tests that need it set it before formatting.
 */
#include "game/client/ChatMessage.h"

#include "game/client/MessageIds.h"
#include "game/model/world/PlayerInfo.h"
#include "tests/game/client/ChatFixture.h"
#include "tests/game/client/ReceivedMessage.h"

#include <gtest/gtest.h>

#include <cctype>


namespace {

using testsupport::ChatFixture;
using testsupport::Received;
using testsupport::WireBytes;

using Lines = std::vector<std::string>;

/// "[hh:mm:ss] " at the front, with a valid time of day.
bool IsTimePrefix(const std::string& text)
{
    // Fixed positions: brackets at 0 and 9, colons at 3 and 6, a space at 10; "[07:05:59] x"
    // passes, while "[24:00:00] " fails the hour check.
    if (text.size() < 11 || text[0] != '[' || text[3] != ':' || text[6] != ':' || text.substr(9, 2) != "] ")
        return false;
    // Non-digits yield 99 so the range checks fail; stoi only ever sees two digits.
    const auto number = [&](size_t at) { return std::isdigit(static_cast<unsigned char>(text[at])) &&
                                                std::isdigit(static_cast<unsigned char>(text[at + 1]))
                                                ? std::stoi(text.substr(at, 2)) : 99; };
    return number(1) < 24 && number(4) < 60 && number(7) < 60;
}

class ChatMessageTest : public ChatFixture
{
protected:
    // The "earlier" line shows that Format appends rather than replaces; it is removed so only the
    // new lines are compared.
    static Lines Format(const ChatMessage& message, float width = 1000.0f, bool showTime = false)
    {
        Lines lines{"earlier"};
        message.Format(lines, width, 0, showTime);
        lines.erase(lines.begin());
        return lines;
    }

    static void SetOwnName(const std::string& name)
    {
        // The own name picks the header colour and tells whether a private line was sent or
        // received.
        OwnPlayerData::Instance().SetOwnPlayerInfo(MakeIntrusive<PlayerInfo>(0, name, 1));
    }
};

TEST_F(ChatMessageTest, QueueKeepsOrderAndDropsEmptyLines)
{
    ChatMessageQueue& queue = ChatMessageQueue::Instance();
    EXPECT_FALSE(queue.HasMessages());
    // An empty queue pops null.
    EXPECT_FALSE(queue.Pop());
    queue.Push(MakeIntrusive<ChatMessage>("a", "", "first"));
    // An empty text and a null line are both dropped, so only two lines come out.
    queue.Push(MakeIntrusive<ChatMessage>("b", "", ""));
    queue.Push(nullptr);
    queue.Push(MakeIntrusive<ChatMessage>("c", "", "second"));
    ASSERT_TRUE(queue.HasMessages());
    EXPECT_EQ(queue.Pop()->GetText(), "first");
    EXPECT_EQ(queue.Pop()->GetText(), "second");
    EXPECT_FALSE(queue.HasMessages());
}

TEST_F(ChatMessageTest, AFloodOfLinesNoScreenTakesKeepsTheNewestOnes)
{
    ChatMessageQueue& queue = ChatMessageQueue::Instance();
    // Five lines past the cap push out the oldest, "0" to "4", so the first pop gives "5".
    for (size_t i = 0; i < ChatMessageQueue::kMaxLines + 5; ++i)
        queue.Push(MakeIntrusive<ChatMessage>("s", "", std::to_string(i)));
    EXPECT_EQ(queue.GetCount(), ChatMessageQueue::kMaxLines);
    EXPECT_EQ(queue.Pop()->GetText(), "5");
}

TEST_F(ChatMessageTest, PublicAlliedAndPrivateLinesHaveTheirCaptionsAndColours)
{
    SetOwnName("Me");
    // A receiver of "$" selects the allies caption; an empty receiver gives no caption.
    EXPECT_EQ(Format(ChatMessage("Ann", "", "hi")), Lines{"#{!0xFF22FF22}Ann: #{!}#{!0xFFFEFEBA}hi"});
    EXPECT_EQ(Format(ChatMessage("Ann", "$", "go")),
              Lines{"#{!0xFF22FF22}Ann to allies: #{!}#{!0xFFFEFEBA}go"});
    // A line without a receiver leaves the last private sender unset.
    EXPECT_EQ(Format(ChatMessage("Me", "", "hey")), Lines{"#{!0xFFFFFF22}Me: #{!}#{!0xFFDDDD00}hey"});
    EXPECT_EQ(ChatMessageQueue::Instance().GetLastPrivateSender(), "");
    EXPECT_EQ(Format(ChatMessage("Ann", "Me", "psst")),
              Lines{"#{!0xFF22FF22}Ann to Me: #{!}#{!0xFFFF8888}psst"});
    // Only after formatting a received private line does "/r" have someone to answer.
    EXPECT_EQ(ChatMessageQueue::Instance().GetLastPrivateSender(), "Ann");
    // The own private line makes the player the one "/r" answers, and keeps the private colour.
    EXPECT_EQ(Format(ChatMessage("Me", "Ann", "ok")), Lines{"#{!0xFFFFFF22}Me to Ann: #{!}#{!0xFFFF8888}ok"});
    EXPECT_EQ(ChatMessageQueue::Instance().GetLastPrivateSender(), "Me");
}

TEST_F(ChatMessageTest, LongLinesWrapAfterTheHeaderAndEveryLineGetsTheTextColour)
{
    // "Ann: " is 50 pixels of the 100: the first line holds five more characters.
    EXPECT_EQ(Format(ChatMessage("Ann", "", "abc de fghij klm"), 100.0f),
              (Lines{"#{!0xFF22FF22}Ann: #{!}#{!0xFFFEFEBA}abc ", "#{!0xFFFEFEBA}de fghij ", "#{!0xFFFEFEBA}klm"}));
    // A sender name longer than a word may be is shown whole; the text's long word is cut.
    const std::string longName(30, 'N');
    // The 40-character word shows as ten letters and "...", while the 30-character name is kept
    // whole.
    EXPECT_EQ(Format(ChatMessage(longName, "", std::string(40, 'z')), 1000.0f),
              Lines{"#{!0xFF22FF22}" + longName + ": #{!}#{!0xFFFEFEBA}zzzzzzzzzz..."});
}

TEST_F(ChatMessageTest, SystemLinesAreLocalisedWithoutColoursAndTimeIsOptional)
{
    // An empty sender marks a system line: the "$" key is localised, "|3" fills its argument, and
    // no colour tags are added.
    EXPECT_EQ(Format(ChatMessage("", "", "$msg.yousilenced|3")), Lines{"silenced for 3 min"});
    const Lines timed = Format(ChatMessage("", "", "$msg.antiflood"), 1000.0f, true);
    ASSERT_EQ(timed.size(), 1u);
    // The time prefix takes exactly 11 characters, so the localised text starts at 11.
    EXPECT_TRUE(IsTimePrefix(timed[0]) && timed[0].substr(11) == "too fast") << timed[0];
    const Lines header = Format(ChatMessage("Ann", "", "x"), 1000.0f, true);
    ASSERT_EQ(header.size(), 1u);
    const std::string colour = "#{!0xFF22FF22}";
    // On a timed header line the time comes after the sender colour tag and before the name.
    ASSERT_EQ(header[0].substr(0, colour.size()), colour);
    EXPECT_TRUE(IsTimePrefix(header[0].substr(colour.size())) &&
                header[0].substr(colour.size() + 11) == "Ann: #{!}#{!0xFFFEFEBA}x")
        << header[0];
    // An empty text formats to no lines at all.
    EXPECT_TRUE(Format(ChatMessage("Ann", "", "")).empty());
}

TEST_F(ChatMessageTest, ALineArrivingWhileTheWindowHasNoFocusFlashesTheTaskbar)
{
    Core::Instance().SetActive(true);
    (void)Format(ChatMessage("Ann", "", "x"));
    EXPECT_FALSE(GameClient::Instance().IsFlashing());
    // Flashing starts only when a line is formatted while Core is inactive.
    Core::Instance().SetActive(false);
    (void)Format(ChatMessage("Ann", "", "x"));
    EXPECT_TRUE(GameClient::Instance().IsFlashing());
}

TEST_F(ChatMessageTest, ServerLinesJoinTheQueueOnlyWhenReadExactly)
{
    GameClient& client = GameClient::Instance();
    // Code page bytes are kept as the server sent them.
    EXPECT_TRUE(client.ProcessCommand(Received(MessageId::kChat, WireBytes().Str("Ann").Str("").Str("\xEF\xF0\xE8 %s %n"))));
    const WireBytes cut = WireBytes().Str("Bob").Str("").Str("cut");
    // Dropping the last byte makes the read fail, so the message is refused.
    EXPECT_FALSE(client.ProcessCommand(Received(MessageId::kChat, cut.Truncated(cut.Size() - 1))));
    // A byte after the text is left unread; it is refused and logged, as checked at the end.
    EXPECT_FALSE(client.ProcessCommand(Received(MessageId::kChat, WireBytes().Str("Bob").Str("").Str("more").U8(0))));
    EXPECT_FALSE(client.ProcessCommand(Received(MessageId::kChat)));
    // ProcessCommand accepts an empty text, but the queue drops it, so only Ann's line is queued.
    EXPECT_TRUE(client.ProcessCommand(Received(MessageId::kChat, WireBytes().Str("Bob").Str("Me").Str(""))));
    ChatMessageQueue& queue = ChatMessageQueue::Instance();
    ASSERT_EQ(queue.GetCount(), 1u);
    const IntrusivePtr<ChatMessage> line = queue.Pop();
    EXPECT_EQ(line->GetSender(), "Ann");
    EXPECT_EQ(line->GetText(), "\xEF\xF0\xE8 %s %n");
    EXPECT_EQ(Format(*line), Lines{"#{!0xFF22FF22}Ann: #{!}#{!0xFFFEFEBA}\xEF\xF0\xE8 %s %n"});
    EXPECT_TRUE(Logged("Stream has unprocessed data: 1"));
}

} // namespace
