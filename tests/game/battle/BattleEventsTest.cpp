#include "game/battle/BattleGame.h"

#include "engine/core/Matrix.h"
#include "engine/presentation/gui/TextBox.h"
#include "engine/presentation/scene/SpriteNode.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/BattleUnitView.h"
#include "game/battle/GameScreen.h"
#include "game/battle/Minimap.h"
#include "game/battle/Trap.h"
#include "game/battle/TrapManager.h"
#include "game/client/GameClient.h"
#include "game/model/map/FloatingEffectList.h"
#include "game/model/map/FloatingEffectStack.h"
#include "game/model/map/MapItem.h"
#include "game/model/map/MapObject.h"
#include "game/model/faces/UnitFaces.h"
#include "game/model/world/GameParticipant.h"
#include "game/model/world/GameParticipantList.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/game/battle/BattleStartFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr CellPoint kOwnCell{30, 30};
constexpr CellPoint kEnemyCell{26, 30};
constexpr CellPoint kFarCell{62, 62};

// The squad's items (ids as the server gives them).
constexpr uint64_t kRifle = 9001;
constexpr uint64_t kRounds = 9002;
constexpr uint64_t kLauncher = 9003;
constexpr uint64_t kMedkit = 9004;
constexpr uint64_t kGrenades = 9020;
constexpr uint64_t kTrapItem = 9010;
constexpr uint64_t kJacket = 9030;

/// The texture of a label's icon: what kind of label it is.
constexpr const char* kWarningIcon = "/texture/battle/eff-warning.png";
constexpr const char* kKillerIcon = "/texture/battle/eff-killer.png";
constexpr const char* kPoisonIcon = "/texture/battle/eff-poison.png";
constexpr const char* kHealIcon = "/texture/battle/eff-heal.png";
constexpr const char* kHitIcon = "/texture/battle/eff-hit.png";
constexpr const char* kShockIcon = "/texture/battle/eff-shock.png";

/// One pop-up label over a cell as the test reads it back.
struct Label
{
    /// ms from now until it starts to show.
    int64_t delay = 0;
    /// The texture of its last child (the icon), empty without one.
    std::string icon;
    /// Its children: the text lines and the icon.
    size_t parts = 0;
};

/// The village battle of the event tests: the steps' messages come from the test game server's
/// coders (event_records.py over battle_events.steps) and go through the client's real dispatch
/// (the battle queue, the handlers, the battle game); the battle screen stands, requests are dropped.
/// The own squad: 501 holds a worn Kestrel with three rounds and a Wasp in the other hand, a medical
/// kit, a tripwire and a padded jacket; 502 holds spark grenades.
class BattleEventsTest : public testsupport::BattleEventsFixture
{
protected:
    void SetUp() override
    {
        BattleEventsFixture::SetUp();
        for (auto& [name, bytes] : ReadSteps())
            m_steps[name] = std::move(bytes);
        ASSERT_FALSE(m_steps.empty());

        OwnPlayerData& own = OwnPlayerData::Instance();
        const IntrusivePtr<GameContainer>& first = own.GetSquadContainer(0);
        m_rifle = MakeStuff(kRifle, 1101);
        m_rifle->SetAttrition(10);
        first->AddStuff(m_rifle, -1);
        m_rounds = MakeStuff(kRounds, 1301);
        m_rounds->SetCount(3);
        first->AddStuff(m_rounds, -1);
        first->AddStuff(MakeStuff(kLauncher, 1104), -1);
        IntrusivePtr<Stuff> medkit = MakeStuff(kMedkit, 1201);
        medkit->SetCount(2);
        first->AddStuff(medkit, -1);
        first->AddStuff(MakeStuff(kTrapItem, 1401), -1);
        m_jacket = MakeStuff(kJacket, 1001);
        first->AddStuff(m_jacket, -1);
        own.GetSquadUnit(0)->SetEquippedId(0, kJacket);
        own.GetSquadUnit(0)->SetEquippedId(1, kRifle);
        own.GetSquadUnit(0)->SetEquippedId(2, kLauncher);
        own.GetSquadContainer(1)->AddStuff(MakeStuff(kGrenades, 1103), -1);
        own.GetSquadUnit(1)->SetEquippedId(1, kGrenades);

        StartBattle();
        ASSERT_TRUE(BattleGame::Instance().IsActive());
        ASSERT_TRUE(BattleGame::Instance().GetMap());
    }

