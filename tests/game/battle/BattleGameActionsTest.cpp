/*
 * Tests how BattleGame turns player input into requests and local changes over the battle that
 * BattleActionsFixture prepares: clicks on cells, item use, unit selection, walks, cursor and
 * hint, attack checks, zone and path drawing, and server reports. Most tests are tables of cases;
 * each case runs an arrange step on the fixture, performs one action, and then checks the recorded
 * request strings in m_calls, the selected unit id or the cursor name. PlayMoves and Report play
 * the server's side: the first puts the soldier on each cell a step request names and steps the
 * pending walk, the second passes a list of units on cells to OnMapObjects. Tests that run several
 * cases in one loop reset the state they depend on, either by setting it again or by calling
 * Renew, before each case.
 */
#include "game/battle/BattleGame.h"

#include "engine/core/Matrix.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/input/KeyboardState.h"
#include "engine/presentation/screens/GameMouse.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/scene/TextureRef.h"
#include "game/battle/BattleGameOperations.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/Minimap.h"
#include "game/battle/TrapManager.h"
#include "game/battle/WayPointManager.h"
#include "game/client/ClientScreens.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/LauncherStarter.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapDynamicObject.h"
#include "game/model/map/MapObject.h"
#include "game/model/map/PathFinder.h"
#include "game/model/faces/UnitFaces.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/game/battle/BattleActionsFixture.h"
#include "tests/game/battle/BattleFixture.h"
#include "tests/game/model/map/MapFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Adds nothing to BattleActionsFixture; the arrange lambdas take it by reference to reach the
// fixture's protected members, such as m_soldier, m_keys and m_calls.
class BattleGameActionsTest : public BattleActionsFixture
{
};

/// One click in one situation: the requests and screens it leads to, and the selection after it.
struct ClickCase
{
    // Label for the case; the test also compares it as text to pick the one case that checks the
    // log.
    const char* name;
    // Runs on the fixture before the click, to set up the situation.
    std::function<void(BattleGameActionsTest&)> arrange;
    // Cell that is clicked; it may lie outside the map, as the area mode cases show.
    CellPoint cell;
    // Exact list of request strings expected in m_calls after the click; empty when the click must
    // send nothing.
    std::vector<std::string> calls;
    // Unit id expected as selected after the click; 0 means no selection, as after SelectUnit(0).
    uint64_t selectedAfter;
};

