// The battle step's chat: the lines the chat queue holds reach the battle screen's chat one message
// a step, wrapped to 600 pixels of the language's first font, under SDL's dummy video driver over the
// data set's layout.
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/ChatMessage.h"
#include "game/client/ChatMessageQueue.h"
#include "tests/game/battle/GameScreenFixture.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

using testsupport::GameScreenDummyVideo;

/// The text of a chat line without its colour mark-up.
std::string Plain(const std::string& line)
{
    std::string plain;
    for (size_t at = 0; at < line.size(); ++at)
    {
        if (line.compare(at, 2, "#{") == 0)
        {
            const size_t end = line.find('}', at);
            if (end != std::string::npos)
            {
                at = end;
                continue;
            }
        }
        plain += line[at];
    }
    return plain;
}

/// The first run of one kind of character (letters and digits, or the others) of a text.
std::string FirstRun(const std::string& text)
{
    size_t length = 0;
    const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    while (length < text.size() && alnum(text[length]) == alnum(text[0]))
        ++length;
    return text.substr(0, length);
}

std::vector<std::string> ChatLines(const GameScreen& screen)
{
    std::vector<std::string> lines;
    const IntrusivePtr<TextBox>& chat = screen.GetChatBox();
    for (int i = 0; chat && i < chat->GetLineCount(); ++i)
        lines.push_back(chat->GetLine(i));
    return lines;
}

TEST_F(GameScreenDummyVideo, TheBattleStepTakesOneChatMessageAndWrapsItTo600Pixels)
{
    BattleGame& game = BattleGame::Instance();
    game.SetGameScreen(m_screen);
    ASSERT_TRUE(m_screen->GetChatBox());
    ASSERT_EQ(m_screen->GetChatBox()->GetLineCount(), 0);

    std::string text;
    for (int word = 0; word < 40; ++word)
        text += "march" + std::to_string(word) + " ";
    text += "now";
    ChatMessageQueue& queue = ChatMessageQueue::Instance();
    queue.Push(MakeIntrusive<ChatMessage>("Ally", "", text));
    queue.Push(MakeIntrusive<ChatMessage>("Foe", "", "hold"));

    game.Update();
    EXPECT_EQ(queue.GetCount(), 1u) << "one message a step";
    const std::vector<std::string> lines = ChatLines(*m_screen);
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines)
        joined += Plain(line);
    EXPECT_EQ(joined.front(), '[') << "the time comes first";
    EXPECT_NE(joined.find("] Ally: " + text), std::string::npos) << joined;

    // Every line fits 600 pixels, and none could have taken the next line's first run as well.
    const IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(0);
    ASSERT_TRUE(font);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string plain = Plain(lines[i]);
        EXPECT_LE(font->GetTextWidth(plain), 600.0f) << plain;
        if (i + 1 < lines.size())
        {
            EXPECT_GT(font->GetTextWidth(plain + FirstRun(Plain(lines[i + 1]))), 600.0f) << plain;
        }
    }

    game.Update();
    EXPECT_EQ(queue.GetCount(), 0u);
    const std::vector<std::string> after = ChatLines(*m_screen);
    ASSERT_EQ(after.size(), lines.size() + 1);
    EXPECT_NE(Plain(after.back()).find("] Foe: hold"), std::string::npos) << after.back();

    // Nothing waiting: the step adds nothing.
    game.Update();
    EXPECT_EQ(ChatLines(*m_screen).size(), after.size());
}

} // namespace