    /// Queues the step's message as the receiver would, lets the window of the message before pass,
    /// and plays it through the battle game's dispatch: the handler's result.
    bool Play(const std::string& step)
    {
        const auto found = m_steps.find(step);
        EXPECT_NE(found, m_steps.end()) << step;
        if (found == m_steps.end())
            return false;
        BattleGame& game = BattleGame::Instance();
        const int64_t wait = static_cast<int64_t>(game.GetCommandWindowEnd()) - GameNow();
        if (wait > 0)
            Advance(wait);
        EXPECT_TRUE(GameClient::Instance().ProcessCommand(MakeCommand(found->second))) << step;
        EXPECT_TRUE(game.HasQueuedCommand(0)) << step << " was not queued";
        StopSounds();
        const bool result = game.DispatchNextCommand();
        EXPECT_FALSE(game.HasQueuedCommand(0)) << step << " was not played";
        return result;
    }

    /// How long the next message is held back now (ms).
    [[nodiscard]] static int64_t Window()
    {
        return static_cast<int64_t>(BattleGame::Instance().GetCommandWindowEnd()) - GameNow();
    }

    /// Places the units and lets the own side see around them.
    void PlaceUnits()
    {
        ASSERT_TRUE(Play("place"));
        BattleGame& game = BattleGame::Instance();
        ASSERT_EQ(UnitOf(501)->GetCell(), kOwnCell);
        ASSERT_TRUE(game.IsCellSeen(kOwnCell));
        ASSERT_TRUE(game.IsCellSeen(kEnemyCell));
        ASSERT_FALSE(game.IsCellSeen(kFarCell));
        MapView::Instance().GetFloatingEffects().Clear();
    }

    static void StopSounds()
    {
        for (const char* name : kSounds)
            if (IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(name))
                (void)sound->Stop();
    }

    [[nodiscard]] static bool Playing(const std::string& name)
    {
        const IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(name);
        return sound && sound->IsPlaying();
    }

    /// The labels popped up over a cell, in the order they show.
    [[nodiscard]] static std::vector<Label> LabelsAt(CellPoint cell)
    {
        std::vector<Label> labels;
        const IntrusivePtr<FloatingEffectStack> stack = MapView::Instance().GetFloatingEffects().Find(cell, false);
        if (!stack)
            return labels;
        for (const IntrusivePtr<HierarchyNode>& child : stack->GetContainer()->GetChildSnapshot())
        {
            Label label;
            label.delay = child->GetDeathTime() - child->GetTimerTime() - 1500;
            const std::vector<IntrusivePtr<HierarchyNode>> parts = child->GetChildSnapshot();
            label.parts = parts.size();
            // The text lines carry no texture of their own; the icon does.
            for (const IntrusivePtr<HierarchyNode>& part : parts)
                if (SpriteNode* sprite = part->AsSpriteNode(); sprite && !sprite->GetTextureName().empty())
                    label.icon = sprite->GetTextureName();
            labels.push_back(label);
        }
        std::stable_sort(labels.begin(), labels.end(),
                         [](const Label& a, const Label& b) { return a.delay < b.delay; });
        return labels;
    }

    static constexpr const char* kSounds[] = {
        "/sound/kestrel_shot.ogg",    "/sound/kestrel_silenced.ogg", "/sound/grenade_throw.ogg",
        "/sound/rocket_launch.ogg",   "/sound/mine_blast.ogg",       "/sound/weaponbroken.ogg",
        "/sound/lookedenemy.ogg",     "/sound/lookedcontainer.ogg",  "/sound/trap_placed.ogg",
        "/sound/damage_critical.ogg", "/sound/damage_shock.ogg",     "/sound/damage_blind.ogg",
        "/sound/armorbroken.ogg",     "/sound/startround.ogg",       "/sound/switchweapon.ogg",
        "/sound/arfa.ogg"};

    std::map<std::string, std::vector<uint8_t>> m_steps;
    IntrusivePtr<Stuff> m_rifle;
    IntrusivePtr<Stuff> m_rounds;
    IntrusivePtr<Stuff> m_jacket;
};

// How long each kind of message holds the next one back.
TEST_F(BattleEventsTest, EachMessageHoldsTheNextBackForItsWindow)
{
    PlaceUnits();
    const struct
    {
        const char* step;
        int64_t window;
    } cases[] = {
        {"rifle", 300},          // a shot without a projectile
        {"rocket10", 600},       // 10 cells x 60 ms
        {"grenade10", 1200},     // 10 cells x 120 ms
        {"mine", 500},           // a trap going off
        {"hit", 200},            // a hit that shows
        {"heal", 0},             // healing shows but holds nothing back
        {"points", 0},           // the small updates hold nothing back
        {"grenade_self", 0},     // no flight at all
        {"grenade_column", 848}, // 7.07 cells straight down the screen
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(Play(c.step)) << c.step;
        EXPECT_EQ(std::max<int64_t>(Window(), 0), c.window) << c.step;
    }

    // Map objects hold for 250 ms.
    ASSERT_TRUE(Play("own_step"));
    EXPECT_EQ(Window(), 250);

    // A dead unit: its removal holds for 100 ms after the hit's 200.
    ASSERT_TRUE(Play("overkill"));
    EXPECT_EQ(Window(), 100);
}