// Each case clicks once and compares the whole m_calls list, so a click that sent an extra request
// would fail as surely as one that sent none.
TEST_F(BattleGameActionsTest, EveryClickRuleLeadsToItsOneRequestOrLocalChange)
{
    const auto none = [](BattleGameActionsTest&) {};
    // Inserts a key code into the set of held keys, so the click is read with that key down;
    // rightControl does the same with a different code.
    const auto control = [](BattleGameActionsTest& t) { t.m_keys->held.insert(29); };
    const auto rightControl = [](BattleGameActionsTest& t) { t.m_keys->held.insert(108); };
    // SelectUnit(0) clears the selection; its result is not needed here.
    const auto noSelection = [](BattleGameActionsTest&) { (void)BattleGame::Instance().SelectUnit(0); };
    // Builds an arrange step that sets the soldier's common points, narrowed to uint8_t;
    // commonPoints(2), for example, is too little for the shot at 7,4, so that case expects no
    // request.
    const auto commonPoints = [](int points) {
        return [points](BattleGameActionsTest& t) { t.m_soldier->GetCondition().commonPoints = static_cast<uint8_t>(points); };
    };
    // Moves the end of the command window 1000 ms past the current game time, so the click lands
    // while a command is still playing.
    const auto windowRunning = [](BattleGameActionsTest&) {
        BattleGame::Instance().SetCommandWindowEnd(static_cast<uint64_t>(GameNow()) + 1000);
    };
    // Holds item 12 of prototype kFalcon and uses it; an ASSERT inside a lambda returns only from
    // the lambda, so a failed use does not stop the case from running.
    const auto optic = [](BattleGameActionsTest& t) {
        t.Hold(12, kFalcon);
        ASSERT_TRUE(BattleGame::Instance().UseItem(kFalcon));
    };
    // Puts the selection in action mode 3, which the case names call area mode.
    const auto areaMode = [](BattleGameActionsTest&) { BattleGame::Instance().RefreshSelectedUnit(3, 0); };
    // The map is 16 cells wide and 8 high, so in area mode row 7 is the last row that sends a
    // request; rows -2 and 8 and column -1 lie outside the map and send nothing.
    const std::vector<ClickCase> cases = {
        {"guard time ahead", [](BattleGameActionsTest&) { BattleGame::Instance().SetBusyDelay(); }, CellPoint(7, 4), {}, 501},
        {"no selection: a squad mate is selected", noSelection, CellPoint(6, 2), {}, 502},
        {"no selection: an enemy cannot act", noSelection, CellPoint(7, 4), {}, 0},
        {"no selection: empty ground", noSelection, CellPoint(8, 6), {}, 0},
        {"another squad mate is selected", none, CellPoint(6, 2), {}, 502},
        {"the selected unit's own cell opens its inventory", none, CellPoint(4, 4), {"inventory 0"}, 501},
        {"a squad mate far off with Ctrl is shot at", control, CellPoint(0, 0), {"219 501 0,0 1101"}, 501},
        {"an enemy in range is shot at", none, CellPoint(7, 4), {"219 501 7,4 1101"}, 501},
        {"an adjacent enemy is shot at", none, CellPoint(3, 3), {"219 501 3,3 1101"}, 501},
        {"an enemy beyond the weapon's range", none, CellPoint(15, 4), {}, 501},
        {"short of action points for the shot", commonPoints(2), CellPoint(7, 4), {}, 501},
        {"no rounds for the rifle",
         [](BattleGameActionsTest& t) { (void)t.m_soldier->GetContainer()->RemoveStuff(11); }, CellPoint(7, 4), {}, 501},
        {"an enemy trap is shot at", none, CellPoint(5, 4), {"219 501 5,4 1101"}, 501},
        {"an own trap is walked onto", none, CellPoint(4, 5), {"208 501 4,5"}, 501},
        {"an own trap with Ctrl is shot at", rightControl, CellPoint(4, 5), {"219 501 4,5 1101"}, 501},
        {"empty ground in area mode is shot at",
         [](BattleGameActionsTest&) { BattleGame::Instance().RefreshSelectedUnit(3, 0); }, CellPoint(6, 6),
         {"219 501 6,6 1101"}, 501},
        // Any cell of the map will do for an area attack; a cell beyond it, though in the rifle's
        // range, sends nothing.
        {"a cell left of the map in area mode", areaMode, CellPoint(-1, 4), {}, 501},
        {"a cell above the map in area mode", areaMode, CellPoint(4, -2), {}, 501},
        {"a cell below the map in area mode", areaMode, CellPoint(4, 8), {}, 501},
        {"the map's last row in area mode", areaMode, CellPoint(4, 7), {"219 501 4,7 1101"}, 501},
        {"an attack while a command plays walks nowhere", windowRunning, CellPoint(7, 4), {}, 501},
        {"an adjacent chest is opened", none, CellPoint(3, 5), {"214 501 9001"}, 501},
        {"an adjacent chest without a point is not", commonPoints(0), CellPoint(3, 5), {}, 501},
        {"an adjacent bag is walked onto", none, CellPoint(3, 4), {"208 501 3,4"}, 501},
        {"an adjacent door is used", none, CellPoint(4, 3), {"213 501 4,3"}, 501},
        {"a box in the doorway is opened before the door",
         [](BattleGameActionsTest& t) { (void)t.Place(OneCellObject("box", MapObject::kTypeContainer, 0), CellPoint(4, 3), 9005); },
         CellPoint(4, 3), {"214 501 9005"}, 501},
        {"a bag in the doorway keeps the door",
         [](BattleGameActionsTest& t) { (void)t.Place(OneCellObject("bag", MapObject::kTypeContainer, 0), CellPoint(4, 3), 9005); },
         CellPoint(4, 3), {}, 501},
        {"a bag under the soldier is opened",
         [](BattleGameActionsTest& t) { (void)t.Place(OneCellObject("bag", MapObject::kTypeContainer, 0), CellPoint(4, 4), 9007); },
         CellPoint(4, 4), {"214 501 9007"}, 501},
        {"an object of type 4 in the doorway keeps the door",
         [](BattleGameActionsTest& t) { (void)t.Place(OneCellObject("plank", 4, 0), CellPoint(4, 3), 9006); },
         CellPoint(4, 3), {}, 501},
        {"the optic at unseen ground", optic, CellPoint(9, 4), {"220 501 9,4 1501"}, 501},
        {"the optic where everything is seen already",
         [optic](BattleGameActionsTest& t) {
             // Uses the optic first, then marks every cell of the 16 by 8 grid as seen, so the
             // optic has nothing new to show and the click sends nothing.
             optic(t);
             // A 16 by 8 grid, one value per map cell; the loops below set every entry to 1, as
             // Fill(1) does elsewhere in this file.
             IntrusivePtr<Matrix> seen = MakeIntrusive<Matrix>(16, 8);
             for (int y = 0; y < 8; ++y)
                 for (int x = 0; x < 16; ++x)
                     seen->At(x, y) = 1;
             BattleGame::Instance().SetZoneGrid(seen);
         },
         CellPoint(3, 5), {}, 501},
        {"the optic while a command plays falls through to the chest",
         [optic, windowRunning](BattleGameActionsTest& t) {
             // With the optic in use and a command playing, the click on the chest cell ends in
             // the chest request 214 for object 9001.
             optic(t);
             windowRunning(t);
         },
         CellPoint(3, 5), {"214 501 9001"}, 501},
        {"a move takes its first step", none, CellPoint(2, 4), {"208 501 3,4"}, 501},
        {"no move while a command plays", windowRunning, CellPoint(2, 4), {}, 501},
        {"no move while a walk is pending",
         [](BattleGameActionsTest& t) {
             // The first click starts a walk and records its first step; clearing m_calls drops
             // that request, so only what the second click sends is checked.
             t.Click(CellPoint(2, 4));
             t.m_calls.clear();
         },
         CellPoint(8, 6), {}, 501},
        {"an own unit without a container has nothing to fire",
         [](BattleGameActionsTest& t) {
             // Removes the soldier's container and refreshes the selection with kKestrel, so the
             // selected unit's state is rebuilt without any items.
             t.m_soldier->SetContainer(nullptr);
             BattleGame::Instance().RefreshSelectedUnit(0, kKestrel);
         },
         CellPoint(7, 4), {}, 501},
        {"no map: the chest is not found",
         [](BattleGameActionsTest&) { BattleGame::Instance().SetMinimap(nullptr); }, CellPoint(3, 5), {}, 501},
    };
    // ForEachCase runs every case through this check; the lambda captures this to reach Click,
    // m_calls and Logged.
    ForEachCase(*this, cases, [this](const ClickCase& c) {
        Click(c.cell);
        EXPECT_EQ(m_calls, c.calls);
        EXPECT_EQ(BattleGame::Instance().GetSelectedUnitId(), c.selectedAfter);
        // Only the case with the busy delay expects the log line in addition to the other checks.
        if (std::string(c.name) == "guard time ahead")
        {
            EXPECT_TRUE(Logged("Click ignored"));
        }
    });
}

