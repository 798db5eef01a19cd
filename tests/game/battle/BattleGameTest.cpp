/*
 * Tests how the BattleGame singleton plays server messages during a battle, on top of
 * BattleGameFixture. Messages sent through the fixture's Dispatch are queued in BattleLink rather
 * than applied. Each DispatchNextCommand call plays at most one queued message, and only once game
 * time has reached the command window end. The fixture's Step and Advance move time forward, and
 * m_sent records what the client sent. The tests also cover Reset, the automatic end of the own
 * turn, searching the queue, map and unit queries, weapon switch requests and closing task
 * screens.
 */
#include "game/battle/BattleGame.h"
#include "game/battle/Minimap.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/GameScreen.h"
#include "game/battle/TrapManager.h"
#include "game/client/BattleHandlers.h"
#include "game/client/MessageIds.h"
#include "tests/game/battle/BattleGameFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Received;
using testsupport::WireBytes;

class BattleGameTest : public testsupport::BattleGameFixture
{
protected:
    /// The remaining turn time of a participant (the end of turn clears it).
    static int32_t TurnTime(uint64_t playerId)
    {
        // The participant lookup is dereferenced directly, so callers must start a battle that
        // contains `playerId` first.
        return BattleGame::Instance().GetParticipants()->FindByPlayer(playerId)->GetRemainingTurnTime();
    }

    /// Queues an end of turn of `playerId` as the client's dispatch does during a battle.
    static void QueueEndTurn(uint64_t playerId) { ASSERT_TRUE(Dispatch(MessageId::kEndTurn, WireBytes().U64(playerId))); }
};

TEST_F(BattleGameTest, QueuedMessagesPlayOnePerStepInOrderOnceTheCommandWindowHasPassed)
{
    StartBattle({});
    BattleGame& game = BattleGame::Instance();
    // Game time is now 1000, so the later window end of 1200 lies 200 ahead.
    Step(1000);
    QueueEndTurn(kOwnId);
    QueueEndTurn(kOtherId);
    EXPECT_EQ(BattleLink::Instance().GetQueueSize(), 2u) << "queued, not played, while the battle runs";

    // Only the head of the queue plays: the own end of turn zeroes its turn time, and the other
    // player keeps the full 30000.
    EXPECT_TRUE(game.DispatchNextCommand());
    EXPECT_EQ(TurnTime(kOwnId), 0);
    EXPECT_EQ(TurnTime(kOtherId), 30000) << "one message per step";

    // An operation of the first message held the next one back until game time 1200.
    game.SetCommandWindowEnd(1200);
    // At 1000 the window still runs until 1200, so nothing plays and the message stays queued.
    EXPECT_FALSE(game.DispatchNextCommand());
    Step(199);
    EXPECT_FALSE(game.DispatchNextCommand());
    EXPECT_EQ(TurnTime(kOtherId), 30000);
    // Time 1199 + 1 = 1200 reaches the window end, which shows that a message plays once time
    // equals the end, not only after it passes.
    Step(1);
    EXPECT_TRUE(game.DispatchNextCommand()) << "the window ends at 1200";
    EXPECT_EQ(TurnTime(kOtherId), 0);
    EXPECT_FALSE(game.DispatchNextCommand()) << "the queue is empty";

    // ExtendCommandWindow keeps the later of the two ends. Starting at 1100, 1150 moves it, and
    // 1120 is ignored because it would move the end earlier.
    game.SetCommandWindowEnd(1100);
    game.ExtendCommandWindow(1150);
    game.ExtendCommandWindow(1120);
    EXPECT_EQ(game.GetCommandWindowEnd(), 1150u) << "a window only moves later";
}