// An own shot pays its action points and rounds: three rounds a burst leave the container at 0, and
// with no other rounds for the rifle the out-of-ammo label rises over the shooter. The figure turns
// to the target; the rifle wears by one.
TEST_F(BattleEventsTest, TheLastRoundsLeaveTheContainerAndRaiseTheOutOfAmmoLabel)
{
    PlaceUnits();
    const IntrusivePtr<BattleUnit> shooter = UnitOf(501);
    const int commonBefore = shooter->GetCondition().commonPoints;
    ASSERT_TRUE(Play("rifle"));
    EXPECT_EQ(shooter->GetCondition().commonPoints, commonBefore - 3);
    EXPECT_FALSE(shooter->GetContainer()->FindStuff(kRounds));
    EXPECT_EQ(m_rifle->GetAttrition(), 9);
    EXPECT_TRUE(Playing("/sound/kestrel_shot.ogg"));
    const std::vector<Label> labels = LabelsAt(kOwnCell);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].icon, kWarningIcon);
    EXPECT_EQ(labels[0].delay, 300);

    // Rounds that are gone change nothing more, and no second label rises.
    ASSERT_TRUE(Play("rifle_silenced"));
    EXPECT_EQ(LabelsAt(kOwnCell).size(), 1u);
    EXPECT_TRUE(Playing("/sound/kestrel_silenced.ogg"));
    EXPECT_FALSE(Playing("/sound/kestrel_shot.ogg"));
}

// The rounds are counted in int: more rounds a burst than are left, or a stack already at 0, empty
// the stack rather than wrapping it to a huge count.
TEST_F(BattleEventsTest, ABurstLargerThanTheStackEmptiesIt)
{
    PlaceUnits();
    const struct
    {
        uint16_t count;
        bool kept;
        uint16_t left;
    } cases[] = {{5, true, 2}, {3, false, 0}, {1, false, 0}, {0, false, 0}};
    const IntrusivePtr<GameContainer>& container = UnitOf(501)->GetContainer();
    for (const auto& c : cases)
    {
        (void)container->RemoveStuff(kRounds);
        m_rounds->SetCount(c.count);
        container->AddStuff(m_rounds, -1);
        ASSERT_TRUE(Play("rifle"));
        const IntrusivePtr<Stuff> rounds = container->FindStuff(kRounds);
        EXPECT_EQ(static_cast<bool>(rounds), c.kept) << c.count;
        if (rounds)
        {
            EXPECT_EQ(rounds->GetCount(), c.left) << c.count;
        }
    }
}

// A worn-out weapon breaks: the sound, the weapon leaves the container, the other hand's weapon
// moves into the first slot, and the broken-weapon label rises after the out-of-ammo one.
TEST_F(BattleEventsTest, AWeaponThatWearsOutBreaksAndTheOtherHandTakesOver)
{
    PlaceUnits();
    m_rifle->SetAttrition(1);
    ASSERT_TRUE(Play("rifle"));
    EXPECT_TRUE(Playing("/sound/weaponbroken.ogg"));
    const IntrusivePtr<BattleUnit> shooter = UnitOf(501);
    EXPECT_FALSE(shooter->GetContainer()->FindStuff(kRifle));
    EXPECT_EQ(shooter->GetUnit()->GetEquippedId(1), kLauncher);
    EXPECT_EQ(shooter->GetUnit()->GetEquippedId(2), 0u);
    const std::vector<Label> labels = LabelsAt(kOwnCell);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[1].icon, kWarningIcon);
    EXPECT_EQ(labels[1].delay, 300);
}

