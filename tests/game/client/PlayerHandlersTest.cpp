/*
 * Tests the client's handlers for player and world messages: hand-built bodies (WireBytes) go
 * through HandlerFixture's Dispatch, and the test then inspects the GameClient, OwnPlayerData,
 * LocationManager, BattleLink and Core singletons. m_screenCalls records the screen methods the
 * handlers call. m_open holds the screens reported as open, and it decides whether a handler
 * refreshes a screen or switches to it. A body cut short or with a byte left over makes Dispatch
 * return false and leaves the checked state unchanged. A silence end is judged against the local
 * clock, which ZoneScope and a wall-clock override pin for each time zone.
 */
#include "game/client/PlayerHandlers.h"

#include "game/client/ChatInput.h"
#include "game/client/ChatMessage.h"
#include "game/client/MessageIds.h"
#include "game/client/ScreenNameTable.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/Unit.h"
#include "game/model/world/LocationArea.h"
#include "game/model/world/OnlinePlayer.h"
#include "game/model/world/OnlinePlayerList.h"
#include "game/model/world/PlayerDisplayName.h"
#include "game/model/world/PlayerInfo.h"
#include "platform/os/WallClock.h"
#include "tests/game/client/HandlerFixture.h"

#include <gtest/gtest.h>

#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using testsupport::WireBytes;
using Calls = std::vector<std::string>;

// Adds nothing of its own; dispatching, recorded screen calls and the byte helpers all come from
// HandlerFixture.
class PlayerHandlersTest : public testsupport::HandlerFixture
{
};

TEST_F(PlayerHandlersTest, APlayerListSelectsTheFirstPlayerAndAnEmptyOneCreatesATeam)
{
    GameClient& client = GameClient::Instance();
    client.SetHold(true);
    // Message 9 body: a count, then for each player an id, a name and a level; here 77 "First" 4
    // and 88 "Second" 9.
    ASSERT_TRUE(Dispatch(9, WireBytes().U16(2).U64(77).Str("First").U16(4).U64(88).Str("Second").U16(9)));
    ASSERT_EQ(GetAccountPlayers().size(), 2u);
    EXPECT_EQ(GetAccountPlayers()[0]->GetId(), 77u);
    EXPECT_EQ(GetAccountPlayers()[1]->GetName(), "Second");
    EXPECT_EQ(GetAccountPlayers()[1]->GetLevel(), 9);
    // The hold set just before is released once a non-empty list arrives, and no screen is called.
    EXPECT_FALSE(client.IsHeld());
    EXPECT_TRUE(m_screenCalls.empty());

    // A list cut short changes nothing.
    EXPECT_FALSE(Dispatch(9, WireBytes().U16(1).U64(99).Str("Cut")));
    EXPECT_EQ(GetAccountPlayers()[0]->GetId(), 77u);

    client.SetHold(true);
    // An empty list switches to the team-making screen, and that switch leaves the client held.
    ASSERT_TRUE(Dispatch(9, WireBytes().U16(0)));
    EXPECT_TRUE(GetAccountPlayers().empty());
    EXPECT_EQ(m_screenCalls, Calls{"SwitchToMakeTeamScreen"});
    EXPECT_TRUE(client.IsHeld()) << "the team screen's switch holds the client";
}