TEST_F(BattleGameTest, PlaybackWaitsWhileTheWindowIsInactiveAndTheQueueKeepsFilling)
{
    // The real game timer, paused and resumed by the application's focus callbacks.
    const IntrusivePtr<Timer> gameTimer = Core::Instance().GetGameTimer();
    // The game time is taken from Core's real timer, so the focus callbacks below pause and resume
    // this same timer.
    gameTimer->SetRunning(true);
    BattleGame& game = BattleGame::Instance();
    game.SetGameTimer(gameTimer);
    StartBattle({});
    // Execute after a zero advance syncs the timer, so the window end is exactly 100 ms past the
    // current game time.
    Advance(0);
    gameTimer->Execute();
    game.SetCommandWindowEnd(gameTimer->GetTime() + 100);

    // Losing focus pauses the game timer, so the 5000 ms advanced next adds nothing to game time.
    Application::FocusLostCallback();
    QueueEndTurn(kOwnId);
    Advance(5000);
    gameTimer->Execute();
    EXPECT_FALSE(game.DispatchNextCommand()) << "game time stood still in the background";
    QueueEndTurn(kOtherId);
    EXPECT_EQ(BattleLink::Instance().GetQueueSize(), 2u);

    Application::FocusGainedCallback();
    // After resuming, 99 ms leaves the window 1 ms short; the next millisecond reaches it.
    Advance(99);
    gameTimer->Execute();
    EXPECT_FALSE(game.DispatchNextCommand());
    Advance(1);
    gameTimer->Execute();
    EXPECT_TRUE(game.DispatchNextCommand());
    EXPECT_EQ(TurnTime(kOwnId), 0);
    EXPECT_EQ(TurnTime(kOtherId), 30000);
}

TEST_F(BattleGameTest, ActivationGuardsMapClicksAndStopsTheFlashing)
{
    BattleGame& game = BattleGame::Instance();
    // At game time 2000, reactivating the core sets the click guard 500 ms ahead, to 2500, and
    // clears the flashing.
    Step(2000);
    GameClient::Instance().SetFlashing(true);
    Core& core = Core::Instance();
    core.SetActive(false);
    core.SetActive(true);
    EXPECT_EQ(game.GetClickGuardTime(), 2500u);
    EXPECT_FALSE(GameClient::Instance().IsFlashing());
}

TEST_F(BattleGameTest, ResetEndsTheBattleAndEmptiesTheQueue)
{
    StartBattle({MakeUnit(kUnitIds[0], kOwnId, 10, 1, 1)});
    BattleGame& game = BattleGame::Instance();
    game.SetTrapManager(MakeIntrusive<TrapManager>());
    game.SetGameScreen(MakeIntrusive<GameScreen>());
    game.SetSelectedUnitId(kUnitIds[0]);
    game.SetOwnSide(2);
    game.SetCommandWindowEnd(900);
    Step(100);
    // Every piece of battle state is set to a non-default value first, so each check after Reset
    // proves that Reset cleared it.
    game.SetBusyDelay();
    BattleLink::Instance().SetCurrentTurnPlayer(kOwnId);
    QueueEndTurn(kOwnId);
    const IntrusivePtr<Log> ownLog = Log::Instance();
    // A fresh log replaces the current one, so the check below proves that Reset puts the earlier
    // log back.
    Log::Instance() = MakeIntrusive<Log>();

    game.Reset();
    EXPECT_FALSE(game.IsActive());
    EXPECT_FALSE(BattleLink::Instance().HasQueuedCommand(0)) << "a new battle starts with an empty queue";
    EXPECT_EQ(BattleLink::Instance().GetCurrentTurnPlayer(), 0u);
    EXPECT_FALSE(game.GetUnitList());
    EXPECT_FALSE(game.GetTrapManager());
    EXPECT_FALSE(game.GetParticipants());
    EXPECT_FALSE(game.GetGameScreen());
    EXPECT_EQ(game.GetSelectedUnitId(), 0u);
    EXPECT_EQ(game.GetOwnSide(), 0);
    EXPECT_EQ(game.GetCommandWindowEnd(), 0u);
    EXPECT_EQ(game.GetClickGuardTime(), 0u);
    EXPECT_EQ(Log::Instance(), ownLog) << "the log of before the battle is back";

    // Without a battle screen the step does nothing, and a message queued now stays.
    BattleLink::Instance().SetActive(true);
    QueueEndTurn(kOwnId);
    // Without a game screen, Update does not dispatch, so the queue size stays at 1.
    game.Update();
    EXPECT_EQ(BattleLink::Instance().GetQueueSize(), 1u);
}

