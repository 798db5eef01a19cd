/*
 * Tests GameClient's handling of lobby, pre-game and battle messages. Hand-built wire bodies go
 * through HandlerFixture::Dispatch, and the tests compare the calls that the recording screens and
 * battle write down. Dispatching a battle message only queues a command on BattleLink; Play pops
 * that command and runs it with PlayBattleCommand, so a test checks both steps. Bodies that are
 * cut short or too long are rejected. Some handlers have already applied the part they read before
 * they reject the rest.
 */
#include "game/client/GameHandlers.h"

#include "game/client/BattleHandlers.h"
#include "game/client/MessageIds.h"
#include "game/client/ScreenNameTable.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/Unit.h"
#include "tests/game/client/HandlerFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::WireBytes;
using Calls = std::vector<std::string>;

class GameHandlersTest : public testsupport::HandlerFixture
{
protected:
    static WireBytes GameBytes(uint64_t id, const std::string& title)
    {
        // A game record in which only the id and the title vary; every other field stays fixed.
        return WireBytes().U64(id).U8(0).U32(0).U32(60000).Str("").Str(title).U8(0).U16(0xFFFF);
    }

    /// Ten slots: the first empty (0), the second closed (-1), the rest empty; then ten slot bytes.
    static WireBytes SlotBytes(int8_t first)
    {
        WireBytes bytes;
        // 0xFF as a byte is the -1 of the closed slot; 1 + 1 + 8 bytes make the ten slots.
        bytes.U8(static_cast<uint8_t>(first)).U8(0xFF);
        return bytes.Fill(8, 0).Fill(10, 0);
    }

    /// Dispatches a battle message while the battle runs, then lets the battle's dispatch play it.
    bool Play(int16_t id, const WireBytes& body = WireBytes())
    {
        BattleLink& battle = BattleLink::Instance();
        EXPECT_TRUE(Dispatch(id, body));
        // Play returns false without playing anything if the dispatch queued no command.
        const IntrusivePtr<Command> queued = battle.PopCommand();
        EXPECT_TRUE(queued);
        return queued && PlayBattleCommand(queued);
    }
};

TEST_F(GameHandlersTest, TheGameListFillsTheLobbyAndACutEntryEndsIt)
{
    // A count of two, with each game followed by a byte that the handler takes as the password
    // flag: the second game's 1 is recorded as "locked".
    const WireBytes list = WireBytes().U16(2).Append(GameBytes(1, "one")).U8(0).Append(GameBytes(2, "two")).U8(1);
    // Without the location screen open, the list is refused and only a warning is logged.
    EXPECT_FALSE(Dispatch(102, list)) << "no lobby";
    EXPECT_TRUE(Logged("Warning: Recieved game list unprocessed"));
    m_open.insert(ScreenName(ScreenNameTable::kLocationScreen));
    EXPECT_TRUE(Dispatch(102, list));
    EXPECT_EQ(m_screenCalls, (Calls{"ClearGameList", "AddGame one", "AddGame two locked"}));
    m_screenCalls.clear();
    // A count of zero only clears the list.
    EXPECT_TRUE(Dispatch(102, WireBytes().U16(0)));
    EXPECT_EQ(m_screenCalls, Calls{"ClearGameList"});
    m_screenCalls.clear();
    // Dropping the last 3 bytes cuts into the second game. The first game has already been added
    // when the handler fails, so the screen shows a cleared list with one game.
    EXPECT_FALSE(Dispatch(102, list.Truncated(list.Size() - 3)));
    EXPECT_EQ(m_screenCalls, (Calls{"ClearGameList", "AddGame one"}));
    EXPECT_TRUE(Logged("Hint: Game list recieved"));
}

TEST_F(GameHandlersTest, PreGameInfoOpensOrRefreshesTheRoom)
{
    const WireBytes body = GameBytes(5, "room").Append(SlotBytes(0));
    EXPECT_TRUE(Dispatch(103, body));
    m_open.insert(ScreenName(ScreenNameTable::kPreGameScreen));
    // The first dispatch, with the pre-game screen closed, switches to the screen; with it open,
    // the same body only updates it. The cut and empty bodies add no calls.
    EXPECT_TRUE(Dispatch(103, body));
    EXPECT_FALSE(Dispatch(103, body.Truncated(body.Size() - 1)));
    EXPECT_FALSE(Dispatch(103));
    EXPECT_EQ(m_screenCalls, (Calls{"SwitchToPreGameScreen room 0", "UpdatePreGame room 0"}));
}