TEST_F(PlayerHandlersTest, PlayerDataReplacesTheOwnRecordsAndRefreshesTheLobbyOutsideABattle)
{
    BattleLink& battle = BattleLink::Instance();
    OwnPlayerData& ownData = OwnPlayerData::Instance();
    const WireBytes body = PlayerDataBytes();
    // One byte short: neither the player record nor the storage is stored.
    EXPECT_FALSE(Dispatch(16, body.Truncated(body.Size() - 1)));
    EXPECT_FALSE(ownData.GetOwnPlayerInfo());
    EXPECT_FALSE(ownData.GetStorage());

    // With the location screen open, a complete message 16 refreshes the player panel.
    m_open.insert(ScreenName(ScreenNameTable::kLocationScreen));
    ASSERT_TRUE(Dispatch(16, body));
    ASSERT_TRUE(ownData.GetOwnPlayerInfo());
    EXPECT_EQ(ownData.GetOwnPlayerInfo()->GetName(), "Me");
    EXPECT_TRUE(ownData.IsOwnPlayer(kOwnId));
    EXPECT_EQ(ownData.GetOwnPlayerName(), "Me");
    EXPECT_EQ(ownData.GetStorage()->GetOwnerId(), 900u);
    // For slots 0 to 2: the unit is named UnitN, its container's owner is that unit's id, and the
    // id maps back to the slot.
    for (int slot = 0; slot < 3; ++slot)
    {
        EXPECT_EQ(ownData.GetSquadUnit(slot)->GetName(), "Unit" + std::to_string(slot));
        EXPECT_EQ(ownData.GetSquadContainer(slot)->GetOwnerId(), kUnitIds[slot]);
        EXPECT_EQ(ownData.GetOwnUnitIndex(kUnitIds[slot]), slot);
    }
    EXPECT_EQ(m_screenCalls, Calls{"UpdatePlayerPanel"});

    // During a battle a second message 16 adds no screen call, so the list still holds the single
    // earlier refresh.
    battle.SetActive(true);
    ASSERT_TRUE(Dispatch(16, body));
    EXPECT_EQ(m_screenCalls, Calls{"UpdatePlayerPanel"}) << "no lobby refresh during a battle";
}

// Screens keep the own player's record: a later message 16 updates that very object, and only once
// the whole body has been read.
TEST_F(PlayerHandlersTest, PlayerDataIsReadIntoTheOwnRecordThatScreensKeep)
{
    ReceiveOwnPlayer();
    OwnPlayerData& ownData = OwnPlayerData::Instance();
    // Holds the object itself, as a screen would, to show that later updates change this object in
    // place.
    const IntrusivePtr<PlayerInfo> kept = ownData.GetOwnPlayerInfo();
    ASSERT_TRUE(kept);

    const WireBytes renamed = PlayerDataBytes("Renamed");
    EXPECT_FALSE(Dispatch(16, renamed.Truncated(renamed.Size() - 1)));
    EXPECT_EQ(kept->GetName(), "Me") << "a body cut short changes nothing";

    ASSERT_TRUE(Dispatch(16, renamed));
    // The stored pointer is still the same object, now carrying the new name.
    EXPECT_EQ(ownData.GetOwnPlayerInfo(), kept);
    EXPECT_EQ(kept->GetName(), "Renamed");
    EXPECT_EQ(ownData.GetOwnPlayerName(), "Renamed");
}

// Messages 20, 51 and 21 change the own player's record: before message 16 brought it they are
// dropped with a warning instead of reaching into a record that is not there.
TEST_F(PlayerHandlersTest, OwnPlayerMessagesBeforeThePlayersDataAreDropped)
{
    // Each of the three is refused before message 16 arrives; message 51 also leaves no online
    // list behind.
    EXPECT_FALSE(Dispatch(20, UnitBytes(kUnitIds[0], "Early")));
    EXPECT_FALSE(Dispatch(51, WireBytes().U16(10).U16(0)));
    EXPECT_FALSE(Dispatch(21, WireBytes().U64(1000).U16(3).U8(0)));
    EXPECT_TRUE(Logged("Warning: Client: command 20 before the own player's data: dropped"));
    EXPECT_TRUE(Logged("Warning: Client: command 51 before the own player's data: dropped"));
    EXPECT_TRUE(Logged("Warning: Client: command 21 before the own player's data: dropped"));
    EXPECT_FALSE(GameClient::Instance().GetOnlinePlayers());
    EXPECT_TRUE(m_screenCalls.empty());

    // After the own data arrives, the same three bodies are accepted.
    ReceiveOwnPlayer();
    EXPECT_TRUE(Dispatch(20, UnitBytes(kUnitIds[0], "Later")));
    EXPECT_TRUE(Dispatch(51, WireBytes().U16(10).U16(0)));
    EXPECT_TRUE(Dispatch(21, WireBytes().U64(1000).U16(3).U8(0)));
}