TEST_F(BattleGameTest, TheBattleStepPlaysTheQueueWhileTheBattleScreenStands)
{
    StartBattle({});
    BattleGame& game = BattleGame::Instance();
    game.SetGameScreen(MakeIntrusive<GameScreen>());
    QueueEndTurn(kOtherId);
    // With a game screen set, one Update plays the queued end of turn.
    game.Update();
    EXPECT_EQ(TurnTime(kOtherId), 0);
}

TEST_F(BattleGameTest, TheOwnTurnEndsByItselfWhenItsTimeIsUpOrNoPointsAreLeft)
{
    // The third MakeUnit argument acts as hit points and the last as common points, as the
    // dead-unit and no-point cases below show.
    const IntrusivePtr<BattleUnit> first = MakeUnit(kUnitIds[0], kOwnId, 10, 0, 0);
    const IntrusivePtr<BattleUnit> second = MakeUnit(kUnitIds[1], kOwnId, 10, 0, 1);
    const IntrusivePtr<BattleUnit> enemy = MakeUnit(601, kOtherId, 10, 5, 5);
    StartBattle({first, second, enemy});
    BattleGame& game = BattleGame::Instance();
    BattleLink& link = BattleLink::Instance();

    // AutoEndTurn checks at most once a second, so each check in this test follows at least a 1000
    // ms step.
    Step(1000);
    link.SetCurrentTurnPlayer(kOtherId);
    // Nothing is sent while another player holds the turn.
    game.AutoEndTurn();
    EXPECT_TRUE(m_sent.empty()) << "not the own turn";

    // The own turn with time left and a point left: nothing.
    link.SetCurrentTurnPlayer(kOwnId);
    game.AutoEndTurn();
    EXPECT_TRUE(m_sent.empty());

    // No point left, but the battle screen is not on top (it is not even shown): nothing.
    second->GetCondition().commonPoints = 0;
    // Even with no common points left, nothing is sent because no game screen is on top.
    Step(1000);
    game.AutoEndTurn();
    EXPECT_TRUE(m_sent.empty());

    // The time is up: sent, at most once a second.
    second->GetCondition().commonPoints = 3;
    game.GetParticipants()->FindByPlayer(kOwnId)->SetRemainingTurnTime(0);
    // The last check ran at 2000, so at 2999 the throttle still blocks; at 3000 the expired turn
    // time triggers the send.
    Step(999);
    game.AutoEndTurn();
    EXPECT_TRUE(m_sent.empty()) << "checked less than a second ago";
    Step(1);
    game.AutoEndTurn();
    EXPECT_EQ(m_sent, std::vector<int16_t>{MessageId::kEndTurn});
    // Sending the end of turn also clears the current turn player to 0.
    EXPECT_EQ(link.GetCurrentTurnPlayer(), 0u) << "the turn was handed back";
    Step(1000);
    // The turn is no longer the own turn, so a later check sends nothing more.
    game.AutoEndTurn();
    EXPECT_EQ(m_sent.size(), 1u);
}

TEST_F(BattleGameTest, TheOwnTurnEndsWithoutPointsWhenTheBattleScreenIsOnTop)
{
    // The live unit has 0 points and the dead one has 4. Only live units count, so the own side
    // has no points left.
    StartBattle({MakeUnit(kUnitIds[0], kOwnId, 10, 0, 0), MakeUnit(kUnitIds[1], kOwnId, 0, 4, 4)});
    BattleGame& game = BattleGame::Instance();
    const IntrusivePtr<GameScreen> screen = MakeIntrusive<GameScreen>();
    game.SetGameScreen(screen);
    // The screen must be both set on the game and on top of the screen manager for the no-point
    // case to end the turn.
    ScreenManager::Instance().AddScreen(screen, 0);
    BattleLink::Instance().SetCurrentTurnPlayer(kOwnId);
    Step(1000);
    game.AutoEndTurn();
    EXPECT_EQ(m_sent, std::vector<int16_t>{MessageId::kEndTurn}) << "a dead unit's points do not count";
    ScreenManager::Instance().RemoveScreen(screen);
}