// What the own side cannot see stays quiet: no sound, no labels, a transparent projectile; its splash
// still lands and the next message still waits for the flight. What it sees shows its labels.
TEST_F(BattleEventsTest, SoundsLabelsAndProjectilesShowOnlyWhatTheOwnSideSees)
{
    PlaceUnits();
    ASSERT_TRUE(Play("grenade_hidden"));
    EXPECT_FALSE(Playing("/sound/grenade_throw.ogg"));
    EXPECT_EQ(MapView::Instance().GetFloatingEffects().GetStackCount(), 0u);
    EXPECT_EQ(Window(), 339); // 2.83 cells x 120 ms
    ASSERT_TRUE(Play("rifle_hidden_silenced"));
    EXPECT_FALSE(Playing("/sound/kestrel_silenced.ogg"));
    EXPECT_FALSE(Playing("/sound/kestrel_shot.ogg"));

    // Rifles and rockets are heard from afar; a thrown grenade only where it is seen.
    ASSERT_TRUE(Play("rocket10"));
    EXPECT_TRUE(Playing("/sound/rocket_launch.ogg"));
    ASSERT_TRUE(Play("grenade10"));
    EXPECT_TRUE(Playing("/sound/grenade_throw.ogg"));
    // The poisoned target cell shows the poison label once the grenade has landed.
    const std::vector<Label> poison = LabelsAt(CellPoint{21, 31});
    if (BattleGame::Instance().IsCellSeen(CellPoint{21, 31}))
    {
        ASSERT_EQ(poison.size(), 1u);
        EXPECT_EQ(poison[0].icon, kPoisonIcon);
        EXPECT_EQ(poison[0].delay, 1200);
    }
    else
        EXPECT_TRUE(poison.empty());

    // A killer shot from a seen cell: the label over the shooter after the shot's 300 ms.
    ASSERT_TRUE(Play("enemy_rifle"));
    const std::vector<Label> killer = LabelsAt(kEnemyCell);
    ASSERT_EQ(killer.size(), 1u);
    EXPECT_EQ(killer[0].icon, kKillerIcon);
    EXPECT_EQ(killer[0].delay, 300);
}

// A throw straight down the screen and a throw at the own cell fly finite paths.
TEST_F(BattleEventsTest, ThrowsAlongOneScreenColumnFlyFinitePaths)
{
    PlaceUnits();
    for (const char* step : {"grenade_column", "grenade_self"})
    {
        ASSERT_TRUE(Play(step));
        int seen = 0;
        for (int ms = 0; ms < 900; ms += 100)
        {
            for (const IntrusivePtr<HierarchyNode>& child : MapView::Instance().GetRoot()->GetChildSnapshot())
                if (SpriteNode* sprite = child->AsSpriteNode(); sprite && sprite->GetTextureName() == "/texture/battle/shot.png")
                {
                    const Vector3& at = sprite->GetPosition();
                    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << step << " at " << ms;
                    ++seen;
                }
            Advance(100);
        }
        EXPECT_GT(seen, 0) << step;
    }
}

// Messages about what the battle does not know, or about a prototype that is no weapon, change
// nothing and hold nothing back.
TEST_F(BattleEventsTest, UnknownIdsAndNonWeaponsChangeNothing)
{
    PlaceUnits();
    const BattleUnitCondition before = UnitOf(501)->GetCondition();
    for (const char* step : {"not_a_weapon", "unknown_prototype", "points_unknown", "hit_unknown", "state_unknown",
                             "quit_unknown", "optic_unknown", "medkit_gone", "medkit_enemy"})
    {
        (void)Play(step);
        EXPECT_LE(Window(), 0) << step;
    }
    EXPECT_EQ(UnitOf(501)->GetCondition().ToBytes(), before.ToBytes());
    EXPECT_EQ(BattleGame::Instance().GetParticipants()->GetParticipants().size(), 3u);
    EXPECT_TRUE(BattleGame::Instance().GetZoneMarks().empty());
    EXPECT_EQ(OwnPlayerData::Instance().GetSquadContainer(0)->FindStuff(kMedkit)->GetCount(), 2);

    ASSERT_TRUE(Play("unknown_objects"));
    // The battle writes its own log while it runs.
    std::ifstream log(testsupport::TestFolder() + "/game.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("MapDynObj: Unknown Gate ID: 997"), std::string::npos);
}

// Attack results: the hit point label by damage kind and weapon class, shock and blindness after it,
// their sounds, and the hit point change.
TEST_F(BattleEventsTest, AttackResultsShowTheirLabelsInTurn)
{
    PlaceUnits();
    ASSERT_TRUE(Play("hit"));
    EXPECT_EQ(UnitOf(701)->GetCondition().hitPoints, 70);
    std::vector<Label> labels = LabelsAt(kEnemyCell);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].icon, kHitIcon);
    EXPECT_EQ(labels[0].parts, 2u); // the number and the icon: a normal hit has no message
    EXPECT_EQ(labels[0].delay, 0);

    ASSERT_TRUE(Play("critical_melee"));
    labels = LabelsAt(kEnemyCell);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[1].icon, kHitIcon);
    EXPECT_EQ(labels[1].parts, 4u); // the number, "Critical hit", "Melee" and the icon
    EXPECT_EQ(labels[2].icon, kShockIcon);
    EXPECT_EQ(labels[2].delay, 100);
    EXPECT_EQ(labels[3].icon, kShockIcon);
    EXPECT_EQ(labels[3].delay, 200);
    EXPECT_TRUE(Playing("/sound/damage_critical.ogg"));
    EXPECT_TRUE(Playing("/sound/damage_shock.ogg"));
    EXPECT_TRUE(Playing("/sound/damage_blind.ogg"));
    EXPECT_EQ(UnitOf(701)->GetCondition().hitPoints, 60);

    // Healing shows its label but holds nothing back.
    ASSERT_TRUE(Play("heal"));
    labels = LabelsAt(kOwnCell);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].icon, kHealIcon);
    EXPECT_LE(Window(), 0);
    EXPECT_EQ(UnitOf(501)->GetCondition().hitPoints, 95);
    // The counters come from the result.
    EXPECT_EQ(UnitOf(501)->GetCondition().commonPoints, 2);
}