TEST_F(GameHandlersTest, BattleMessagesReachTheBattleGameWithTheirValues)
{
    ReceiveOwnPlayer();
    BattleLink::Instance().SetActive(true);
    EXPECT_TRUE(Play(201, WireBytes().U64(77)));
    // The 32-bit value 0xFFFFFFFE is read as signed, so it is recorded as -2.
    EXPECT_TRUE(Play(203, WireBytes().U64(77).U32(0xFFFFFFFE)));
    // A 14-byte state block: the recorder writes its first byte (1) and its last byte (14).
    EXPECT_TRUE(Play(205, WireBytes().U64(501).U8(1).Fill(12, 0).U8(14)));
    EXPECT_TRUE(Play(206, WireBytes().U64(501).U8(3).U8(4)));
    // An 18-byte condition block (first 9, last 8), followed by the two bytes 1 and 2.
    EXPECT_TRUE(Play(207, WireBytes().U64(502).U8(9).Fill(16, 0).U8(8).U8(1).U8(2)));
    // A 31-byte record: 0x31 and 0x1F are recorded as 49 and 31.
    EXPECT_TRUE(Play(209, WireBytes().U8(0x31).Fill(29, 0).U8(0x1F)));
    EXPECT_TRUE(Play(210, WireBytes().U16(2).U8(1).U8(0).U16(3).U16(4).U64(1001).U8(2).U8(1).U16(5).U16(6).U64(1002)));
    EXPECT_TRUE(Play(211, WireBytes().U64(78).U32(30000)));
    EXPECT_TRUE(Play(218, WireBytes().U64(503)));
    // The cell is read as signed: x = 0xFFFF becomes -1, y = 7, and the prototype is 300, recorded
    // last.
    EXPECT_TRUE(Play(220, WireBytes().U64(501).U16(300).U16(0xFFFF).U16(7)));
    EXPECT_TRUE(Play(221, WireBytes().U64(501).U64(9001)));
    EXPECT_TRUE(Play(222, WireBytes().U64(77).U16(1).U16(2).U64(9002).U16(3)));
    EXPECT_EQ(m_battleCalls, (Calls{"OnPlayerQuit 77", "SetParticipantValue 77 -2", "SetUnitStateBlock 501 1 14",
                                    "SetUnitStatusBytes 501 3 4", "OnAttackResult 502 9 8 1 2", "OnStatusEffects 49 31",
                                    "OnMapObjects 1001 1002", "OnTurnChange 78 30000", "OnWeaponSwitched 503",
                                    "OnUseStuffAtCell 501 -1 7 300", "ConsumeStuff 501 9001",
                                    "OnTrapPlaced 77 1 2 9002 3"}));
}

TEST_F(GameHandlersTest, BattleMessagesAreDroppedWhenCutOrAfterTheBattleExceptTheFinishAndUnitState)
{
    BattleLink& battle = BattleLink::Instance();
    battle.SetActive(true);
    // A trailing extra byte, a missing status byte, and a count of 3 with only one object each
    // fail the whole message, and no battle call is made.
    EXPECT_FALSE(Play(201, WireBytes().U64(77).U8(0)));
    EXPECT_FALSE(Play(206, WireBytes().U64(501).U8(3)));
    EXPECT_FALSE(Play(210, WireBytes().U16(3).U8(1).U8(0).U16(3).U16(4).U64(1001)));
    EXPECT_TRUE(m_battleCalls.empty());

    // The battle ended while these waited in the queue.
    for (int16_t id : {int16_t{201}, int16_t{202}, int16_t{205}, int16_t{211}})
        EXPECT_TRUE(Dispatch(id, WireBytes().U64(77).Fill(id == 202 ? 20 : (id == 205 ? 14 : 4), 0x11)));
    battle.SetActive(false);
    std::vector<bool> played;
    while (const IntrusivePtr<Command> queued = battle.PopCommand())
        played.push_back(PlayBattleCommand(queued));
    // After the battle, only the finish (202) and the unit state (205) still play; 201 and 211 are
    // dropped.
    EXPECT_EQ(played, (std::vector<bool>{false, true, true, false}));
    // The result holds the whole 28-byte body of 202: byte 0 is the low byte of 77, and byte 27 is
    // the last filler byte.
    EXPECT_EQ(battle.GetBattleResult()[0], 77);
    EXPECT_EQ(battle.GetBattleResult()[27], 0x11);
    EXPECT_EQ(m_screenCalls, Calls{"SwitchToGameFinishScreen"});
    // The 14 filler bytes of 0x11 show up as the block's first and last values, 17 and 17.
    EXPECT_EQ(m_battleCalls, Calls{"SetUnitStateBlock 77 17 17"});
    // Message 208 is dropped silently but still reports success.
    EXPECT_TRUE(PlayBattleCommand(testsupport::Received(208, WireBytes().U8(1)))) << "dropped silently";
}