// Table of item uses: the result of UseItem and the requests it sends depend on what kind of item
// the prototype is, and on the turn and the selection.
TEST_F(BattleGameActionsTest, UseItemActsByTheItemsKind)
{
    const auto none = [](BattleGameActionsTest&) {};
    // Holds item 13 as the field kit and item 14 as the tripwire, the ids that the expected
    // requests name.
    const auto holdKitAndWire = [](BattleGameActionsTest& t) {
        t.Hold(13, kFieldKit);
        t.Hold(14, kTripwire);
    };
    const std::vector<UseItemCase<BattleGameActionsTest>> cases = {
        {"a medical kit is used", holdKitAndWire, kFieldKit, true, {"221 501 13"}, 0, kKestrel},
        {"a trap is placed", holdKitAndWire, kTripwire, true, {"222 501 14"}, 0, kKestrel},
        {"a medical kit not held", none, kFieldKit, false, {}, 0, kKestrel},
        {"a trap costing more points than are left",
         [holdKitAndWire](BattleGameActionsTest& t) {
             // With only 3 common points left the tripwire cannot be placed, so UseItem returns
             // false and sends nothing.
             holdKitAndWire(t);
             t.m_soldier->GetCondition().commonPoints = 3;
         },
         kTripwire, false, {}, 0, kKestrel},
        {"an optic aims", none, kFalcon, true, {}, 1, kFalcon},
        {"the launcher fitted to the rifle attacks an area",
         [](BattleGameActionsTest& t) { t.m_soldier->GetWeapon(1)->SetInstalledUpgrade(2, kHornet); }, kHornet, true, {},
         3, kHornet},
        {"a weapon is no item to use", none, kSpark, false, {}, 0, kKestrel},
        {"no item", none, 0, false, {}, 0, kKestrel},
        {"an unknown prototype", none, 9999, false, {}, 0, kKestrel},
        {"not the own turn", [](BattleGameActionsTest&) { BattleLink::Instance().SetCurrentTurnPlayer(kOtherPlayer); },
         kFalcon, false, {}, 0, kKestrel},
        {"no selection",
         [](BattleGameActionsTest&) { (void)BattleGame::Instance().SelectUnit(0); }, kFalcon, false, {}, 0, kKestrel},
    };
    // ExpectEachUse runs the table in the same way that ForEachCase runs the click cases.
    ExpectEachUse(*this, cases);
}

// SelectWeaponAttack succeeds only with a splash weapon in hand and on the own turn.
TEST_F(BattleGameActionsTest, WeaponAttackNeedsASplashWeaponInHand)
{
    BattleGame& game = BattleGame::Instance();
    // The rifle is the weapon in hand at the start, so the action mode stays 0.
    EXPECT_FALSE(game.SelectWeaponAttack()) << "the rifle has no splash";
    EXPECT_EQ(game.GetActionMode(), 0u);

    // Holds item 15 of prototype kSpark and equips it in slot 1, so the weapon in hand has splash.
    Hold(15, kSpark);
    m_soldier->GetUnit()->SetEquippedId(1, 15);
    // The turn check still refuses the attack when the turn belongs to the other player, even with
    // a splash weapon in hand.
    BattleLink::Instance().SetCurrentTurnPlayer(kOtherPlayer);
    EXPECT_FALSE(game.SelectWeaponAttack()) << "not the own turn";
    BattleLink::Instance().SetCurrentTurnPlayer(kOwnPlayer);
    EXPECT_TRUE(game.SelectWeaponAttack());
    // Mode 3 is the same mode that the click cases set through RefreshSelectedUnit(3, 0).
    EXPECT_EQ(game.GetActionMode(), 3u);
    EXPECT_EQ(game.GetActionItem(), kSpark);
}

