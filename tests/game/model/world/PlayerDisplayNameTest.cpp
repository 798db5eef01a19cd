/*
 * Checks the text GetPlayerDisplayName builds for a player, with the name cut to fit a pixel
 * width. The text holds the name, a level part in colour markup, an optional clan icon tag, an
 * optional sex colour and an optional silence colour. The GUI fixture supplies font 0 with known
 * letter widths, so every width here is a sum of those. Server time is injected through
 * SetServerTimeSource and cleared together with the clan repository in TearDown, so no test
 * inherits another's state.
 */
#include "game/model/world/PlayerDisplayName.h"

#include "engine/core/PlatformUtils.h"
#include "game/model/world/ClanRepository.h"
#include "game/model/world/OnlinePlayer.h"
#include "game/model/world/ServerTimeRecord.h"
#include "tests/engine/presentation/GUIFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Font 0 of the fixture: 6 per letter, 4 for the space, so the level part " [5]" is 22 wide.
constexpr int kLevelWidth = 22;
const std::string kLevel = "#{!0xFFFFFFFF} [5]#{!}";

class PlayerDisplayNameTest : public testsupport::GUIFixture
{
protected:
    // Both the time source and the ClanRepository instance outlive a test unless they are reset
    // here. They are reset before the base fixture tears the GUI down.
    void TearDown() override
    {
        SetServerTimeSource({});
        ClanRepository::DestroyInstance();
        GUIFixture::TearDown();
    }

    // Level 5 yields the " [5]" that kLevel expects, and male flag 1 selects the male colour in
    // coloured names.
    static IntrusivePtr<OnlinePlayer> Player(const std::string& name, uint8_t flags = 0, uint16_t clan = 0)
    {
        IntrusivePtr<OnlinePlayer> player = MakeIntrusive<OnlinePlayer>();
        player->SetName(name);
        player->SetLevel(5);
        player->SetFlags(flags);
        player->SetClanId(clan);
        player->SetMaleFlag(1);
        return player;
    }

    /// The server's clock runs 100 s behind the local one.
    static void EnterServer()
    {
        // File times count 100 ns ticks, so 1,000,000,000 ticks is 100 s. The record pairs that
        // earlier server time with the local time.
        const uint64_t local = GetFileTimeNow(true);
        SetServerTimeSource([local]() -> std::optional<ServerTimeRecord> {
            return ServerTimeRecord{local - 1000000000ull, local};
        });
    }

    /// A server time `seconds` from now.
    static uint64_t ServerTimeIn(int seconds)
    {
        // Uses the same 100 s offset as EnterServer. Each second adds 10,000,000 ticks, so
        // ServerTimeIn(10) lies 100,000,000 ticks ahead of the server's present.
        return GetFileTimeNow(true) - 1000000000ull + static_cast<uint64_t>(seconds) * 10000000ull;
    }
};

TEST_F(PlayerDisplayNameTest, ANameThatFitsKeepsItsFullText)
{
    EXPECT_EQ(GetPlayerDisplayName(*Player("Bob"), 0, 200, false), "Bob" + kLevel);
}

TEST_F(PlayerDisplayNameTest, ColouredNamesTakeTheColourOfTheSex)
{
    IntrusivePtr<OnlinePlayer> player = Player("Bob");
    // The sex colour tag comes before the name, and the level part keeps its own colour after it.
    // Male flag 0 switches to the other colour.
    EXPECT_EQ(GetPlayerDisplayName(*player, 0, 200, true), "#{!0xFFDDDDFF}Bob" + kLevel);
    player->SetMaleFlag(0);
    EXPECT_EQ(GetPlayerDisplayName(*player, 0, 200, true), "#{!0xFFFFDDDD}Bob" + kLevel);
}

TEST_F(PlayerDisplayNameTest, AWideNameIsCutToTheRoomAndMarked)
{
    // Room 50: eight letters (48) fit.
    EXPECT_EQ(GetPlayerDisplayName(*Player("Abcdefghij"), 0, kLevelWidth + 50, false), "Abcdefgh..." + kLevel);
}

TEST_F(PlayerDisplayNameTest, TwentyOrLessLeavesTheNameWhole)
{
    // Ten letters are 60 wide against a room of 20, yet the name is not cut: a room of 20 or less
    // leaves the name whole.
    EXPECT_EQ(GetPlayerDisplayName(*Player("Abcdefghij"), 0, kLevelWidth + 20, false), "Abcdefghij" + kLevel);
}

TEST_F(PlayerDisplayNameTest, AModeratorWithoutClanReservesTheClanIconWidth)
{
    const int width = kLevelWidth + ClanRepository::kDefaultSmallIconSize + 50;
    // The plain player fits within this width. Flags 0x80 and 0x40 each add the "*" marker and
    // also reserve the small clan icon width, which cuts the name down to eight letters.
    EXPECT_EQ(GetPlayerDisplayName(*Player("Abcdefghij"), 0, width, false), "Abcdefghij" + kLevel);
    EXPECT_EQ(GetPlayerDisplayName(*Player("Abcdefghij", 0x80), 0, width, false), "*Abcdefgh..." + kLevel);
    EXPECT_EQ(GetPlayerDisplayName(*Player("Abcdefghij", 0x40), 0, width, false), "*Abcdefgh..." + kLevel);
}

TEST_F(PlayerDisplayNameTest, AClanMemberGetsTheClanIconAfterTheLevel)
{
    // The preset sets the small icon size to 10 and defines clan 7, which is the clan id the
    // player carries.
    Write("data/preset/clanrepository.xml",
          "<clanrepository><smalliconsize>10</smalliconsize><clan><id>7</id></clan></clanrepository>");
    // Room 60 - 10 for the icon: eight letters fit.
    EXPECT_EQ(GetPlayerDisplayName(*Player("Abcdefghij", 0, 7), 0, kLevelWidth + 60, false),
              "Abcdefgh..." + kLevel + "#{clan7}");
}

TEST_F(PlayerDisplayNameTest, SilenceShowsOnlyMoreThanFiveSecondsAhead)
{
    IntrusivePtr<OnlinePlayer> player = Player("Bob");
    player->SetSilencedUntil(ServerTimeIn(3600));
    // Before any server time source exists, the silence is never shown, even an hour ahead.
    EXPECT_EQ(GetPlayerDisplayName(*player, 0, 200, false), "Bob" + kLevel) << "no server time known yet";

    EnterServer();
    player->SetSilencedUntil(ServerTimeIn(4));
    // 4 s ahead is within five seconds and shows no marker.
    EXPECT_EQ(GetPlayerDisplayName(*player, 0, 200, false), "Bob" + kLevel);
    player->SetSilencedUntil(ServerTimeIn(10));
    // 10 s ahead puts the silence colour after the sex colour, before the name.
    EXPECT_EQ(GetPlayerDisplayName(*player, 0, 200, true), "#{!0xFFDDDDFF}#{!0xFFFF5500}Bob" + kLevel);
    // Zero means not silenced.
    player->SetSilencedUntil(0);
    EXPECT_EQ(GetPlayerDisplayName(*player, 0, 200, false), "Bob" + kLevel);
}

} // namespace