TEST_F(PlayerHandlersTest, AUnitUpdateReplacesAnOwnUnitOnly)
{
    ReceiveOwnPlayer();
    OwnPlayerData& ownData = OwnPlayerData::Instance();
    const IntrusivePtr<GameContainer> container = ownData.GetSquadContainer(1);
    // The capacity 5 comes from the fixture's player data, before the update.
    ASSERT_EQ(container->GetCapacity(), 5);

    m_open.insert(ScreenName(ScreenNameTable::kLocationScreen));
    // Unit 101's slot 1 is replaced; 4242 is its first equipped item.
    ASSERT_TRUE(Dispatch(20, UnitBytes(kUnitIds[1], "Renamed", 4242)));
    EXPECT_EQ(ownData.GetSquadUnit(1)->GetName(), "Renamed");
    EXPECT_EQ(ownData.GetSquadUnit(1)->GetEquippedId(0), 4242u);
    // The container object is kept and only its capacity follows the new unit.
    EXPECT_EQ(ownData.GetSquadContainer(1), container);
    // Without perks the unit's computed "maxstuffcount" is 0: the capacity follows it.
    EXPECT_EQ(container->GetCapacity(), 0);
    EXPECT_EQ(m_screenCalls, Calls{"UpdatePlayerPanel"});

    // Unit 777 is not in the squad: the update fails, slot 0 is untouched and no panel refresh is
    // added.
    EXPECT_FALSE(Dispatch(20, UnitBytes(777, "Stranger")));
    EXPECT_EQ(ownData.GetSquadUnit(0)->GetName(), "Unit0");
    EXPECT_EQ(ownData.GetOwnUnitIndex(777), -1);
    EXPECT_EQ(m_screenCalls.size(), 1u);
}

TEST_F(PlayerHandlersTest, EnteringALocationSetsTheAreaAndTheOnlineListAndOpensTheLobby)
{
    ReceiveOwnPlayer();
    GameClient& client = GameClient::Instance();
    // Message 51 body: the area id, a count, then that many online-player records.
    const WireBytes body = WireBytes().U16(11).U16(2).Append(OnlinePlayerBytes("Ann", 0)).Append(OnlinePlayerBytes("Bob", 0));
    ASSERT_TRUE(Dispatch(51, body));
    EXPECT_EQ(OwnPlayerData::Instance().GetOwnPlayerInfo()->GetCurrentArea(), 11);
    ASSERT_TRUE(client.GetOnlinePlayers());
    EXPECT_EQ(client.GetOnlinePlayers()->GetCount(), 2);
    // The location screen was not open, so the handler switches to it; once it is open, a later 51
    // refreshes it instead.
    EXPECT_EQ(m_screenCalls, Calls{"SwitchToLocationScreen"});
    EXPECT_TRUE(Logged("Hint: Location info received"));

    m_open.insert(ScreenName(ScreenNameTable::kLocationScreen));
    ASSERT_TRUE(Dispatch(51, WireBytes().U16(10).U16(0)));
    EXPECT_EQ(m_screenCalls, (Calls{"SwitchToLocationScreen", "RefreshLocation"}));
    // The second body's count of 0 leaves an empty online list.
    EXPECT_EQ(client.GetOnlinePlayers()->GetCount(), 0);

    // One byte too many: neither the area nor the list change.
    ASSERT_FALSE(Dispatch(51, WireBytes(body).U8(0)));
    // The area is still 10, from the last accepted message.
    EXPECT_EQ(OwnPlayerData::Instance().GetOwnPlayerInfo()->GetCurrentArea(), 10);
    EXPECT_EQ(client.GetOnlinePlayers()->GetCount(), 0);
}

// Runs the test under the POSIX time zone `zone` and puts the system clock back afterwards.
class ZoneScope
{
public:
    // getenv's pointer may be overwritten by the setenv below, so the old value is copied into
    // m_old first.
    explicit ZoneScope(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        // tzset makes the C library's local-time functions pick up the new TZ.
        tzset();
    }
    // Restores TZ, or unsets it if it was unset before, and drops the wall-clock override so later
    // tests see the real clock.
    ~ZoneScope()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        platform::SetWallClockOverride(nullptr);
    }
    // Copying is deleted so the restore happens exactly once.
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    // nullopt records that TZ was not set at all.
    std::optional<std::string> m_old;
};