TEST_F(BattleGameActionsTest, SelectNextOwnUnitCyclesThroughTheCandidates)
{
    // One selection step: where it starts, the points of the three own units, the two flags and
    // the unit expected afterwards.
    struct Case
    {
        const char* name;
        uint64_t selected;
        std::vector<uint8_t> points; // common points of 501, 502, 503 (no move points)
        // Whether units without points still count as candidates.
        bool include;
        // Whether the current unit stays selected when it is itself a candidate.
        bool keep;
        uint64_t expected;
    };
    // For example, in "past a unit without points" 501 is selected, 502 has no points and include
    // is false, so the cycle skips to 503; with nothing selected, the first unit that has points
    // (502) is chosen.
    const std::vector<Case> cases = {
        {"on to the next", 501, {6, 4, 4}, true, false, 502},
        {"past a unit without points", 501, {6, 0, 4}, false, false, 503},
        {"a unit without points when they count", 501, {6, 0, 4}, true, false, 502},
        {"wrapping to the first", 503, {6, 4, 4}, true, false, 501},
        {"keeping the current one", 502, {6, 4, 4}, true, true, 502},
        {"the current one without points is no candidate", 502, {6, 0, 4}, false, true, 501},
        {"nobody with points: the first unit", 503, {0, 0, 0}, false, false, 501},
        {"nothing selected: the first candidate", 0, {0, 3, 4}, false, true, 502},
    };
    // All cases share one game, so the points and the selection are set again at the start of each
    // case.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BattleGame& game = BattleGame::Instance();
        // Units 501, 502 and 503 take the entries of points in order; move points are set to 0, so
        // only common points decide who is a candidate.
        for (size_t i = 0; i < 3; ++i)
        {
            const IntrusivePtr<BattleUnit> unit = game.GetUnitList()->FindAliveUnit(501 + i);
            unit->GetCondition().commonPoints = c.points[i];
            unit->GetCondition().movePoints = 0;
        }
        (void)game.SelectUnit(c.selected);
        // SelectNextOwnUnit returns true whenever there is an own unit, even when nobody has
        // points, as the case "nobody with points" shows.
        EXPECT_TRUE(game.SelectNextOwnUnit(c.include, c.keep));
        EXPECT_EQ(game.GetSelectedUnitId(), c.expected);
    }

    // Replaces the list with one that holds only the fourth fixture unit, which is not own, so
    // there is nothing to select.
    BattleGame::Instance().SetUnitList(MakeIntrusive<BattleUnitList>(BattleUnitList::Units{m_units[3]}));
    EXPECT_FALSE(BattleGame::Instance().SelectNextOwnUnit(true, false)) << "no own unit on the map";
}

TEST_F(BattleGameActionsTest, SelectionMarksOneUnitAndRightClickDropsWalkThenSelection)
{
    BattleGame& game = BattleGame::Instance();
    // The selector node on a unit's view marks the selected unit; selecting another unit moves it.
    EXPECT_TRUE(m_soldier->GetView()->GetSelector() != nullptr);
    EXPECT_EQ(game.GetActionItem(), kKestrel) << "the weapon in hand is the action";
    EXPECT_TRUE(game.SelectUnit(502));
    EXPECT_FALSE(m_soldier->GetView()->GetSelector() != nullptr);
    EXPECT_TRUE(game.GetUnitList()->FindAliveUnit(502)->GetView()->GetSelector() != nullptr);
    // An unknown id makes SelectUnit return false but is still stored as the selected id.
    EXPECT_FALSE(game.SelectUnit(4711));
    EXPECT_EQ(game.GetSelectedUnitId(), 4711u) << "the id is kept though nothing is selected";

    EXPECT_TRUE(game.SelectUnit(501));
    // A left click on open ground within reach starts a walk.
    Click(CellPoint(2, 4));
    EXPECT_TRUE(game.HasPendingWayPoints());
    // The second argument false makes this a right click; the first right click only drops the
    // pending walk, and the next one clears the selection.
    Click(CellPoint(2, 4), false);
    EXPECT_FALSE(game.HasPendingWayPoints());
    EXPECT_EQ(game.GetSelectedUnitId(), 501u) << "the first right click only stops the walk";
    Click(CellPoint(2, 4), false);
    EXPECT_EQ(game.GetSelectedUnitId(), 0u);
}

/// The server puts the walking soldier on each cell it was asked for, until no move is asked.
void PlayMoves(BattleGameActionsTest& t, const IntrusivePtr<BattleUnit>& soldier, std::vector<std::string>& calls)
{
    // Indexes instead of iterating because stepping the walk appends new requests to calls; the
    // size is read again on each pass, so requests added during the loop are played too.
    for (size_t played = 0; played < calls.size(); ++played)
    {
        int x = 0;
        int y = 0;
        // Skips every entry that is not a step request for unit 501, such as the act request at
        // the end of a walk.
        if (std::sscanf(calls[played].c_str(), "208 501 %d,%d", &x, &y) != 2)
            continue;
        // Puts the soldier on the cell it asked for, which is what lets the walk send its next
        // step.
        soldier->SetCell(CellPoint(static_cast<int16_t>(x), static_cast<int16_t>(y)));
        // The walk can already be finished and gone, so it is stepped only while there is one.
        if (const IntrusivePtr<WayPointManager>& walk = BattleGame::Instance().GetPendingWayPoints())
            walk->Step();
    }
    (void)t;
}