// A kill far beyond the unit's health shows no number, yet the unit dies once; one beyond 16 bits
// must not turn into a heal.
TEST_F(BattleEventsTest, AnOverkillShowsNoNumberAndRemovesTheUnitOnce)
{
    for (const char* step : {"overkill", "overkill_wrap"})
    {
        SCOPED_TRACE(step);
        TearDown();
        SetUp();
        PlaceUnits();
        ASSERT_TRUE(Play(step));
        EXPECT_TRUE(LabelsAt(kEnemyCell).empty());
        const IntrusivePtr<BattleUnit> dead = UnitOf(701);
        EXPECT_LE(dead->GetCondition().hitPoints, 0);
        EXPECT_GT(dead->GetRemovalTime(), 0);
        EXPECT_FALSE(BattleGame::Instance().GetUnitList()->FindAliveUnit(701));
        EXPECT_TRUE(Playing("/sound/arfa.ogg"));
        const int64_t removed = dead->GetRemovalTime();
        BattleGame::Instance().RemoveDeadUnits();
        EXPECT_EQ(dead->GetRemovalTime(), removed);
    }
}

// A normal hit or a critical one wears the armour; a worn-out jacket breaks with its label.
TEST_F(BattleEventsTest, HitsWearTheArmourUntilItBreaks)
{
    PlaceUnits();
    m_jacket->SetAttrition(2);
    ASSERT_TRUE(Play("own_hit"));
    EXPECT_EQ(m_jacket->GetAttrition(), 1);
    ASSERT_TRUE(Play("own_hit_again"));
    EXPECT_TRUE(Playing("/sound/armorbroken.ogg"));
    EXPECT_FALSE(OwnPlayerData::Instance().GetSquadContainer(0)->FindStuff(kJacket));
    const std::vector<Label> labels = LabelsAt(kOwnCell);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back().icon, kWarningIcon);
}

// A bag dropped where a unit died 2 s ago waits 3 s more, until the grave has faded; a container
// reported gone never makes a bag.
TEST_F(BattleEventsTest, ABagOnAFreshGraveWaitsForTheGraveToFade)
{
    PlaceUnits();
    ASSERT_TRUE(Play("overkill"));
    Advance(2000);
    ASSERT_TRUE(Play("bag"));
    BattleGame& game = BattleGame::Instance();
    EXPECT_FALSE(game.GetMap()->FindItemById(9500));
    Advance(2999);
    game.PlaceDueBags();
    EXPECT_FALSE(game.GetMap()->FindItemById(9500));
    Advance(1);
    game.PlaceDueBags();
    const IntrusivePtr<MapItem> bag = game.GetMap()->FindItemById(9500);
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->GetCell(), kEnemyCell);
    EXPECT_EQ(bag->GetPrototype()->GetName(), "bag");

    ASSERT_TRUE(Play("bag_gone"));
    EXPECT_FALSE(game.GetMap()->FindItemById(9501));
    EXPECT_EQ(game.GetWaitingBagCount(), 0u);
}

