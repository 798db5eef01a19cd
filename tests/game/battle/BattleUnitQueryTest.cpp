#include "game/battle/BattleGameOperations.h"

#include "game/battle/BattleGame.h"
#include "game/client/MessageIds.h"
#include "game/client/RequestSenders.h"
#include "tests/game/battle/BattleGameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::WireBytes;

// The protocol layer asks the battle game about a unit on the battle map (alive, action points)
// before it sends a move (208) and when an opened container (216) or an inventory change (217)
// arrives; the battle game answers from its unit list.
class BattleUnitQueryTest : public testsupport::BattleGameFixture
{
protected:
    enum class EUnit
    {
        ZeroPoints,
        OneMovePoint,
        TwoPoints,
        NoHitPoints,
        Dead,
        NotOwn,
        Unknown,
    };

    struct Case
    {
        const char* what;
        EUnit unit;
        bool moveSent;
        /// 216: the change-stuff screen opens (and a point is spent).
        bool containerShown;
        /// 217 during the battle: applied.
        bool inventoryApplied;
    };

    static constexpr Case kCases[] = {
        {"no action points", EUnit::ZeroPoints, false, true, true},
        {"one move point", EUnit::OneMovePoint, true, true, true},
        {"one point on each counter", EUnit::TwoPoints, true, true, true},
        {"no hit points, not yet removed", EUnit::NoHitPoints, true, false, true},
        {"dead and removed", EUnit::Dead, false, false, false},
        {"another player's unit", EUnit::NotOwn, false, false, false},
        {"an own unit not on the battle map", EUnit::Unknown, false, false, false},
    };

    /// Starts a battle whose unit of interest has the case's state; its id.
    static uint64_t StartWith(EUnit state)
    {
        const uint64_t own = kUnitIds[0];
        IntrusivePtr<BattleUnit> unit;
        switch (state)
        {
        case EUnit::ZeroPoints:
            unit = MakeUnit(own, kOwnId, 10, 0, 0);
            break;
        case EUnit::OneMovePoint:
            unit = MakeUnit(own, kOwnId, 10, 1, 0);
            break;
        case EUnit::TwoPoints:
            unit = MakeUnit(own, kOwnId, 10, 1, 1);
            break;
        case EUnit::NoHitPoints:
            unit = MakeUnit(own, kOwnId, 0, 3, 3);
            break;
        case EUnit::Dead:
            unit = MakeUnit(own, kOwnId, 0, 3, 3);
            unit->SetRemovalTime(1);
            break;
        case EUnit::NotOwn:
            unit = MakeUnit(601, kOtherId, 10, 3, 3);
            break;
        case EUnit::Unknown:
            break;
        }
        StartBattle(unit ? BattleUnitList::Units{unit} : BattleUnitList::Units{});
        return unit ? unit->GetId() : own;
    }

    static WireBytes ContainerBytes(uint64_t owner, uint16_t capacity)
    {
        return WireBytes().U64(owner).U16(capacity).U16(0);
    }

    /// Plays a message through the client's dispatch and the battle's queue.
    static bool Play(int16_t id, const WireBytes& body)
    {
        EXPECT_TRUE(Dispatch(id, body));
        return BattleGame::Instance().DispatchNextCommand();
    }

    /// The unit's common points (what an opened container costs; move points do not pay for it).
    [[nodiscard]] static int CommonPoints(uint64_t id)
    {
        const IntrusivePtr<BattleUnit> unit = BattleGame::Instance().GetUnitList()->FindUnit(id);
        return unit ? unit->GetActionPoints(BattleUnit::ActionPointsCommon) : -1;
    }
};

TEST_F(BattleUnitQueryTest, MoveRequestsAskTheUnitList)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        m_sent.clear();
        const uint64_t id = StartWith(c.unit);
        EXPECT_EQ(SendMoveUnit(id, CellPoint{3, 4}), c.moveSent);
        EXPECT_EQ(m_sent.empty(), !c.moveSent);
    }
}

TEST_F(BattleUnitQueryTest, AnOpenedContainerNeedsTheOwnUnitAliveWithHitPoints)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        m_screenCalls.clear();
        const uint64_t id = StartWith(c.unit);
        const int before = CommonPoints(id);
        const bool own = c.unit != EUnit::NotOwn;
        EXPECT_EQ(Play(MessageId::kContainerOpened, WireBytes().U64(id).U64(kUnitIds[2]).Append(ContainerBytes(7000, 4))),
                  own);
        EXPECT_EQ(m_screenCalls, c.containerShown ? std::vector<std::string>{"ShowChangeStuff 0 2 7000"}
                                                  : std::vector<std::string>{});
        if (c.containerShown)
        {
            EXPECT_EQ(CommonPoints(id), std::max(before - 1, 0)) << "the opening costs a common point";
        }
    }
}

TEST_F(BattleUnitQueryTest, AnInventoryUpdateDuringTheBattleNeedsTheOwnUnitOnTheMap)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        m_screenCalls.clear();
        const uint64_t id = StartWith(c.unit);
        const WireBytes body = WireBytes().U64(id).U64(0).U64(0).U64(0).Append(ContainerBytes(id, 9));
        EXPECT_EQ(Play(MessageId::kInventoryUpdate, body), c.inventoryApplied);
        if (!c.inventoryApplied)
            continue;
        // The battle unit and the squad share the new container.
        const IntrusivePtr<BattleUnit> unit = BattleGame::Instance().GetUnitList()->FindUnit(id);
        EXPECT_EQ(unit->GetContainer(), OwnPlayerData::Instance().GetSquadContainer(0));
        EXPECT_EQ(unit->GetContainer()->GetCapacity(), 9);
    }
    EXPECT_TRUE(Logged("Warning: InventoryUpdate: unknown own unit ID: 601"));
}

TEST_F(BattleUnitQueryTest, TheInventoryOpensForAnOwnUnitOnTheMapWithAContainer)
{
    const IntrusivePtr<BattleUnit> carrying = MakeUnit(kUnitIds[1], kOwnId, 10, 0, 0);
    carrying->SetContainer(OwnPlayerData::Instance().GetSquadContainer(1));
    const IntrusivePtr<BattleUnit> empty = MakeUnit(kUnitIds[2], kOwnId, 10, 0, 0);
    const IntrusivePtr<BattleUnit> enemy = MakeUnit(601, kOtherId, 10, 0, 0);
    enemy->SetContainer(MakeIntrusive<GameContainer>(601, int16_t{3}));
    StartBattle({carrying, empty, enemy});
    BattleGame& game = BattleGame::Instance();
    // Slot 0 is not on the map, slot 2 has no container, 601 is not own.
    for (const uint64_t id : {kUnitIds[0], kUnitIds[1], kUnitIds[2], uint64_t{601}})
        game.OpenUnitInventory(id);
    EXPECT_EQ(m_screenCalls, std::vector<std::string>{"OpenUnitInventory 1"});
    carrying->SetRemovalTime(1);
    game.OpenUnitInventory(kUnitIds[1]);
    EXPECT_EQ(m_screenCalls.size(), 1u) << "a dead unit's inventory stays shut";
}

} // namespace