// The entry answer records the local clock beside the server's; the silence end (a server time) is
// then judged against the local clock, in the player list and in the chat's own refusal. Outside UTC
// one clock in UTC would make a silence hours too long or none at all.
TEST_F(PlayerHandlersTest, SilenceIsJudgedInLocalTimeEastAndWestOfUtc)
{
    constexpr uint64_t kSecond = 10000000;
    // The server's clock runs its own way: a day and a bit behind the client's.
    constexpr uint64_t kServerTime = 0x01DB000000000000ull;
    for (const char* zone : {"UTC-5", "UTC+7"}) // POSIX: five hours east, seven hours west
    {
        SCOPED_TRACE(zone);
        // Scoped to one loop turn, so the zone and clock are restored before the next zone.
        ZoneScope scope(zone);
        int64_t now = 1767225600000; // 2026-01-01 00:00 UTC, in ms
        // The lambda captures now by reference, so the increment below changes what the client
        // reads.
        platform::SetWallClockOverride([&now] { return now; });
        // Message 17's body ends with the server time that the client pairs with the local clock
        // read at this moment.
        ASSERT_TRUE(Dispatch(17, WireBytes().U8(1).U8(1).U64(kServerTime)));

        now += 500; // the lobby shows the list a moment later
        // Half a second after entry, an end ten seconds past the entry's server time counts as
        // silenced and one four seconds past does not.
        EXPECT_TRUE(IsSilenced(kServerTime + 10 * kSecond));
        EXPECT_FALSE(IsSilenced(kServerTime + 4 * kSecond));

        IntrusivePtr<PlayerInfo> own = MakeIntrusive<PlayerInfo>(0, "Me", 1);
        OwnPlayerData::Instance().SetOwnPlayerInfo(own);
        own->SetSilencedUntil(kServerTime + 10 * kSecond);
        Advance(10000);
        // The own record's silence end lies ahead, so the chat refuses the message and queues a
        // refusal text instead.
        EXPECT_FALSE(SendChatMessage("", "hello"));
        const IntrusivePtr<ChatMessage> refusal = ChatMessageQueue::Instance().Pop();
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->GetText(), "$msg.yousilenced|0");

        // An end one second before the entry's server time has passed, so the next send queues
        // nothing.
        own->SetSilencedUntil(kServerTime - kSecond);
        (void)SendChatMessage("", "hello");
        EXPECT_FALSE(ChatMessageQueue::Instance().Pop()) << "a silence that has ended refuses nothing";
    }
}

TEST_F(PlayerHandlersTest, OnlinePlayerUpdatesCarryTheOwnSilenceEnd)
{
    // Before any list exists an update makes one.
    ASSERT_TRUE(Dispatch(52, OnlinePlayerBytes("Ann", 123)));
    ASSERT_TRUE(GameClient::Instance().GetOnlinePlayers());
    EXPECT_EQ(GameClient::Instance().GetOnlinePlayers()->Find("Ann")->GetSilencedUntil(), 123u);

    ReceiveOwnPlayer();
    const IntrusivePtr<PlayerInfo> own = OwnPlayerData::Instance().GetOwnPlayerInfo();
    const uint64_t before = own->GetSilencedUntil();
    ASSERT_TRUE(Dispatch(52, OnlinePlayerBytes("Ann", 456)));
    EXPECT_EQ(own->GetSilencedUntil(), before);
    // "me" differs from the own name "Me" only in case and is not treated as the own player.
    ASSERT_TRUE(Dispatch(52, OnlinePlayerBytes("me", 789)));
    EXPECT_EQ(own->GetSilencedUntil(), before) << "the own name is compared exactly";
    m_open.insert(ScreenName(ScreenNameTable::kLocationScreen));
    // Only an exact match with the own name copies the silence end onto the own record; with the
    // location screen open this also refreshes it.
    ASSERT_TRUE(Dispatch(52, OnlinePlayerBytes("Me", 999)));
    EXPECT_EQ(own->GetSilencedUntil(), 999u);
    EXPECT_EQ(m_screenCalls, Calls{"RefreshLocation"});

    // Message 53 removes a player by name and refreshes the open location screen again.
    ASSERT_TRUE(Dispatch(53, WireBytes().Str("Ann")));
    EXPECT_FALSE(GameClient::Instance().GetOnlinePlayers()->Find("Ann"));
    EXPECT_EQ(m_screenCalls, (Calls{"RefreshLocation", "RefreshLocation"}));
}

