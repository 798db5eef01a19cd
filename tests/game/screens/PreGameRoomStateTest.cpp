// The pre-game room's rules without a window: who may start, what the status says, and how the
// creator's settings change waits for a quiet moment while the server's records keep arriving.
#include "game/screens/PreGameRoomState.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Drives PreGameRoomState with records built from short slot patterns and checks what it derives:
// player counts and whether a start is allowed, the creator role and game type, the delayed
// settings update, and the requests that slot presses and right clicks produce. Every test first
// hands the state a game record, a slot record and the local player's name through SetRecords,
// then acts and reads results. A later SetRecords stands for the server's next record arriving.
// Times are plain millisecond values passed to each call, so the quiet delay is checked without a
// clock.
constexpr const char* kCreator = "Ann";

/// A slot as written in a table: '.' empty, 'x' closed, 'R' a ready player, 'n' one not ready,
/// '?' counted occupied but without a player.
[[nodiscard]] PreGameSlots MakeSlots(const std::string& pattern, const std::string& creatorAt = "")
{
    PreGameSlots slots;
    int named = 0;
    // Characters past the slot count are ignored, and a short pattern leaves the remaining slots
    // as a default-built PreGameSlots holds them.
    for (size_t i = 0; i < pattern.size() && i < static_cast<size_t>(PreGameSlots::kSlotCount); ++i)
    {
        const char c = pattern[i];
        // 'x' maps to -1, '.' to 0, '?' to 2 and both 'R' and 'n' to 1; only 'R' and 'n' get a
        // player object below, so '?' is an occupied value with no player behind it.
        slots.values[i] = c == 'x' ? -1 : (c == '.' ? 0 : (c == '?' ? 2 : 1));
        if (c == 'R' || c == 'n')
        {
            // creatorAt marks positions with 'C'; a player there is named kCreator and the others
            // P1, P2 and so on in slot order, so "Rn...R...." with "C" gives kCreator, P1, P2 in
            // slots 0, 1 and 5.
            const bool isCreator = creatorAt.size() > i && creatorAt[i] == 'C';
            slots.players[i] = MakeIntrusive<OnlinePlayer>();
            slots.players[i]->SetName(isCreator ? kCreator : "P" + std::to_string(++named));
        }
        // The ready mark is 1 only for 'R'; empty, closed, '?' and 'n' slots all get 0.
        slots.slotBytes[i] = c == 'R' ? 1 : 0;
    }
    return slots;
}

// firstText carries the creator's name, which the state compares with the local name passed to
// SetRecords to decide the role.
[[nodiscard]] GameInfo MakeGame(int32_t type, int32_t turnTime)
{
    GameInfo game;
    game.firstText = kCreator;
    game.gameType = type;
    game.turnTime = turnTime;
    game.title = "room";
    return game;
}

// Slots 0 to 4 and 5 to 9 are the two teams in these cases; type 0 counts players per team, while
// type 1 treats the room as one list.
TEST(PreGameRoomStateTest, StartAndStatusFollowPlayersPerTeamAndReadyMarks)
{
    struct Case
    {
        const char* slots;
        int32_t type;
        int players;
        int notReady;
        bool tooFew;
        bool canStart;
    };
    // players counts only slots holding a player object, so '?' adds nothing; notReady counts
    // players whose mark is 0; canStart holds in these cases only when tooFew is false and
    // notReady is 0, as in "R....R....".
    const std::vector<Case> cases = {
        {"RR........", 0, 2, 0, true, false},   // both in team 1
        {"R....R....", 0, 2, 0, false, true},   // one per team, both ready
        {"RR........", 1, 2, 0, false, true},   // one list: teams do not count
        {"R.........", 1, 1, 0, true, false},   // alone
        {"Rn...R....", 0, 3, 1, false, false},  // one not ready
        {"n....n....", 0, 2, 2, false, false},  // the creator's own mark counts too
        {"R?...R....", 0, 2, 0, false, true},   // a slot counted occupied without a player is empty
        {"Rx...?xxxx", 0, 1, 0, true, false},   // team 2 holds no real player
        {"..........", 0, 0, 0, true, false},
    };
    for (const Case& c : cases)
    {
        PreGameRoomState state;
        // Every case uses a 60000 ms turn time, so only the slots and the type vary between them.
        state.SetRecords(MakeGame(c.type, 60000), MakeSlots(c.slots), kCreator);
        const PreGameRoomState::Counts counts = state.Count();
        EXPECT_EQ(counts.players, c.players) << c.slots << " type " << c.type;
        EXPECT_EQ(counts.notReady, c.notReady) << c.slots << " type " << c.type;
        EXPECT_EQ(counts.tooFewPlayers, c.tooFew) << c.slots << " type " << c.type;
        EXPECT_EQ(counts.canStart, c.canStart) << c.slots << " type " << c.type;
    }
}