TEST_F(GameHandlersTest, AnEndOfTurnClearsTheTurnAndForTheOwnPlayerThePendingActions)
{
    ReceiveOwnPlayer();
    BattleLink::Instance().SetActive(true);
    // For another participant, the end of turn only clears that participant's field.
    EXPECT_TRUE(Play(212, WireBytes().U64(78)));
    EXPECT_EQ(m_battleCalls, Calls{"ClearParticipantField 78"});
    // For the own player, the task screens are also closed, the pending object is cleared and the
    // path preview is reset to mode 0.
    EXPECT_TRUE(Play(212, WireBytes().U64(kOwnId)));
    EXPECT_EQ(m_battleCalls, (Calls{"ClearParticipantField 78", "ClearParticipantField 500", "CloseTaskScreens",
                                    "ClearPendingObject", "UpdatePathPreview 0"}));
}

TEST_F(GameHandlersTest, AnOpenedContainerCostsAnActionPointAndShowsTheChangeStuffScreen)
{
    ReceiveOwnPlayer();
    BattleLink& battle = BattleLink::Instance();
    battle.SetActive(true);
    // Unit 501 has 10 hit points and 5 action points; unit 502 has no hit points.
    m_battle->SetLiveUnit(501, 10, 5);
    m_battle->SetLiveUnit(502, 0, 5);
    // The acting unit 501 is in slot 0. The target 7000 is not a squad unit, so it gets slot -1,
    // while 503 gets slot 2. Each opening costs one action point.
    EXPECT_TRUE(Play(216, WireBytes().U64(501).U64(7000).Append(ContainerBytes(7000, 4))));
    EXPECT_TRUE(Play(216, WireBytes().U64(501).U64(503).Append(ContainerBytes(503, 4))));
    // A unit without hit points is accepted, but nothing is spent or shown.
    EXPECT_TRUE(Play(216, WireBytes().U64(502).U64(7000).Append(ContainerBytes(7000, 4)))) << "no hit points left";
    EXPECT_FALSE(Play(216, WireBytes().U64(999).U64(7000).Append(ContainerBytes(7000, 4)))) << "not an own unit";
    EXPECT_EQ(m_battleCalls, (Calls{"SpendActionPoints 501 1", "SpendActionPoints 501 1"}));
    EXPECT_EQ(m_screenCalls, (Calls{"ShowChangeStuff 0 -1 7000", "ShowChangeStuff 0 2 503"}));
}

TEST_F(GameHandlersTest, AnInventoryUpdateChangesAnOwnUnitOnly)
{
    ReceiveOwnPlayer();
    BattleLink& battle = BattleLink::Instance();
    OwnPlayerData& ownData = OwnPlayerData::Instance();
    // Unit 502, which is squad slot 1, gets equipped ids 11, 12 and 13, and a container of
    // capacity 9.
    const WireBytes update = WireBytes().U64(502).U64(11).U64(12).U64(13).Append(ContainerBytes(502, 9));
    // During the battle: the battle unit takes the new container, and the inventory screen is shown again.
    m_open.insert(ScreenName(ScreenNameTable::kUnitInventoryScreen));
    battle.SetActive(true);
    m_battle->SetLiveUnit(502, 10, 3);
    EXPECT_TRUE(Play(217, update));
    EXPECT_EQ(ownData.GetSquadUnit(1)->GetEquippedId(2), 13u);
    EXPECT_EQ(ownData.GetSquadContainer(1)->GetCapacity(), 9);
    EXPECT_EQ(m_battleCalls, Calls{"OnSquadInventoryChanged 1 502"});
    EXPECT_EQ(m_screenCalls, Calls{"RefreshUnitInventory"});

    m_open.clear();
    // With the inventory screen closed, the update closes the task screens instead of refreshing
    // the inventory.
    EXPECT_TRUE(Play(217, update));
    EXPECT_EQ(m_battleCalls.back(), "CloseTaskScreens");

    EXPECT_FALSE(Play(217, WireBytes().U64(999).U64(1).U64(2).U64(3).Append(ContainerBytes(999, 1))));
    EXPECT_TRUE(Logged("Warning: InventoryUpdate: unknown own unit ID: 999"));
    // The cut update is rejected, and the capacity stays at the 9 from before.
    EXPECT_FALSE(Play(217, update.Truncated(update.Size() - 1)));
    EXPECT_EQ(ownData.GetSquadContainer(1)->GetCapacity(), 9);
}

TEST_F(GameHandlersTest, AGameStartKeepsTheMessageAsStartDataAndSwitchesToTheBattle)
{
    ASSERT_TRUE(Dispatch(204, WireBytes().U8(1).U8(2)));
    ASSERT_TRUE(BattleLink::Instance().GetStartData());
    // The two-byte body of message 204 is kept whole as the battle's start data.
    EXPECT_EQ(BattleLink::Instance().GetStartData()->GetBodySize(), 2);
    EXPECT_EQ(m_screenCalls, Calls{"SwitchToGameScreen"});
    EXPECT_TRUE(Logged("Hint: CLIENT: game started"));
}

} // namespace