TEST_F(PlayerHandlersTest, WorldInfoAppliesKnownAreasAndStillRefreshesTheLobby)
{
    LocationManager& locations = LocationManager::Instance();
    locations.FindArea(11)->SetPlayerCount(40);
    m_open.insert(ScreenName(ScreenNameTable::kLocationScreen));
    // Message 55 body: a count, then for each area its id, player count and second counter; area
    // 99 is unknown and skipped with a warning.
    ASSERT_TRUE(Dispatch(55, WireBytes().U16(2).U16(10).U16(7).U16(3).U16(99).U16(5).U16(1)));
    EXPECT_EQ(locations.FindArea(10)->GetPlayerCount(), 7);
    EXPECT_EQ(locations.FindArea(10)->GetSecondCounter(), 3);
    EXPECT_EQ(locations.FindArea(11)->GetPlayerCount(), 0) << "every counter is reset first";
    EXPECT_TRUE(Logged("Warning: Proceed_World_Info(): Unknown area ID: 99"));
    // The total adds only the known areas, so 7 from area 10, while area 99's 5 is not counted.
    EXPECT_EQ(m_screenCalls, Calls{"UpdateAreas 7"});

    // Cut short: nothing is reset or applied.
    EXPECT_FALSE(Dispatch(55, WireBytes().U16(1).U16(10).U16(8)));
    EXPECT_EQ(locations.FindArea(10)->GetPlayerCount(), 7);

    // The counts are signed on the wire: the online total adds them as such.
    ASSERT_TRUE(Dispatch(55, WireBytes().U16(2).U16(10).U16(4).U16(0).U16(11).U16(0xFFFE).U16(0)));
    EXPECT_EQ(m_screenCalls.back(), "UpdateAreas 2");
}

TEST_F(PlayerHandlersTest, PlayerDetailsGoToThePlayerInformationScreen)
{
    // Message 19 body: another player's record with unit ids 61 to 63, then each unit followed by
    // 13 zero bytes and one marker byte 0xA0 + i.
    WireBytes body = testsupport::PlayerRecordBytes(42, "Other", {61, 62, 63}, false);
    for (int i = 0; i < 3; ++i)
        body.Append(UnitBytes(61 + static_cast<uint64_t>(i), "U" + std::to_string(i))).Fill(13, 0).U8(0xA0 + i);
    EXPECT_FALSE(Dispatch(19, body.Truncated(body.Size() - 1)));
    EXPECT_TRUE(m_screenCalls.empty());
    ASSERT_TRUE(Dispatch(19, body));
    EXPECT_EQ(m_screenCalls, Calls{"ShowPlayerInfo Other"});
    ASSERT_TRUE(m_screens->m_details);
    EXPECT_EQ(m_screens->m_details->units[2]->GetName(), "U2");
    // Index 13 of the third block is that marker, 0xA0 + 2.
    EXPECT_EQ(m_screens->m_details->blocks[2][13], 0xA2);
    EXPECT_FALSE(OwnPlayerData::Instance().GetOwnPlayerInfo()) << "another player's record is not the own";
}

TEST_F(PlayerHandlersTest, ALogoutWithoutReasonEndsTheProgramAtOnce)
{
    // Preset to 5 so that both keeping it and resetting it to 0 can be seen.
    Core::Instance().m_exitCode = 5;
    // Message 18 only ends the program with an empty body; these two bytes make it fail.
    EXPECT_FALSE(Dispatch(18, WireBytes().U8(0).U8(1)));
    EXPECT_EQ(Core::Instance().m_exitCode, 5) << "a bad body does not end anything";
    ASSERT_TRUE(Dispatch(18));
    EXPECT_EQ(Core::Instance().m_exitCode, 0);
    EXPECT_TRUE(Logged("Core shutdown"));
}

} // namespace
