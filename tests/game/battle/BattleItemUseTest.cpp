#include "game/battle/BattleGame.h"

#include "engine/presentation/sound/SoundManager.h"
#include "game/client/BattleLink.h"
#include "game/client/MessageIds.h"
#include "game/model/items/StuffModifications.h"
#include "tests/game/battle/BattleActionsFixture.h"
#include "tests/game/client/ReceivedMessage.h"
#include "tests/game/model/world/WireBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The upgrades fitted to the weapon in hand as items of the toolbar, what an own shot costs and
// wears when it was made with another item than the weapon in hand, and the action points the
// server reports for a unit no longer on the map.

namespace {

using namespace testsupport;

constexpr uint16_t kWasp = 1104;         // rocket launcher, 6 AP
constexpr uint16_t kBayonetKnife = 1106; // what the bayonet fits under the Kestrel: melee, 2 AP
constexpr uint64_t kRifleId = 10;        // the soldier's Kestrel
constexpr uint64_t kWaspId = 20;

class BattleItemUseTest : public BattleActionsFixture
{
public:
    [[nodiscard]] IntrusivePtr<Stuff> Rifle() const { return m_soldier->GetContainer()->FindStuff(kRifleId); }

    /// A server message played through the client's dispatch and the battle queue: the handler's result.
    static bool Play(int16_t id, const WireBytes& body)
    {
        const int64_t wait = static_cast<int64_t>(BattleGame::Instance().GetCommandWindowEnd()) - GameNow();
        if (wait > 0)
            Advance(wait);
        EXPECT_TRUE(GameClient::Instance().ProcessCommand(Received(id, body)));
        EXPECT_TRUE(BattleGame::Instance().HasQueuedCommand(id));
        const bool result = BattleGame::Instance().DispatchNextCommand();
        EXPECT_FALSE(BattleGame::Instance().HasQueuedCommand(0));
        return result;
    }

    /// The 31 bytes of a shot (message 209) of `source` from its cell to `to` with `prototype`, no
    /// flags and no ammunition, written by hand.
    static WireBytes Shot(uint64_t source, CellPoint from, CellPoint to, uint16_t prototype)
    {
        WireBytes body;
        body.U64(source)
            .U16(static_cast<uint16_t>(from.x))
            .U16(static_cast<uint16_t>(from.y))
            .U16(static_cast<uint16_t>(to.x))
            .U16(static_cast<uint16_t>(to.y))
            .U16(prototype)
            .U8(0)
            .U8(0)
            .U8(0)
            .U16(0)
            .U64(0);
        return body;
    }
};

// A fitted upgrade acts through the weapon in hand: the scope (slot 1) aims, the bayonet (slot 3)
// strikes as the action item in plain mode; the launcher (slot 2) is covered with the other items.
TEST_F(BattleItemUseTest, UpgradesOfTheWeaponInHandBecomeItsAction)
{
    const auto scope = [](BattleItemUseTest& t) { t.Rifle()->SetInstalledUpgrade(1, kFalcon); };
    const auto bayonet = [](BattleItemUseTest& t) { t.Rifle()->SetInstalledUpgrade(3, kBayonetKnife); };
    // Choosing an upgrade sends nothing: no case asks for a request.
    const std::vector<UseItemCase<BattleItemUseTest>> cases = {
        {"the fitted scope aims", scope, kFalcon, true, {}, 1, kFalcon},
        {"the fitted bayonet strikes", bayonet, kBayonetKnife, true, {}, 0, kBayonetKnife},
        {"a bayonet knife not fitted is no item to use", [](BattleItemUseTest&) {}, kBayonetKnife, false, {}, 0, 0},
        {"the bayonet on the rifle in the other hand does nothing",
         [bayonet](BattleItemUseTest& t) {
             bayonet(t);
             t.m_soldier->GetUnit()->SetEquippedId(2, kRifleId);
             t.m_soldier->GetUnit()->SetEquippedId(1, 0);
             BattleGame::Instance().RefreshSelectedUnit(0, 0);
         },
         kBayonetKnife, false, {}, 0, 0},
        {"the bayonet costs more common points than are left",
         [bayonet](BattleItemUseTest& t) {
             bayonet(t);
             t.m_soldier->GetCondition().commonPoints = 1;
             t.m_soldier->GetCondition().movePoints = 5;
         },
         kBayonetKnife, false, {}, 0, 0},
        {"the fitted scope in another player's turn",
         [scope](BattleItemUseTest& t) {
             scope(t);
             BattleLink::Instance().SetCurrentTurnPlayer(kOtherPlayer);
         },
         kFalcon, false, {}, 0, 0},
    };
    ExpectEachUse(*this, cases);

    // The bayonet chosen, a click on the adjacent enemy attacks with it.
    Renew();
    bayonet(*this);
    ASSERT_TRUE(BattleGame::Instance().UseItem(kBayonetKnife));
    Click(CellPoint(3, 3));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"219 501 3,3 1106"}));
}

