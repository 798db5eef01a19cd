// The lobby's row texts and new-game steps, with a language of the test's own so that every
// expected text is written out by hand.
#include "game/screens/LobbyRows.h"

#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/world/GameInfo.h"
#include "game/model/world/OnlinePlayer.h"
#include "tests/engine/presentation/LanguageFixture.h"
#include "tests/game/model/LabelFonts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Fixture whose language file holds only the lobby texts these tests read, so the game-row format,
// the two game-type names and the started hint are exact strings of the test's own.
class LobbyRowsTest : public testsupport::LanguageFixture
{
protected:
    void SetUp() override
    {
        LanguageFixture::SetUp();
        // The format's five fields take, in order, the title, the game-type name, the host, the
        // turn time in whole seconds and the player count, as the expected lines below show.
        Write("data/language/English_1252.xml",
              Hierarchy("<Screen><Main><gamelistformat>[%s] %s by %s, %d s, %d in</gamelistformat></Main>"
                        "<NewGame><GameType1>Teams</GameType1><GameType2>Free</GameType2>"
                        "<gamealreadystarted>Started</gamealreadystarted></NewGame></Screen>"));
    }
};

constexpr uint64_t kNow = 130000000000000000ull;
// With kSecond at ten million, these times count 100-nanosecond ticks; kNow is the 'current' time
// passed to GetPlayerRowHint.
constexpr uint64_t kSecond = 10000000;

struct PlayerHintCase
{
    const char* what;
    uint8_t flags;
    uint64_t silencedUntil;
    const char* hint;
};

TEST_F(LobbyRowsTest, PlayerHintsShowModeratorsAndSilencesLongerThanFiveSeconds)
{
    // Either flag bit 0x40 or 0x80 yields "Moderator". A silence shows only when more than five
    // seconds remain, in minutes rounded down: 90 s is 900,000,000 ticks, and at 600,000,000 ticks
    // a minute that gives 1. Both parts join with no separator.
    const PlayerHintCase cases[] = {
        {"plain player", 0x00, 0, ""},
        {"other flag bits", 0x3F, 0, ""},
        {"moderator by 0x40", 0x40, 0, "Moderator"},
        {"moderator by 0x80", 0x80, 0, "Moderator"},
        {"silence over", 0x00, kNow - kSecond, ""},
        {"silence ends now", 0x00, kNow, ""},
        {"exactly five seconds left", 0x00, kNow + 5 * kSecond, ""},
        {"just past five seconds", 0x00, kNow + 5 * kSecond + 1, "Silenced for (min): 0"},
        {"ninety seconds", 0x00, kNow + 90 * kSecond, "Silenced for (min): 1"},
        {"two hours", 0x00, kNow + 7200 * kSecond, "Silenced for (min): 120"},
        {"silenced moderator, no separator", 0xC0, kNow + 30 * 60 * kSecond, "ModeratorSilenced for (min): 30"},
        {"end at the top of the range", 0x00, UINT64_MAX, "Silenced for (min): 30527906789"},
    };
    for (const PlayerHintCase& c : cases)
    {
        OnlinePlayer player;
        player.SetName("Ann");
        player.SetFlags(c.flags);
        player.SetSilencedUntil(c.silencedUntil);
        // Each case builds a fresh player, so flags or a silence from one case never carry into
        // the next.
        EXPECT_EQ(GetPlayerRowHint(player, kNow), c.hint) << c.what;
    }
}

struct GameRowCase
{
    const char* what;
    uint8_t started;
    int32_t type;
    int32_t turnTime;
    const char* title;
    uint8_t count;
    uint8_t viewerRights;
    const char* line;
    const char* hint;
};

TEST_F(LobbyRowsTest, GameRowsFormatTheGameAndHintStartedGamesAndIdsForModerators)
{
    // Any nonzero started byte (1 or 7) greys the line and adds "Started". Turn time is
    // milliseconds cut to seconds (119999 gives 119). Every '%' in the title becomes '?', so a
    // title cannot inject format fields. Rights 0x80 add the game id to the hint, while 0xC0 does
    // not.
    const GameRowCase cases[] = {
        {"open team game", 0, 0, 60000, "Dawn raid", 3, 0, "[Dawn raid] Teams by Hal, 60 s, 3 in", ""},
        {"free game, seconds truncated", 0, 1, 119999, "Brawl", 0, 0, "[Brawl] Free by Hal, 119 s, 0 in", ""},
        {"percent in the title cannot reach the format", 0, 0, 40000, "100% %s%d", 1, 0,
         "[100? ?s?d] Teams by Hal, 40 s, 1 in", ""},
        {"started game is grey with its hint", 1, 0, 80000, "Late", 2, 0,
         "#{!0xFF777777}[Late] Teams by Hal, 80 s, 2 in", "Started"},
        {"flags value 0x80 sees the id", 0, 0, 60000, "Ids", 1, 0x80, "[Ids] Teams by Hal, 60 s, 1 in",
         " GameID: 18446744073709551615"},
        {"started and seen by 0x80", 7, 1, 60000, "Both", 1, 0x80, "#{!0xFF777777}[Both] Free by Hal, 60 s, 1 in",
         "Started GameID: 18446744073709551615"},
        {"other rights do not see it", 0, 0, 60000, "Ids", 1, 0xC0, "[Ids] Teams by Hal, 60 s, 1 in", ""},
    };
    for (const GameRowCase& c : cases)
    {
        GameInfo game;
        // UINT64_MAX shows that the id is printed as an unsigned 64-bit number.
        game.gameId = UINT64_MAX;
        game.byteF = c.started;
        game.gameType = c.type;
        game.turnTime = c.turnTime;
        game.firstText = "Hal";
        game.title = c.title;
        // byteG is the player count that fills the format's last field.
        game.byteG = c.count;
        EXPECT_EQ(FormatGameListLine(game), c.line) << c.what;
        EXPECT_EQ(GetGameRowHint(game, c.viewerRights), c.hint) << c.what;
    }
}