TEST(PreGameRoomStateTest, RoleAndTypeComeFromEveryRecord)
{
    PreGameRoomState state;
    GameInfo game = MakeGame(7, 60000);
    // A creator name other than the local one makes the local player an ordinary player, even
    // though slot 0 holds a player named kCreator.
    game.firstText = "Other";
    state.SetRecords(game, MakeSlots("nR........", "C"), kCreator);
    EXPECT_FALSE(state.IsCreator());
    EXPECT_TRUE(state.IsOneList()) << "a type other than 0 reads as one list";
    // Another player's clicks change nothing and send nothing.
    state.StepTurnTime(true, 1000);
    state.ToggleGameType(1000);
    GameInfo update;
    EXPECT_FALSE(state.TakeDueUpdate(10000, update));
    EXPECT_EQ(state.GetGame().turnTime, 60000);

    // The server names the local player as creator: the role follows without anything else.
    state.SetRecords(MakeGame(0, 60000), MakeSlots("nR........", "C"), kCreator);
    EXPECT_TRUE(state.IsCreator());
    EXPECT_FALSE(state.IsOneList());
    // The creator's slot is found by the player named kCreator, who sits in slot 0 here.
    EXPECT_EQ(state.FindCreatorSlot(), 0);
}

TEST(PreGameRoomStateTest, QuickClicksSendOneUpdateAfterTheQuietDelayDespiteRecordsInBetween)
{
    PreGameRoomState state;
    state.SetRecords(MakeGame(0, 60000), MakeSlots("R....RR...", "C"), kCreator);
    GameInfo update;

    // Each step adds 20000 ms: 60000 becomes 80000, then 100000, then 120000.
    state.StepTurnTime(true, 1000);
    EXPECT_EQ(state.GetGame().turnTime, 80000);
    state.StepTurnTime(true, 1300);
    // The server's record of before the change arrives while the update waits.
    state.SetRecords(MakeGame(0, 60000), MakeSlots("R....RR...", "C"), kCreator);
    EXPECT_EQ(state.GetGame().turnTime, 100000) << "the pending change is laid over the server's old record";
    state.StepTurnTime(true, 1600);
    EXPECT_EQ(state.GetGame().turnTime, 120000);
    state.StepTurnTime(true, 1700);
    EXPECT_EQ(state.GetGame().turnTime, 120000) << "clamped at the top";

    // Other players' ready marks go at once; the creator's own stays.
    EXPECT_EQ(state.GetSlots().slotBytes[0], 1);
    EXPECT_EQ(state.GetSlots().slotBytes[5], 0);
    EXPECT_EQ(state.GetSlots().slotBytes[6], 0);

    // The last click was at 1700, so 2500 is exactly 800 ms later and not yet due; 2501 is the
    // first due time.
    EXPECT_FALSE(state.TakeDueUpdate(2500, update)) << "800 ms from the last click have not passed";
    // The update carries the pending turn time together with the type and title of the server's
    // record.
    ASSERT_TRUE(state.TakeDueUpdate(2501, update));
    EXPECT_EQ(update.turnTime, 120000);
    EXPECT_EQ(update.gameType, 0);
    EXPECT_EQ(update.title, "room");
    EXPECT_FALSE(state.TakeDueUpdate(5000, update)) << "one update only";

    // Once sent, the server's records hold again.
    state.SetRecords(MakeGame(0, 100000), MakeSlots("R....R....", "C"), kCreator);
    EXPECT_EQ(state.GetGame().turnTime, 100000);
}

TEST(PreGameRoomStateTest, PendingChangeGoesWithTheCreatorRole)
{
    PreGameRoomState state;
    state.SetRecords(MakeGame(0, 60000), MakeSlots("R....R....", "C"), kCreator);
    // The toggle turns type 0 into one list, and the step down takes 20000 off: 60000 becomes
    // 40000, which is already the bottom.
    state.ToggleGameType(100);
    state.StepTurnTime(false, 200);
    EXPECT_TRUE(state.IsOneList());
    EXPECT_EQ(state.GetGame().turnTime, 40000);
    state.StepTurnTime(false, 300);
    EXPECT_EQ(state.GetGame().turnTime, 40000) << "clamped at the bottom";

    GameInfo other = MakeGame(0, 60000);
    other.firstText = "P1";
    // A record naming P1 as creator drops the pending change: the type 0 of this record holds
    // again and no update comes due, even at 10000.
    state.SetRecords(other, MakeSlots("R....R....", "C"), kCreator);
    EXPECT_FALSE(state.IsCreator());
    EXPECT_FALSE(state.HasPendingUpdate());
    EXPECT_FALSE(state.IsOneList());
    GameInfo update;
    EXPECT_FALSE(state.TakeDueUpdate(10000, update));
}