// An enemy and an enemy trap coming into sight in one message: the highlight marks the one reported
// last, and the warning sound plays.
TEST_F(BattleEventsTest, TheLastRevealedIsHighlighted)
{
    for (const auto& [step, cell] : {std::pair<const char*, CellPoint>{"reveal_both", CellPoint{28, 34}},
                                     {"reveal_trap_first", CellPoint{27, 33}}})
    {
        SCOPED_TRACE(step);
        TearDown();
        SetUp();
        PlaceUnits();
        ASSERT_TRUE(Play("trap_enemy"));
        const auto highlights = [] {
            std::set<HierarchyNode*> found;
            for (const IntrusivePtr<HierarchyNode>& child : MapView::Instance().GetRoot()->GetChildSnapshot())
                if (SpriteNode* sprite = child->AsSpriteNode();
                    sprite && sprite->GetTextureName() == "/texture/battle/highlight.png")
                    found.insert(child.Get());
            return found;
        };
        // The enemy 701 came into sight with the placing; only the new mark counts.
        const std::set<HierarchyNode*> before = highlights();
        ASSERT_TRUE(Play(step));
        EXPECT_TRUE(Playing("/sound/lookedenemy.ogg"));
        std::vector<Vector3> marks;
        for (HierarchyNode* mark : highlights())
            if (before.count(mark) == 0)
                marks.push_back(mark->AsSpriteNode()->GetPosition());
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0].x, PlaceOf(cell).x);
        EXPECT_EQ(marks[0].y, PlaceOf(cell).y);
        EXPECT_EQ(BattleGame::Instance().GetTrapManager()->Find(9012)->GetPosition(), (CellPoint{28, 34}));
    }
}

// A trap seen going off leaves the trap manager; one that goes off out of sight only leaves the map.
TEST_F(BattleEventsTest, ATrapSeenGoingOffIsRemoved)
{
    for (const auto& [step, kept] : {std::pair<const char*, bool>{"trap_gone_seen", false}, {"trap_gone_unseen", true}})
    {
        SCOPED_TRACE(step);
        TearDown();
        SetUp();
        PlaceUnits();
        ASSERT_TRUE(Play("trap_enemy"));
        ASSERT_TRUE(Play("reveal_both"));
        ASSERT_TRUE(Play(step));
        const IntrusivePtr<Trap> trap = BattleGame::Instance().GetTrapManager()->Find(9012);
        EXPECT_EQ(static_cast<bool>(trap), kept);
        if (trap)
        {
            EXPECT_EQ(trap->GetPosition(), (CellPoint{-1, -1000}));
        }
    }
}

// Turn changes: the other player's name in his colour, the own turn's sound, guard and chat line;
// the remaining turn time goes to the participant.
TEST_F(BattleEventsTest, TurnChangesAnnounceWhoseTurnItIs)
{
    PlaceUnits();
    BattleGame& game = BattleGame::Instance();
    const auto lastChatLine = [&game] {
        const IntrusivePtr<TextBox>& chat = game.GetGameScreen()->GetChatBox();
        return chat && chat->GetLineCount() > 0 ? chat->GetLine(chat->GetLineCount() - 1) : std::string();
    };
    ASSERT_TRUE(Play("turn_other"));
    // The enemy's name in the colour of his slot (1: 0xFF2C95FE), written as a signed number.
    EXPECT_EQ(lastChatLine(), "Turn of #{!-13855234}En#{!}");
    EXPECT_EQ(BattleLink::Instance().GetCurrentTurnPlayer(), 700u);
    EXPECT_EQ(game.GetParticipants()->FindByPlayer(700)->GetRemainingTurnTime(), 30000);
    EXPECT_FALSE(Playing("/sound/startround.ogg"));

    ASSERT_TRUE(Play("turn_own"));
    EXPECT_EQ(BattleLink::Instance().GetCurrentTurnPlayer(), kOwnId);
    EXPECT_EQ(game.GetParticipants()->FindByPlayer(kOwnId)->GetRemainingTurnTime(), 45000);
    EXPECT_TRUE(Playing("/sound/startround.ogg"));
    EXPECT_EQ(lastChatLine(), "Your turn");
    EXPECT_EQ(game.GetClickGuardTime(), static_cast<uint64_t>(GameNow()) + 500);
}

// The connection state of a player (2: disconnected) leaves his remaining turn time alone; a player
// who quits leaves the participants.
TEST_F(BattleEventsTest, PlayerStatesAndDepartures)
{
    PlaceUnits();
    BattleGame& game = BattleGame::Instance();
    ASSERT_TRUE(Play("disconnected"));
    const IntrusivePtr<GameParticipant> enemy = game.GetParticipants()->FindByPlayer(700);
    EXPECT_EQ(enemy->GetConnectionState(), GameParticipant::kDisconnected);
    EXPECT_EQ(enemy->GetRemainingTurnTime(), 60000);

    ASSERT_TRUE(Play("quit_ally"));
    const IntrusivePtr<TextBox>& chat = game.GetGameScreen()->GetChatBox();
    ASSERT_TRUE(chat && chat->GetLineCount() > 0);
    EXPECT_EQ(chat->GetLine(chat->GetLineCount() - 1), "Al has left the battle.");
    EXPECT_FALSE(game.GetParticipants()->FindByPlayer(600));
    EXPECT_EQ(game.GetParticipants()->GetParticipants().size(), 2u);
}