TEST_F(LobbyRowsTest, LongTitlesAndHostsAreCutToTheRowsWidth)
{
    // Fonts whose glyphs are all 6 wide (font 0, the rows' font): the room is 590 / 6 glyphs.
    Write("data/language/English_1252.xml",
          Hierarchy(testsupport::WriteLabelFonts(m_folder) +
                    "<Screen><Main><gamelistformat>[%s] %s by %s, %d s, %d in</gamelistformat></Main>"
                    "<NewGame><GameType1>Teams</GameType1></NewGame></Screen>"));
    struct Case
    {
        const char* what;
        std::string title;
        std::string host;
        std::string line;
    };
    // The fixed parts take 30 glyphs ("[", "...]" and " Teams by Hal, 60 s, 3 in"), so a cut title
    // keeps 98 - 30 = 68 letters, and 71 letters fit exactly (1 + 71 + 1 + 25 = 98). A 200-letter
    // host leaves no room for the title: "[] Teams by " (12) + 83 + "..." (3) = 98.
    const Case cases[] = {
        {"a short title stays whole", "Dawn raid", "Hal", "[Dawn raid] Teams by Hal, 60 s, 3 in"},
        {"a title of 120 letters keeps what the rest leaves", std::string(120, 'W'), "Hal",
         "[" + std::string(68, 'W') + "...] Teams by Hal, 60 s, 3 in"},
        {"a title that just fits", std::string(71, 'W'), "Hal", "[" + std::string(71, 'W') + "] Teams by Hal, 60 s, 3 in"},
        {"a host too long for the row cuts the line", "Dawn", std::string(200, 'H'),
         "[] Teams by " + std::string(83, 'H') + "..."},
    };
    // The same font the rows use, so the width check below measures the line as it is drawn.
    const IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(kGameRowFont);
    ASSERT_TRUE(font);
    for (const Case& c : cases)
    {
        GameInfo game;
        game.gameType = 0;
        game.turnTime = 60000;
        game.firstText = c.host;
        game.title = c.title;
        game.byteG = 3;
        const std::string line = FormatGameListLine(game);
        EXPECT_EQ(line, c.line) << c.what;
        // Besides the exact text, the line must never measure wider than the row's text room.
        EXPECT_LE(font->GetTextWidth(line), kGameRowTextWidth) << c.what;
    }
}

TEST(LobbyNewGameSteps, TurnTimeStepsByTwentySecondsWithinFortyAndOneHundredTwenty)
{
    struct Case
    {
        int32_t from;
        bool up;
        int32_t to;
    };
    // Each press moves 20000 ms and clamps to [40000, 120000]. For example, 110000 up gives
    // 130000, clamped to 120000. Likewise 50000 down gives 30000, raised to 40000, and 500000 down
    // gives 480000, lowered to 120000.
    const Case cases[] = {
        {40000, true, 60000},
        {100000, true, 120000},
        {120000, true, 120000},
        {110000, true, 120000},
        {60000, false, 40000},
        {40000, false, 40000},
        {50000, false, 40000},
        {0, true, 40000},
        {500000, false, 120000},
        // Past the 32-bit range the step gives the lower bound, as a wrapped value would.
        {std::numeric_limits<int32_t>::max(), true, 40000},
        {std::numeric_limits<int32_t>::min(), false, 40000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepTurnTime(c.from, c.up), c.to) << c.from << (c.up ? " up" : " down");
}

TEST(LobbyNewGameSteps, ConfiguredTypeAndTurnTimeComeWithinWhatThePageOffers)
{
    struct Case
    {
        int32_t type;
        int32_t time;
        int32_t offeredType;
        int32_t offeredTime;
    };
    // Only types 0 and 1 are kept, and anything else becomes 0. Times are clamped but not snapped
    // to the 20-second steps, so 50000 stays 50000.
    const Case cases[] = {
        {0, 40000, 0, 40000},
        {1, 120000, 1, 120000},
        {1, 50000, 1, 50000},
        {5, 0, 0, 40000},
        {-1, -20000, 0, 40000},
        {2, 120001, 0, 120000},
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0, 120000},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(OfferedGameType(c.type), c.offeredType) << c.type;
        EXPECT_EQ(OfferedTurnTime(c.time), c.offeredTime) << c.time;
    }
}

TEST(LobbyNewGameSteps, GameTypeCyclesBetweenTheTwoTypes)
{
    // Only 0 moves to 1; every other value, including out-of-range ones, goes back to 0.
    EXPECT_EQ(NextGameType(0), 1);
    EXPECT_EQ(NextGameType(1), 0);
    EXPECT_EQ(NextGameType(5), 0);
    EXPECT_EQ(NextGameType(std::numeric_limits<int32_t>::max()), 0);
    // The clan number is written into a "#{clan…}" text tag.
    EXPECT_EQ(GetClanIconTag(42), "#{clan42}");
}

} // namespace