TEST(PreGameRoomStateTest, SlotPressesAndRightClicksAskForTheExpectedRequests)
{
    using Request = PreGameRoomState::SlotRequest;
    /// Actions: 'p' press, 'r' right click, on the slot that follows; the last action's request.
    struct Case
    {
        const char* name;
        const char* slots;
        int32_t type;
        // Pairs of 'p' or 'r' and a slot index, applied in order to the same state.
        std::vector<std::pair<char, int>> actions;
        Request expected;
        // The picked slot after the last action; -1 means nothing is held.
        int pickedAfter;
    };
    // Slots are built with creatorAt "C", so slot 0 is the creator's own. closed mirrors whether
    // the slot is closed now: false for the empty slot 3, true for the closed one. A right click
    // moves a player to the first free slot of the other team: in "Rn...xx..." slots 5 and 6 are
    // closed, so slot 1 goes to 7; in "R....RRxRR" no slot in team 2 is free and nothing is asked.
    const std::vector<Case> cases = {
        {"press empty closes it", "R....R....", 0, {{'p', 3}}, {Request::CloseOrOpen, 3, -1, false}, -1},
        {"press closed opens it", "R..x.R....", 0, {{'p', 3}}, {Request::CloseOrOpen, 3, -1, true}, -1},
        {"press player picks him up", "R....R....", 0, {{'p', 5}}, {}, 5},
        {"second press elsewhere moves", "R....R....", 0, {{'p', 5}, {'p', 2}}, {Request::Move, 5, 2, false}, -1},
        {"move onto a closed slot is the server's to judge", "R.x..R....", 0, {{'p', 5}, {'p', 2}},
         {Request::Move, 5, 2, false}, -1},
        {"same slot puts back", "R....R....", 0, {{'p', 5}, {'p', 5}}, {}, -1},
        {"creator picks himself in teams", "R....R....", 0, {{'p', 0}}, {}, 0},
        {"creator's own slot in one list", "R....R....", 1, {{'p', 0}}, {}, -1},
        {"slot counted occupied without a player acts empty", "R?...R....", 0, {{'p', 1}},
         {Request::CloseOrOpen, 1, -1, false}, -1},
        {"right click skips closed slots of the other team", "Rn...xx...", 0, {{'r', 1}}, {Request::Move, 1, 7, false}, -1},
        {"right click from team 2 goes to team 1", "R.xxxR....", 0, {{'r', 5}}, {Request::Move, 5, 1, false}, -1},
        {"right click with the other team full or closed", "R....RRxRR", 0, {{'r', 0}}, {}, -1},
        {"right click a player in one list closes", "R....R....", 1, {{'r', 5}}, {Request::CloseOrOpen, 5, -1, false}, -1},
        {"right click an empty slot", "R....R....", 0, {{'r', 9}}, {Request::CloseOrOpen, 9, -1, false}, -1},
        {"right click while a pick-up is held", "R....R....", 0, {{'p', 5}, {'r', 3}}, {}, 5},
    };
    for (const Case& c : cases)
    {
        PreGameRoomState state;
        state.SetRecords(MakeGame(c.type, 60000), MakeSlots(c.slots, "C"), kCreator);
        Request last;
        for (const auto& [action, slot] : c.actions)
            last = action == 'p' ? state.PressSlot(slot) : state.RightClickSlot(slot);
        EXPECT_EQ(last.kind, c.expected.kind) << c.name;
        EXPECT_EQ(last.slot, c.expected.slot) << c.name;
        EXPECT_EQ(last.target, c.expected.target) << c.name;
        EXPECT_EQ(last.closed, c.expected.closed) << c.name;
        EXPECT_EQ(state.GetPickedSlot(), c.pickedAfter) << c.name;
    }
}

TEST(PreGameRoomStateTest, OnlyTheCreatorWorksTheSlotsAndAPickUpEndsWhenItsPlayerGoes)
{
    PreGameRoomState state;
    GameInfo other = MakeGame(0, 60000);
    other.firstText = "P1";
    // With P1 as creator the local player's presses and right clicks return None and leave nothing
    // picked.
    state.SetRecords(other, MakeSlots("R....R....", "C"), kCreator);
    EXPECT_EQ(state.PressSlot(3).kind, PreGameRoomState::SlotRequest::None);
    EXPECT_EQ(state.RightClickSlot(5).kind, PreGameRoomState::SlotRequest::None);
    EXPECT_EQ(state.PressSlot(5).kind, PreGameRoomState::SlotRequest::None);
    EXPECT_EQ(state.GetPickedSlot(), -1);

    // Back as creator, slot 5 holds P1 (slot 0 is kCreator, so the first other name is P1), and
    // pressing it picks him up.
    state.SetRecords(MakeGame(0, 60000), MakeSlots("R....Rn...", "C"), kCreator);
    (void)state.PressSlot(5);
    // The same record again keeps slot 5 on P1, so the pick stays.
    state.SetRecords(MakeGame(0, 60000), MakeSlots("R....Rn...", "C"), kCreator);
    EXPECT_EQ(state.GetPickedSlot(), 5) << "the same player stays";
    // Slot 5 now holds another player (the names follow the order of the slots).
    state.SetRecords(MakeGame(0, 60000), MakeSlots("Rn...R....", "C"), kCreator);
    EXPECT_EQ(state.GetPickedSlot(), -1);
    (void)state.PressSlot(1);
    state.SetRecords(MakeGame(0, 60000), MakeSlots("R....R....", "C"), kCreator);
    EXPECT_EQ(state.GetPickedSlot(), -1) << "the picked player left";
}

} // namespace
