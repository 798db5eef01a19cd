#include "game/client/ChatText.h"

#include "engine/presentation/text/Languages.h"
#include "tests/game/client/ChatFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using testsupport::ChatFixture;

using Lines = std::vector<std::string>;

class ChatTextTest : public ChatFixture
{
};

class ChatTextRussianTest : public ChatFixture
{
protected:
    [[nodiscard]] std::string LanguageFile() const override { return "Russian_1251.xml"; }

    void SetUp() override
    {
        ChatFixture::SetUp();
        ASSERT_TRUE(LanguageManager::Instance().SwitchLanguage(LanguageRussian));
        ASSERT_EQ(LanguageManager::Instance().GetCodePage(), 1251u);
    }
};

TEST_F(ChatTextTest, LongRunsAreCutAndLongWordsMarked)
{
    const std::string word(30, 'w');
    EXPECT_EQ(WrapChatText(word, 1000.0f, 0), Lines{"wwwwwwwwww..."});
    // A run of other characters is cut without the mark.
    EXPECT_EQ(WrapChatText(std::string(30, '!'), 1000.0f, 0), Lines{"!!!!!!!!!!"});
    // 25 characters are still shown whole.
    EXPECT_EQ(WrapChatText(std::string(25, 'x'), 1000.0f, 0), Lines{std::string(25, 'x')});
    EXPECT_EQ(WrapChatText("a " + word + " b", 1000.0f, 0), Lines{"a wwwwwwwwww... b"});
}

TEST_F(ChatTextTest, LinesFillUpToTheWidthAndAWideRunStandsAlone)
{
    // Every character is 10 pixels wide: 60 pixels hold six.
    EXPECT_EQ(WrapChatText("ab cd ef gh", 60.0f, 0), (Lines{"ab cd ", "ef gh"}));
    EXPECT_EQ(WrapChatText("abcdefghij k", 60.0f, 0), (Lines{"abcdefghij", " k"}));
    EXPECT_EQ(WrapChatText("", 60.0f, 0), Lines{""});
    // No font with that index: one run a line.
    EXPECT_EQ(WrapChatText("ab cd", 1000.0f, 3), (Lines{"ab", " ", "cd"}));
}

TEST_F(ChatTextTest, TheCodePagesLettersCountAsLetters)
{
    // 0xE9 (e acute) and 0xDF (sharp s) are letters in 1252; 0xD7 (times) is not.
    const std::string word = std::string(12, '\xE9') + std::string(18, '\xDF');
    EXPECT_EQ(WrapChatText(word, 1000.0f, 0), Lines{std::string(10, '\xE9') + "..."});
    EXPECT_EQ(WrapChatText("a\xD7" "b", 1000.0f, 0), Lines{"a\xD7" "b"});
    EXPECT_TRUE(IsChatAlphaNumeric(0x8A, 1252));
    EXPECT_FALSE(IsChatAlphaNumeric(0xD7, 1252));
    EXPECT_FALSE(IsChatAlphaNumeric(0xE9, 866));
    EXPECT_TRUE(IsChatAlphaNumeric('7', 866));
}

TEST_F(ChatTextRussianTest, CyrillicWordsAreCutLikeLatinOnes)
{
    // 0xE0..0xFF are the small Cyrillic letters of 1251, 0xA8 and 0xB8 the two "yo".
    const std::string word = std::string(20, '\xE0') + std::string(10, '\xB8');
    EXPECT_EQ(WrapChatText("\xEF\xF0\xE8 " + word, 1000.0f, 0), Lines{"\xEF\xF0\xE8 " + std::string(10, '\xE0') + "..."});
    EXPECT_FALSE(IsChatAlphaNumeric(0xAB, 1251)); // the opening quotation mark
}

TEST_F(ChatTextTest, SplitTextLocalisesTheKeyAndFillsItsConversionsSafely)
{
    struct Case
    {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"$msg.yousilenced|5", "silenced for 5 min"},
        {"$t.two|one|two", "one and two"},
        {"$t.two|one", "one and %s"},                    // an argument short: the rest stays
        {"$t.two|one|two|three", "one and two"},         // an argument over: dropped
        {"$t.mixed|7|x", "%d of x"},                     // only texts come from outside
        {"$msg.antiflood", "too fast"},
        {"plain %s %n %x|arg", "plain arg %n %x"},       // a key without "$" is its own text
        {"$msg.unknown|a", ""},
        {"$t.two|%n|%s", "%n and %s"},                   // arguments are shown, never interpreted
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitText(c.text), c.shown) << c.text;
}

// The data set's two languages carry every text the chat and the trade results show; the silence
// notice takes its minutes through "%s".
TEST_F(ChatTextTest, BothShippedLanguagesHaveTheChatTexts)
{
    const char* bin = std::getenv("TARVIK_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    LanguageManager::DestroyInstance();
    std::filesystem::current_path(bin);
    // The language switch records the choice in the configuration: it must go to the test's folder.
    Core::Instance().SetStoragePath(testsupport::TestFolder() + "/");
    for (int language : {LanguageEnglish, LanguageRussian})
    {
        LanguageManager& languages = LanguageManager::Instance();
        ASSERT_TRUE(languages.SwitchLanguage(language)) << language;
        for (const char* key : {"Message.To", "Message.ToAllies", "msg.antiflood", "Screen.Trade.MsgStuffExchanged",
                                "Screen.Trade.MsgOpponentDisagree"})
            EXPECT_FALSE(languages.GetText(key).empty()) << language << " " << key;
        const std::string silenced = SplitText("$msg.yousilenced|17");
        EXPECT_NE(silenced.find("17"), std::string::npos) << language << " " << silenced;
        EXPECT_EQ(silenced.find('%'), std::string::npos) << language << " " << silenced;
        LanguageManager::DestroyInstance();
    }
}

} // namespace