// With 3 move points and no common points, the walk over five cells after the start sends only
// 5,5, 6,6 and 7,6 and is then empty.
TEST_F(BattleGameActionsTest, WalkSendsNoMoreStepsThanTheUnitCanPay)
{
    m_soldier->GetCondition().commonPoints = 0;
    m_soldier->GetCondition().movePoints = 3;
    BattleGame& game = BattleGame::Instance();
    const IntrusivePtr<WayPointManager> walk = MakeIntrusive<WayPointManager>(std::vector<CellPoint>{
        CellPoint(4, 4), CellPoint(5, 5), CellPoint(6, 6), CellPoint(7, 6), CellPoint(8, 6), CellPoint(9, 6)});
    // The second Step sends nothing, because the soldier still stands on 4,4 and has not reached
    // the cell it asked for.
    walk->Step();
    walk->Step();
    EXPECT_EQ(m_calls, (std::vector<std::string>{"208 501 5,5"})) << "the next step waits for the unit";

    // A report of the map still queued holds the walk until it has been played.
    m_soldier->SetCell(CellPoint(5, 5));
    // While a queued command is still waiting to be dispatched, Step sends nothing; the next step
    // is sent only after DispatchNextCommand has run.
    game.QueueCommand(MakeIntrusive<Command>(int16_t{210}));
    walk->Step();
    EXPECT_EQ(m_calls.size(), 1u);
    (void)game.DispatchNextCommand();
    walk->Step();
    m_soldier->SetCell(CellPoint(6, 6));
    walk->Step();
    m_soldier->SetCell(CellPoint(7, 6));
    walk->Step();
    EXPECT_EQ(m_calls, (std::vector<std::string>{"208 501 5,5", "208 501 6,6", "208 501 7,6"}));
    EXPECT_TRUE(walk->IsEmpty());

    // A path that holds only the start cell is empty after one step and asks for nothing.
    const IntrusivePtr<WayPointManager> standing = MakeIntrusive<WayPointManager>(std::vector<CellPoint>{CellPoint(7, 6)});
    standing->Step();
    EXPECT_TRUE(standing->IsEmpty());
    EXPECT_EQ(m_calls.size(), 3u) << "a path of only the start cell asks for nothing";

    (void)game.SelectUnit(4711);
    // With an unknown unit selected, the walk finds no unit to move, is empty at once and logs
    // why.
    const IntrusivePtr<WayPointManager> lost = MakeIntrusive<WayPointManager>(std::vector<CellPoint>{CellPoint(7, 6), CellPoint(8, 6)});
    EXPECT_TRUE(lost->IsEmpty());
    EXPECT_TRUE(Logged("WayPointManager: source unit not found"));
}