TEST_F(BattleGameTest, IdsTheBattleDoesNotPlayAreDroppedSilently)
{
    BattleLink::Instance().SetActive(true);
    for (const int16_t id : {200, 204, 208, 213, 214, 215, 219, 223})
    {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Dispatch(id, WireBytes().U8(1)));
        // Each listed id is taken from the queue and counts as handled, yet applies nothing and
        // logs no warning.
        EXPECT_TRUE(BattleGame::Instance().DispatchNextCommand());
        EXPECT_FALSE(BattleLink::Instance().HasQueuedCommand(0));
    }
    EXPECT_FALSE(Logged("Warning:"));
}

TEST_F(BattleGameTest, AMessageWithoutBodyIsSkippedAndAFinishWithoutBodyReleasesTheClient)
{
    StartBattle({});
    BattleGame& game = BattleGame::Instance();
    GameClient& client = GameClient::Instance();
    struct Case
    {
        int16_t id;
        WireBytes body;
        bool played;
    };
    const Case cases[] = {
        {MessageId::kEndTurn, WireBytes(), false},
        {MessageId::kGameFinished, WireBytes(), false},
        {MessageId::kGameFinished, WireBytes().Fill(27, 0), false},
        {MessageId::kGameFinished, WireBytes().Fill(28, 7), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + " with " + std::to_string(c.body.Size()) + " bytes");
        ASSERT_TRUE(Dispatch(c.id, c.body));
        // Queuing a finish holds the client immediately, before it is played.
        EXPECT_EQ(client.IsHeld(), c.id == MessageId::kGameFinished) << "a queued finish holds the client at once";
        EXPECT_EQ(game.DispatchNextCommand(), c.played);
        // Only the finish screen, when it is closed, ends the hold of a finish that was applied.
        EXPECT_EQ(client.IsHeld(), c.played);
        // The hold is cleared so that each case starts with an unheld client.
        client.SetHold(false);
    }
    EXPECT_TRUE(Logged("Warning: Packet data is NULL - ignored"));
    EXPECT_TRUE(Logged("Warning: GameFinished dropped: the client is no longer held"));
    // Only the 28-byte finish played, so the finish screen was switched to exactly once.
    EXPECT_EQ(m_screenCalls, std::vector<std::string>{"SwitchToGameFinishScreen"});
}

TEST_F(BattleGameTest, TheQueueIsSearchedById)
{
    StartBattle({});
    const BattleGame& game = BattleGame::Instance();
    struct Case
    {
        std::vector<int16_t> queued;
        int16_t asked;
        bool found;
    };
    // Asking for id 0 matches any queued message. Other ids are searched through the whole queue,
    // not only its head, as {211, 210} asked for 210 shows.
    const Case cases[] = {
        {{}, 0, false},      {{}, 210, false},         {{211}, 0, true},
        {{211}, 210, false}, {{211, 210}, 210, true},  {{210, 211}, 211, true},
        {{206}, 211, false}, {{206, 206}, 206, true},
    };
    for (const Case& c : cases)
    {
        // Each case starts from an empty, active link, so messages queued by earlier cases do not
        // count.
        BattleLink::Instance().ResetBattle();
        BattleLink::Instance().SetActive(true);
        for (const int16_t id : c.queued)
            ASSERT_TRUE(Dispatch(id, WireBytes().U8(0)));
        EXPECT_EQ(game.HasQueuedCommand(c.asked), c.found) << c.asked << " among " << c.queued.size();
    }
}

TEST_F(BattleGameTest, SharedQueriesAnswerTheirNegativeValueWithoutABattle)
{
    const BattleGame& game = BattleGame::Instance();
    EXPECT_EQ(game.GetMapSize(), (CellPoint{0, 0}));
    EXPECT_FALSE(game.IsCellOpen(CellPoint{0, 0}));
    // Own unit indexes come from the fixture's own unit ids even without a battle. Ids not among
    // them, including 0, give -1.
    EXPECT_EQ(game.GetOwnUnitIndex(kUnitIds[2]), 2);
    EXPECT_EQ(game.GetOwnUnitIndex(601), -1);
    EXPECT_EQ(game.GetOwnUnitIndex(0), -1);
    EXPECT_TRUE(game.IsOwnUnit(kUnitIds[1]));
    EXPECT_FALSE(game.IsOwnUnit(601));
    EXPECT_TRUE(game.IsOwnPlayer(kOwnId));
    EXPECT_FALSE(game.IsOwnPlayer(kOtherId));
    EXPECT_FALSE(game.FindLiveUnit(kUnitIds[0]));
}