// An own shot pays the cost of what fired it: the weapon in hand its own cost (with its
// modifications), another item its prototype's cost. The weapon in hand wears by one, or by two when
// its fitted launcher fired.
TEST_F(BattleItemUseTest, AnOwnShotPaysAndWearsByWhatFiredIt)
{
    struct Case
    {
        const char* name;
        std::function<void(BattleItemUseTest&)> arrange;
        uint16_t fired;
        int cost;
        int wear;
    };
    const auto none = [](BattleItemUseTest&) {};
    const auto launcher = [](BattleItemUseTest& t) { t.Rifle()->SetInstalledUpgrade(2, kHornet); };
    const std::vector<Case> cases = {
        {"the rifle in hand", none, kKestrel, 3, 1},
        {"the rifle in hand made to cost less",
         [](BattleItemUseTest& t) {
             StuffModifications godly;
             godly.codes[0] = ModificationGodly;
             t.Rifle()->SetModifications(godly);
         },
         kKestrel, 2, 1},
        {"a launcher from the backpack", [](BattleItemUseTest& t) { t.Hold(kWaspId, kWasp); }, kWasp, 6, 1},
        {"the launcher fitted under the rifle", launcher, kHornet, 4, 2},
        {"the same launcher, not fitted", none, kHornet, 4, 1},
        {"the fitted launcher under a rifle made to cost less",
         [launcher](BattleItemUseTest& t) {
             launcher(t);
             StuffModifications godly;
             godly.codes[0] = ModificationGodly;
             t.Rifle()->SetModifications(godly);
         },
         kHornet, 4, 2},
    };
    ForEachCase(*this, cases, [this](const Case& c) {
        Rifle()->SetAttrition(50);
        m_soldier->GetCondition().commonPoints = 10;
        m_soldier->GetCondition().movePoints = 2;
        ASSERT_TRUE(Play(MessageId::kStatusEffect, Shot(501, CellPoint(4, 4), CellPoint(7, 4), c.fired)));
        EXPECT_EQ(m_soldier->GetActionPoints(BattleUnit::ActionPointsLeft), 12 - c.cost);
        EXPECT_EQ(Rifle()->GetAttrition(), 50 - c.wear);
    });

    // Two wear left: the fitted launcher's shot breaks the rifle, and the other hand takes over.
    Renew();
    launcher(*this);
    Hold(kWaspId, kWasp);
    m_soldier->GetUnit()->SetEquippedId(2, kWaspId);
    Rifle()->SetAttrition(2);
    ASSERT_TRUE(Play(MessageId::kStatusEffect, Shot(501, CellPoint(4, 4), CellPoint(7, 4), kHornet)));
    EXPECT_FALSE(Rifle());
    EXPECT_EQ(m_soldier->GetUnit()->GetEquippedId(1), kWaspId);
    EXPECT_EQ(m_soldier->GetUnit()->GetEquippedId(2), 0u);
    const IntrusivePtr<Sound> broken = SoundManager::Instance().LoadSound("/sound/weaponbroken.ogg");
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->IsPlaying());
}

// The server's action points (message 206) for a unit that has died and left the map are ignored;
// the operation says so (the handler itself only answers whether the message could be read).
TEST_F(BattleItemUseTest, ActionPointsOfAUnitNoLongerOnTheMapAreIgnored)
{
    BattleGame& game = BattleGame::Instance();
    const IntrusivePtr<BattleUnit> enemy = game.GetUnitList()->FindAliveUnit(601);
    ASSERT_TRUE(enemy);
    EXPECT_TRUE(Play(MessageId::kActionPoints, WireBytes().U64(601).U8(3).U8(5)));
    EXPECT_EQ(enemy->GetCondition().movePoints, 3);
    EXPECT_EQ(enemy->GetCondition().commonPoints, 5);

    for (const IntrusivePtr<BattleUnit>& unit : {enemy, m_soldier})
    {
        SCOPED_TRACE(unit->GetId());
        unit->GetCondition().hitPoints = 0;
        game.RemoveDeadUnits();
        ASSERT_GT(unit->GetRemovalTime(), 0);
        const BattleUnitCondition before = unit->GetCondition();
        (void)Play(MessageId::kActionPoints, WireBytes().U64(unit->GetId()).U8(7).U8(9));
        EXPECT_EQ(unit->GetCondition().ToBytes(), before.ToBytes());
        EXPECT_FALSE(game.SetUnitStatusBytes(unit->GetId(), 7, 9));
        EXPECT_EQ(unit->GetCondition().ToBytes(), before.ToBytes());
    }
}

} // namespace