// The small updates: action points, the look, an item used, a trap placed, an optic used at a cell.
TEST_F(BattleEventsTest, UnitAndItemUpdatesApply)
{
    PlaceUnits();
    BattleGame& game = BattleGame::Instance();
    const IntrusivePtr<BattleUnit> unit = UnitOf(501);
    ASSERT_TRUE(Play("points"));
    EXPECT_EQ(unit->GetCondition().movePoints, 3);
    EXPECT_EQ(unit->GetCondition().commonPoints, 5);

    ASSERT_TRUE(Play("look"));
    EXPECT_EQ(unit->GetLook().weapon, 1101);
    EXPECT_EQ(unit->GetLook().armor, 1001);

    ASSERT_TRUE(Play("medkit"));
    EXPECT_EQ(OwnPlayerData::Instance().GetSquadContainer(0)->FindStuff(kMedkit)->GetCount(), 1);
    EXPECT_EQ(unit->GetCondition().commonPoints, 3); // a field kit costs 2
    ASSERT_TRUE(Play("medkit"));
    EXPECT_FALSE(OwnPlayerData::Instance().GetSquadContainer(0)->FindStuff(kMedkit));

    ASSERT_TRUE(Play("optic"));
    ASSERT_EQ(game.GetZoneMarks().size(), 1u);
    EXPECT_EQ(game.GetZoneMarks()[0].origin, kOwnCell);
    EXPECT_EQ(game.GetZoneMarks()[0].radius, 3);
    // The next turn ends what the optic revealed.
    ASSERT_TRUE(Play("turn_other"));
    EXPECT_TRUE(game.GetZoneMarks().empty());
}

// Traps: the own one leaves the squad whatever is selected and is registered; the own side hears its
// own and its ally's traps placed, never the enemy's.
TEST_F(BattleEventsTest, PlacedTrapsAreRegisteredAndHeardBySide)
{
    PlaceUnits();
    BattleGame& game = BattleGame::Instance();
    const struct
    {
        const char* step;
        uint64_t trap;
        bool heard;
    } cases[] = {{"trap_own", kTrapItem, true}, {"trap_ally", 9011, true}, {"trap_enemy", 9012, false}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Play(c.step));
        EXPECT_EQ(Playing("/sound/trap_placed.ogg"), c.heard) << c.step;
        const IntrusivePtr<Trap> trap = game.GetTrapManager()->Find(c.trap);
        ASSERT_TRUE(trap) << c.step;
        EXPECT_EQ(trap->GetPosition(), (CellPoint{-1, -1})) << c.step;
    }
    EXPECT_EQ(game.GetSelectedUnitId(), 0u);
    EXPECT_FALSE(OwnPlayerData::Instance().GetSquadContainer(0)->FindStuff(kTrapItem));
    EXPECT_EQ(game.GetTrapManager()->Find(kTrapItem)->GetPlacementValue(), 7);
}