TEST_F(BattleGameTest, TheMapAnswersSizeAndOpenCells)
{
    BattleGame& game = BattleGame::Instance();
    const IntrusivePtr<Map> map = MakeIntrusive<Map>(int16_t{6}, int16_t{4});
    game.SetMinimap(MakeIntrusive<Minimap>(map));
    // A 6 by 4 map holds x in 0 to 5 and y in 0 to 3, so (6, 3) and (-1, 0) fall outside it.
    EXPECT_EQ(game.GetMapSize(), (CellPoint{6, 4}));
    EXPECT_TRUE(game.IsCellOpen(CellPoint{0, 0}));
    EXPECT_TRUE(game.IsCellOpen(CellPoint{5, 3}));
    EXPECT_FALSE(game.IsCellOpen(CellPoint{6, 3}));
    EXPECT_FALSE(game.IsCellOpen(CellPoint{-1, 0}));
}

TEST_F(BattleGameTest, AWeaponSwitchIsRequestedOnlyWhenTheSelectedUnitMayAct)
{
    struct Case
    {
        const char* what;
        uint64_t selected;
        uint64_t turn;
        uint8_t commonPoints;
        uint64_t secondWeapon;
        bool removed;
        bool sent;
    };
    // Only the first case meets every condition. Each later case breaks exactly one: points, turn,
    // weapon, removal or selection.
    const Case cases[] = {
        {"may act", kUnitIds[0], kOwnId, 1, 77, false, true},
        {"no point", kUnitIds[0], kOwnId, 0, 77, false, false},
        {"another's turn", kUnitIds[0], kOtherId, 1, 77, false, false},
        {"no weapon in either slot", kUnitIds[0], kOwnId, 1, 0, false, false},
        {"removed from the map", kUnitIds[0], kOwnId, 1, 77, true, false},
        {"an enemy selected", 601, kOwnId, 1, 77, false, false},
        {"nothing selected", 0, kOwnId, 1, 77, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_sent.clear();
        const IntrusivePtr<BattleUnit> own = MakeUnit(kUnitIds[0], kOwnId, 10, 3, c.commonPoints);
        own->GetUnit()->SetEquippedId(2, c.secondWeapon);
        // A nonzero removal time marks the own unit as taken off the map.
        own->SetRemovalTime(c.removed ? 1 : 0);
        const IntrusivePtr<BattleUnit> enemy = MakeUnit(601, kOtherId, 10, 3, c.commonPoints);
        // The enemy holds a weapon, so the "an enemy selected" case fails only because the unit is
        // not an own unit.
        enemy->GetUnit()->SetEquippedId(1, 78);
        StartBattle({own, enemy});
        BattleLink::Instance().SetCurrentTurnPlayer(c.turn);
        BattleGame& game = BattleGame::Instance();
        game.SetSelectedUnitId(c.selected);
        EXPECT_EQ(game.RequestSwitchWeapon(), c.sent);
        EXPECT_EQ(m_sent, c.sent ? std::vector<int16_t>{MessageId::kSwitchWeapon} : std::vector<int16_t>{});
    }
}

TEST_F(BattleGameTest, TheTaskScreensCloseAndTheOthersStay)
{
    ScreenManager& screens = ScreenManager::Instance();
    for (const char* name : {"LocationScreen", "OptionsScreen", "PopupScreen", "GameScreen", "PlayerInfoScreen"})
    {
        const IntrusivePtr<Screen> screen = MakeIntrusive<Screen>();
        screen->SetName(name);
        screens.AddScreen(screen, 0);
    }
    BattleGame::Instance().CloseTaskScreens();
    // Options, popup and player info screens close. The location and game screens stay, leaving 2.
    EXPECT_EQ(screens.GetScreenCount(), 2);
    EXPECT_TRUE(screens.FindScreen("LocationScreen"));
    EXPECT_TRUE(screens.FindScreen("GameScreen"));
    // Screens are cleared so that the singleton's state does not carry over into later tests.
    screens.RemoveAllScreens();
}

} // namespace