TEST_F(BattleGameActionsTest, ClickOnADistantDoorOrChestWalksBesideItAndThenActs)
{
    struct Case
    {
        const char* name;
        CellPoint target;
        std::string last;
    };
    const std::vector<Case> cases = {
        {"a closed door four cells away", CellPoint(8, 7), "213 501 8,7"},
        {"a chest reached through its only opening", CellPoint(12, 1), "214 501 9003"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Renew resets the fixture at the start of each case, so the walk of the first case does
        // not carry over into the second.
        Renew();
        (void)Place(OneCellObject("door", MapObject::kTypeDoor, 2), CellPoint(8, 7), 9008);
        // Ten move points are enough for the whole walk, so only the path decides where the walk
        // stops.
        m_soldier->GetCondition().movePoints = 10;
        // The path finder is rebuilt after the obstacles are set, so the door placed above is
        // taken into account.
        BattleGame::Instance().SetPathObstacles(m_map->GetObstacleGrid(1));
        BattleGame::Instance().RebuildPathFinder();
        Click(c.target);
        PlayMoves(*this, m_soldier, m_calls);
        // Every request except the last must be a step (rfind with position 0 tests the start of
        // the string), and the last one is the door or chest request.
        ASSERT_GE(m_calls.size(), 2u);
        EXPECT_EQ(m_calls.back(), c.last);
        EXPECT_EQ(std::count_if(m_calls.begin(), m_calls.end(), [](const std::string& s) { return s.rfind("208", 0) == 0; }),
                  static_cast<long>(m_calls.size() - 1));
    }
}

TEST_F(BattleGameActionsTest, WalkWithoutActAtEndStopsBesideABlockedLastCell)
{
    BattleGame& game = BattleGame::Instance();
    const IntrusivePtr<WayPointManager> walk =
        MakeIntrusive<WayPointManager>(std::vector<CellPoint>{CellPoint(4, 4), CellPoint(4, 3)});
    // The last cell is blocked by the door, so the walk ends without sending a step and becomes
    // empty.
    walk->Step();
    EXPECT_TRUE(m_calls.empty()) << "the door's cell is blocked and nothing is replayed";
    EXPECT_TRUE(walk->IsEmpty());
    (void)game;
}

TEST_F(BattleGameActionsTest, CursorAndHintTellWhatAClickWouldDo)
{
    struct Case
    {
        const char* name;
        std::function<void(BattleGameActionsTest&)> arrange;
        CellPoint cell;
        std::string cursor;
        std::string hint; // the hint text; "unit" for a unit's hint
    };
    const auto none = [](BattleGameActionsTest&) {};
    // Places a bag with id 9007 on 4,4, the soldier's own cell.
    const auto bagUnderfoot = [](BattleGameActionsTest& t) {
        (void)t.Place(OneCellObject("bag", MapObject::kTypeContainer, 0), CellPoint(4, 4), 9007);
    };
    const auto optic = [](BattleGameActionsTest& t) {
        t.Hold(12, kFalcon);
        ASSERT_TRUE(BattleGame::Instance().UseItem(kFalcon));
    };
    const std::vector<Case> cases = {
        {"an enemy under the rifle", none, CellPoint(7, 4), "target", "unit"},
        {"empty ground in area mode", [](BattleGameActionsTest&) { BattleGame::Instance().RefreshSelectedUnit(3, 0); },
         CellPoint(6, 6), "target", ""},
        {"open ground within reach", none, CellPoint(2, 4), "move", ""},
        {"a squad mate", none, CellPoint(6, 2), "hand", "unit"},
        {"a squad mate with Ctrl is a target: friendly fire", [](BattleGameActionsTest& t) { t.m_keys->held.insert(29); },
         CellPoint(6, 2), "targetfrendly", "unit"},
        {"the selected unit", none, CellPoint(4, 4), "openinventory", "unit"},
        {"an adjacent chest", none, CellPoint(3, 5), "opencontainer", "Closed container"},
        {"an adjacent door", none, CellPoint(4, 3), "opendoor", "Closed door"},
        {"a bag underfoot: the unit's hint wins over the bag's", bagUnderfoot, CellPoint(4, 4), "pick", "unit"},
        {"a bag underfoot without a point left",
         [bagUnderfoot](BattleGameActionsTest& t) {
             // Without a common point left the bag cannot be picked up, so the cursor falls back
             // to opening the inventory.
             bagUnderfoot(t);
             t.m_soldier->GetCondition().commonPoints = 0;
         },
         CellPoint(4, 4), "openinventory", "unit"},
        {"the optic where it shows something", optic, CellPoint(9, 4), "arrow", "Look through the optic here"},
        {"the optic where everything is seen",
         [optic](BattleGameActionsTest& t) {
             optic(t);
             IntrusivePtr<Matrix> seen = MakeIntrusive<Matrix>(16, 8);
             seen->Fill(1);
             BattleGame::Instance().SetZoneGrid(seen);
         },
         CellPoint(9, 4), "disabled", "Nothing new to see here"},
    };
    // Each case only moves the cursor to a cell; nothing is clicked and no request is sent.
    ForEachCase(*this, cases, [](const Case& c) {
        (void)BattleGame::Instance().SetCursorCell(c.cell, true);
        EXPECT_EQ(CursorName(), c.cursor);
        const IntrusivePtr<GameMouse>& mouse = ScreenManager::Instance().GetGameMouse();
        ASSERT_TRUE(mouse);
        // "unit" in the table means a hint node is expected, not a hint text.
        if (c.hint == "unit")
        {
            EXPECT_TRUE(mouse->GetHintNode());
        }
        else
        {
            EXPECT_EQ(mouse->GetHintText(), c.hint);
        }
    });
}

TEST_F(BattleGameActionsTest, AttackCheckStopsAtTheFirstReasonInOrder)
{
    struct Case
    {
        const char* name;
        std::function<void(BattleGameActionsTest&)> arrange;
        CellPoint target;
        std::string text; // a leading "~" matches the text's start only
        std::string cursor;
    };
    // Removes item 11 from the soldier's container, leaving the rifle without rounds.
    const auto noRounds = [](BattleGameActionsTest& t) { (void)t.m_soldier->GetContainer()->RemoveStuff(11); };
    // Equips the grenade (item 15) and refreshes the selection with mode 0 and item 0, so the hand
    // weapon sets the action.
    const auto spark = [](BattleGameActionsTest& t) {
        t.Hold(15, kSpark);
        t.m_soldier->GetUnit()->SetEquippedId(1, 15);
        BattleGame::Instance().RefreshSelectedUnit(0, 0);
    };
    const auto none = [](BattleGameActionsTest&) {};
    // The first case lacks both points and rounds and expects the text about points, which shows
    // that points are checked first.
    const std::vector<Case> cases = {
        {"short of points and of rounds: the points are named",
         [noRounds](BattleGameActionsTest& t) {
             noRounds(t);
             t.m_soldier->GetCondition().commonPoints = 2;
         },
         CellPoint(7, 4), "Not enough action points", "targetdisabled"},
        {"no rounds", noRounds, CellPoint(7, 4), "No ammunition", "targetdisabled"},
        {"a grenade at an adjacent enemy", spark, CellPoint(3, 3), "Target too close", "targetdisabled"},
        {"beyond the rifle's reach", none, CellPoint(15, 4), "Target too far", "targetdisabled"},
        {"a wall in the line of fire",
         [](BattleGameActionsTest& t) { (void)t.Place(OneCellObject("wall", MapObject::kTypePlain, 3), CellPoint(4, 2), 0); },
         CellPoint(4, 1), "No line of fire", "targetdisabled"},
        {"a rifle shot", none, CellPoint(7, 4), "~Damage ", "arrow"},
        {"a grenade throw", spark, CellPoint(7, 6), "~Damage ", "arrow"},
        {"an own unit without a container",
         [](BattleGameActionsTest& t) {
             t.m_soldier->SetContainer(nullptr);
             BattleGame::Instance().RefreshSelectedUnit(0, kKestrel);
         },
         CellPoint(7, 4), "", "targetdisabled"},
    };
    // The cursor is cleared before each check, so the cursor seen afterwards is the one that
    // CheckAttack sets.
    ForEachCase(*this, cases, [this](const Case& c) {
        ScreenManager::Instance().GetGameMouse()->SetCursor(0, std::string());
        const std::string text = BattleGame::Instance().CheckAttack(m_soldier, c.target);
        // A leading "~" means only the start of the text is compared; rfind with position 0 tests
        // the start.
        if (c.text.rfind('~', 0) == 0)
        {
            EXPECT_EQ(text.rfind(c.text.substr(1), 0), 0u) << text;
        }
        else
        {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_EQ(CursorName(), c.cursor);
    });

    // The damage texts with their numbers: "Damage 12-20, hit chance 85%" and "Damage 8, spread 2".
    Renew();
    const std::string shot = BattleGame::Instance().CheckAttack(m_soldier, CellPoint(7, 4));
    int low = 0;
    int high = 0;
    int chance = -1;
    // A text matches only one of the two patterns; chance starts at -1, so if neither pattern
    // matches, the range checks below fail as well.
    const bool range = std::sscanf(shot.c_str(), "Damage %d-%d, hit chance %d%%", &low, &high, &chance) == 3;
    const bool single = std::sscanf(shot.c_str(), "Damage %d, hit chance %d%%", &low, &chance) == 2;
    EXPECT_TRUE(range || single) << shot;
    EXPECT_GE(chance, 0);
    EXPECT_LE(chance, 100);
    // Switches to the grenade, whose damage text names a spread instead of a hit chance.
    spark(*this);
    const std::string blast = BattleGame::Instance().CheckAttack(m_soldier, CellPoint(7, 6));
    EXPECT_NE(blast.find(", spread "), std::string::npos) << blast;
}

TEST_F(BattleGameActionsTest, ZonesShowTheOpticsReachAndWarnOfFriendlyFire)
{
    BattleGame& game = BattleGame::Instance();
    Hold(12, kFalcon);
    ASSERT_TRUE(game.UseItem(kFalcon));
    (void)game.SetCursorCell(CellPoint(9, 4), true);
    ASSERT_TRUE(game.GetZoneNode());
    // Opaque white marks an optic view that shows something new.
    EXPECT_EQ(game.GetZoneNode()->GetSpriteInfo().colors[0], 0xFFFFFFFFu) << "an optic that shows something";
    // Two cells of view radius, the picture stretched over the diagonal of that square.
    const SpriteInfo& info = game.GetZoneNode()->GetSpriteInfo();
    // Two cells of radius stretched over the square's diagonal: 60 × 2 × √2 ≈ 169.71 wide and 30 ×
    // 2 × √2 ≈ 84.85 high.
    EXPECT_NEAR(game.GetZoneNode()->GetScale().x * info.width, 60.0f * 2.0f * std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(game.GetZoneNode()->GetScale().y * info.height, 30.0f * 2.0f * std::sqrt(2.0f), 1e-3f);
    // Once every cell is marked as seen, the same cell gives the other colour.
    IntrusivePtr<Matrix> seen = MakeIntrusive<Matrix>(16, 8);
    seen->Fill(1);
    game.SetZoneGrid(seen);
    (void)game.SetCursorCell(CellPoint(9, 4), true);
    ASSERT_TRUE(game.GetZoneNode());
    EXPECT_EQ(game.GetZoneNode()->GetSpriteInfo().colors[0], 0x55FF3333u) << "an optic that shows nothing new";

    // A grenade: its blast beside a squad mate warns; away from the squad it does not.
    Hold(15, kSpark);
    // Equips the grenade and sets mode 3, so the cursor previews a blast.
    m_soldier->GetUnit()->SetEquippedId(1, 15);
    game.RefreshSelectedUnit(3, 0);
    (void)game.SetCursorCell(CellPoint(6, 3), true);
    // 6,3 lies beside the squad mate on 6,2, so the blast warns of friendly fire.
    EXPECT_EQ(CursorName(), "targetfrendly");
    ASSERT_TRUE(game.GetDamagedCells());
    ASSERT_TRUE(game.GetZoneNode());
    (void)game.SetCursorCell(CellPoint(9, 7), true);
    EXPECT_EQ(CursorName(), "target");
    // Beyond its reach the blast is not drawn.
    (void)game.SetCursorCell(CellPoint(12, 6), true);
    EXPECT_FALSE(game.GetZoneNode());
    EXPECT_EQ(CursorName(), "targetdisabled");
}

TEST_F(BattleGameActionsTest, PathPreviewDrawsBothLinesAndTheFigureAndAWalkClearsIt)
{
    BattleGame& game = BattleGame::Instance();
    (void)game.SetCursorCell(CellPoint(2, 4), true);
    // Pointing at a reachable cell builds the path preview.
    ASSERT_TRUE(game.GetPathView());
    const IntrusivePtr<NodeChildren> parts = game.GetPathView()->GetChildren();
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->size(), 3u) << "the reachable line, the line beyond and the preview figure";
    // A left click starts the walk, and the preview is cleared.
    game.OnMapClick(CellPoint(2, 4), true);
    EXPECT_FALSE(game.GetPathView()) << "the walk clears the preview";
}

// The soldier with four points left aims the path preview eight cells away (four thick steps, the
// rest thin, the figure where the points run out) and the rifle's cone at the enemy behind, with the
// cells the shot would hit; kept as "screenshots/battle-aim.png" for a person to look at.
TEST_F(BattleGameActionsTest, PictureOfPathAndShotZone)
{
    BattleGame& game = BattleGame::Instance();
    // Two common and two move points give the four points that the comment above speaks of.
    m_soldier->GetCondition().commonPoints = 2;
    m_soldier->GetCondition().movePoints = 2;
    const CellPoint target(11, 6);
    (void)game.SetCursorCell(target, true);
    ASSERT_TRUE(game.GetPathView());
    // Shows the rifle's cone from the soldier's cell towards the enemy at 7,4.
    game.ShowShotZone(m_soldier->GetCell(), CellPoint(7, 4), m_soldier->GetWeapon(1));
    ASSERT_TRUE(game.GetZoneNode());
    ASSERT_TRUE(game.GetDamagedCells());

    // Thirty frames of 10 ms each let the keyframes play for 300 ms before the last frame is read.
    const std::vector<uint32_t> pixels = CaptureFrames(30);
    ASSERT_FALSE(pixels.empty());
    // Screen points are relative to the frame's centre: (-10, 5) becomes pixel (390, 305), index
    // 305 × 800 + 390 = 244390; the mask drops the alpha byte.
    const auto pixel = [&](Vector2 point) {
        const int x = static_cast<int>(point.x + 400.0f);
        const int y = static_cast<int>(point.y + 300.0f);
        return pixels[static_cast<size_t>(y * kFrameWidth + x)] & 0x00FFFFFFu;
    };
    // The thick line is drawn green from the quarter of the first step; the last step is thin, a
    // translucent green over the ground.
    const std::vector<CellPoint> path = game.GetPathFinder()->GetPath(target);
    ASSERT_GT(path.size(), 6u);
    const MapView& view = MapView::Instance();
    // Gives the point a fraction part of the way from the centre of cell i to the centre of cell i
    // + 1.
    const auto along = [&](size_t i, float part) {
        const Vector2 from = view.CellToScreen(path[i], true);
        return from + (view.CellToScreen(path[i + 1], true) - from) * part;
    };
    EXPECT_EQ(pixel(along(0, 0.5f)), 0x00FF00u);
    const uint32_t thin = pixel(along(path.size() - 2, 0.5f));
    EXPECT_NE(thin, 0x00FF00u);
    // The thin line is blended over the ground, so only its green channel is expected to be larger
    // than its red channel.
    EXPECT_GT((thin >> 8) & 0xFFu, (thin >> 16) & 0xFFu) << "still greenish over the ground";

    // The saved frame is not compared with anything; it is kept for a person to look at.
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/battle-aim.png"));
}

/// The server's report of units on cells (message 210 as the battle plays it).
void Report(const std::vector<std::pair<uint64_t, CellPoint>>& units, uint8_t side)
{
    // Builds one dynamic map object for each unit on its cell.
    BattleOperations::MapObjectList objects;
    for (const auto& [id, cell] : units)
    {
        IntrusivePtr<MapDynamicObject> object = MakeIntrusive<MapDynamicObject>(4, int8_t{0}, cell, id);
        // Ids below kOtherPlayer get owner 1; all others get the side passed in.
        object->SetOwner(id < kOtherPlayer ? uint8_t{1} : side);
        objects.push_back(object);
    }
    BattleGame::Instance().OnMapObjects(objects);
}

TEST_F(BattleGameActionsTest, ReportOfTheStepWalksOnUntilAnEnemyComesIntoSight)
{
    // Unit 604 of the other player starts far off the map, so it counts as not seen.
    AddUnit(604, kOtherPlayer, CellPoint(-1000, -1000)); // not seen yet
    BattleGame& game = BattleGame::Instance();
    (void)game.SelectUnit(501);
    // The click sends only the first step towards 4,7.
    Click(CellPoint(4, 7));
    ASSERT_EQ(m_calls, (std::vector<std::string>{"208 501 4,5"}));

    Advance(300); // past the map report's command window
    // The report that puts the soldier on 4,5 makes the walk send the next step, 4,6.
    Report({{501, CellPoint(4, 5)}}, 2);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"208 501 4,5", "208 501 4,6"})) << "the report steps the walk on";

    // The next report also shows an enemy coming out of the dark: the walk ends there.
    Advance(300);
    // The enemy at 9,6 comes into sight, so no further step is sent and the pending walk is
    // dropped.
    Report({{501, CellPoint(4, 6)}, {604, CellPoint(9, 6)}}, 2);
    EXPECT_EQ(m_calls.size(), 2u);
    EXPECT_FALSE(game.HasPendingWayPoints());
}

} // namespace