// An own trap carried by the second squad unit leaves that unit's container; the first container,
// which never held it, is only looked into, not asked to give it up.
TEST_F(BattleEventsTest, AnOwnTrapLeavesTheContainerThatHoldsIt)
{
    PlaceUnits();
    OwnPlayerData& own = OwnPlayerData::Instance();
    const IntrusivePtr<Stuff> trap = own.GetSquadContainer(0)->FindStuff(kTrapItem);
    ASSERT_TRUE(trap);
    ASSERT_TRUE(own.GetSquadContainer(0)->RemoveStuff(kTrapItem));
    own.GetSquadContainer(1)->AddStuff(trap, -1);
    ASSERT_TRUE(Play("trap_own"));
    EXPECT_FALSE(own.GetSquadContainer(1)->FindStuff(kTrapItem));
    EXPECT_TRUE(BattleGame::Instance().GetTrapManager()->Find(kTrapItem));
    // The battle writes its own log while it runs.
    std::ifstream log(testsupport::TestFolder() + "/game.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("----- Command: 222,"), std::string::npos) << "the battle's log was read";
    EXPECT_EQ(text.find("cannot remove stuff"), std::string::npos);
}

// Weapon switches: every unit pays its point and swaps its hands; enemies carry no container and
// must not be read, and only the selected own unit's weapon becomes the action item.
TEST_F(BattleEventsTest, WeaponSwitchesSwapHandsAndSetTheSelectedUnitsItem)
{
    PlaceUnits();
    BattleGame& game = BattleGame::Instance();
    ASSERT_TRUE(Play("switch_enemy"));
    EXPECT_EQ(UnitOf(701)->GetCondition().commonPoints, 5);
    EXPECT_TRUE(Playing("/sound/switchweapon.ogg"));

    game.SetSelectedUnitId(501);
    ASSERT_TRUE(Play("switch_own"));
    EXPECT_EQ(UnitOf(501)->GetUnit()->GetEquippedId(1), kLauncher);
    EXPECT_EQ(UnitOf(501)->GetUnit()->GetEquippedId(2), kRifle);
    EXPECT_EQ(game.GetActionItem(), 1104);

    ASSERT_TRUE(Play("switch_other_own"));
    EXPECT_EQ(UnitOf(502)->GetUnit()->GetEquippedId(2), kGrenades);
    EXPECT_EQ(game.GetActionItem(), 1104);
}

// A battle without a usable map takes every message without harm.
TEST_F(BattleEventsTest, MessagesWithoutAMapDoNoHarm)
{
    BattleGame& game = BattleGame::Instance();
    game.SetMinimap(nullptr);
    ASSERT_FALSE(game.GetMap());
    for (const char* step : {"place", "rifle", "grenade10", "hit", "optic", "bag", "overkill", "turn_own"})
        (void)Play(step);
    EXPECT_EQ(UnitOf(701)->GetCondition().hitPoints, -4920);
}

// The label's lines stack upwards from 0; an empty line takes no room.
TEST_F(BattleEventsTest, StatusLabelLinesStackUpwards)
{
    const struct
    {
        const char* line3;
        const char* line2;
        const char* caption;
        std::vector<float> heights;
    } cases[] = {
        {"c", "b", "a", {0.0f, -20.0f, -35.0f}},
        {"c", "b", "", {0.0f, -15.0f}},
        {"c", "", "a", {0.0f, -20.0f}},
        {"", "", "", {}},
    };
    for (const auto& c : cases)
    {
        const IntrusivePtr<Node> label = BuildStatusLabel(c.line3, c.line2, c.caption, nullptr);
        std::vector<float> heights;
        for (const IntrusivePtr<HierarchyNode>& child : label->GetChildSnapshot())
            if (SceneNode* line = child->AsSceneNode())
                heights.push_back(line->GetPosition().y);
        // Children come in no defined order (a set of pointers): read the lines from the bottom up.
        std::sort(heights.begin(), heights.end(), std::greater<float>());
        EXPECT_EQ(heights, c.heights) << c.line3 << c.line2 << c.caption;
    }
}

// A shot in the middle of a battle drawn under the dummy driver: the squad and the enemies placed by
// the server, a critical melee hit on the enemy with its shock and blindness labels, and a poison
// grenade in flight from the second squad unit; kept as "screenshots/battle-events.png".
TEST_F(BattleEventsTest, AMidBattleShotIsDrawnWithLabelsAndTheGrenadeInFlight)
{
    for (int slot = 0; slot < 2; ++slot)
        for (const uint32_t element : {1u, 11u, 15u, 61u, 16u, 17u, 18u})
            EXPECT_TRUE(SetFaceElement(OwnPlayerData::Instance().GetSquadUnit(slot)->GetFace(), element, 0));
    PlaceUnits();
    ASSERT_TRUE(Play("reveal_both"));
    const Vector2 middle = MapView::Instance().CellToScreen(CellPoint{28, 31}, false);
    MapView::Instance().SetCameraPosition(Vector2(-middle.x, -middle.y));
    MapView::Instance().ScrollTo(Vector2(-middle.x, -middle.y));
    ASSERT_TRUE(Play("critical_melee"));
    ASSERT_TRUE(Play("grenade10"));

    const std::vector<uint32_t> pixels = DrawFrames(45);
    ASSERT_FALSE(pixels.empty()) << "45 frames of 800 x 600 drawn";
    // The labels' pink shock and the hit's red stand over the enemy: both colours are on the picture.
    bool pink = false;
    bool red = false;
    for (const uint32_t pixel : pixels)
    {
        const uint32_t rgb = pixel & 0xFFFFFFu;
        pink = pink || rgb == 0xFF22FFu;
        red = red || rgb == 0xFF2200u || rgb == 0xFF0000u;
    }
    EXPECT_TRUE(pink);
    EXPECT_TRUE(red);

    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/battle-events.png"));
}

} // namespace
