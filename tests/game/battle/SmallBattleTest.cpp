#include "game/battle/BattleGame.h"

#include "engine/core/Matrix.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/Sound.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/Minimap.h"
#include "game/client/GameClient.h"
#include "game/model/map/FloatingEffectList.h"
#include "game/model/map/FloatingEffectStack.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapDynamicObject.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/world/GameParticipantList.h"
#include "tests/game/battle/BattleFixture.h"
#include "tests/game/model/world/PlayerRecordBytes.h"
#include "tests/game/model/world/WireBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace {

constexpr uint64_t kOwnPlayer = 500;
constexpr uint64_t kEnemyPlayer = 700;
constexpr uint64_t kOwnUnit = 501;
constexpr uint64_t kEnemyUnit = 701;
constexpr CellPoint kOwnCell{5, 5};
constexpr CellPoint kEnemyCell{8, 5};
constexpr uint16_t kSpark = 1103;  // thrown grenade: 120 ms a cell
constexpr uint16_t kWasp = 1104;   // rocket launcher: 60 ms a cell
constexpr uint64_t kBagId = 9500;

/// A small battle on a hand-made 20 x 20 map that the own side sees whole: the own unit 501 of "Me"
/// (500, side 1) and the enemy 701 of "En" (700, side 2), both placed with their views; the battle's
/// operations are called directly, as the battle's dispatch calls them.
class SmallBattleTest : public testsupport::BattleFixture
{
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        MapPrototypeRepository::DestroyInstance();
        OwnPlayerData& own = OwnPlayerData::Instance();
        own.SetOwnPlayer(kOwnPlayer, "Me");
        own.SetSquadUnit(0, MakeIntrusive<Unit>(kOwnUnit, kOwnPlayer), MakeIntrusive<GameContainer>(kOwnUnit, int16_t{5}));
        BattleLink::Instance().SetActive(true);
        BattleGame& game = BattleGame::Instance();
        game.SetOwnSide(1);
        UseMap();
        m_own = AddUnit(kOwnUnit, kOwnPlayer, 1, kOwnCell);
        m_enemy = AddUnit(kEnemyUnit, kEnemyPlayer, 2, kEnemyCell);
        game.SetUnitList(MakeIntrusive<BattleUnitList>(BattleUnitList::Units{m_own, m_enemy}));

        testsupport::WireBytes participants;
        participants.U32(2);
        for (const auto& [id, name] : {std::pair<uint64_t, const char*>{kOwnPlayer, "Me"}, {kEnemyPlayer, "En"}})
        {
            participants.U8(0).U8(1).U8(0).U32(30000).U32(0).U8(0);
            participants.Append(testsupport::PlayerRecordBytes(id, name, {id + 1, id + 2, id + 3}, false)).U8(0);
        }
        game.SetParticipants(MakeIntrusive<GameParticipantList>(*participants.Stream()));
    }

    void TearDown() override
    {
        m_own = nullptr;
        m_enemy = nullptr;
        BattleGame::DestroyInstance();
        GameClient::DestroyInstance();
        ScreenManager::DestroyInstance();
        MapPrototypeRepository::DestroyInstance();
        BattleFixture::TearDown();
    }

    /// A fresh 20 x 20 map for the battle, all of it seen by the own side.
    static IntrusivePtr<Map> UseMap()
    {
        IntrusivePtr<Map> map = MakeIntrusive<Map>(int16_t{20}, int16_t{20});
        MapView::Instance().SetMap(20, 20, nullptr);
        BattleGame& game = BattleGame::Instance();
        game.SetMinimap(MakeIntrusive<Minimap>(map));
        IntrusivePtr<Matrix> zone = MakeIntrusive<Matrix>(20, 20);
        zone->Fill(1);
        game.SetZoneGrid(zone);
        return map;
    }

    static IntrusivePtr<BattleUnit> AddUnit(uint64_t id, uint64_t owner, uint8_t team, CellPoint cell)
    {
        IntrusivePtr<BattleUnit> unit = MakeUnit(id, owner, 80);
        unit->SetTeam(team);
        unit->SetRelation(owner == kOwnPlayer ? BattleUnit::RelationOwn : BattleUnit::RelationEnemy);
        unit->SetCell(cell);
        return unit;
    }

    [[nodiscard]] static bool Playing(const std::string& name)
    {
        const IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(name);
        return sound && sound->IsPlaying();
    }

    static void Stop(const std::string& name)
    {
        if (const IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(name))
            (void)sound->Stop();
    }

    /// How long the next message is held back now (ms).
    [[nodiscard]] static int64_t Window()
    {
        return static_cast<int64_t>(BattleGame::Instance().GetCommandWindowEnd()) - GameNow();
    }

    /// The labels popped up over a cell so far.
    [[nodiscard]] static size_t LabelCount(CellPoint cell)
    {
        const IntrusivePtr<FloatingEffectStack> stack = MapView::Instance().GetFloatingEffects().Find(cell, false);
        return stack ? stack->GetContainer()->GetChildSnapshot().size() : 0u;
    }

    IntrusivePtr<BattleUnit> m_own;
    IntrusivePtr<BattleUnit> m_enemy;
};

// The end of a battle releases every unit's view without a sound; only a death plays the
// elimination sound (under it, the win or lose sound of the result screen stands alone).
TEST_F(SmallBattleTest, OnlyADeathPlaysTheEliminationSoundNotTheEndOfTheBattle)
{
    BattleGame& game = BattleGame::Instance();
    m_enemy->GetCondition().hitPoints = 0;
    game.RemoveDeadUnits();
    EXPECT_TRUE(Playing("/sound/unit_eliminated.ogg")) << "a death";
    Stop("/sound/unit_eliminated.ogg");

    ASSERT_TRUE(m_own->GetView());
    game.Reset();
    m_own = nullptr;
    m_enemy = nullptr;
    EXPECT_FALSE(game.GetUnitList());
    EXPECT_FALSE(Playing("/sound/unit_eliminated.ogg")) << "the end of the battle";
}

// A bag waiting on a fresh grave when the battle ends belongs to that battle's map: it never shows
// on the next one.
TEST_F(SmallBattleTest, ABagStillWaitingWhenTheBattleEndsStaysOffTheNextMap)
{
    BattleGame& game = BattleGame::Instance();
    m_enemy->GetCondition().hitPoints = 0;
    game.RemoveDeadUnits();
    Advance(1000);
    MapDynamicObject bag(MapDynamicObject::kKindContainer, 0, kEnemyCell, kBagId);
    game.OnMapObjects({MakeIntrusive<MapDynamicObject>(bag)});
    ASSERT_EQ(game.GetWaitingBagCount(), 1u);
    ASSERT_FALSE(game.GetMap()->FindItemById(kBagId)) << "it waits for the grave";

    game.Reset();
    EXPECT_EQ(game.GetWaitingBagCount(), 0u);
    const IntrusivePtr<Map> next = UseMap();
    Advance(5000);
    game.PlaceDueBags();
    EXPECT_FALSE(next->FindItemById(kBagId));
}

// Once every participant has left, a turn change finds nobody: it is refused and changes nothing.
TEST_F(SmallBattleTest, ATurnChangeAfterEveryParticipantHasLeftIsRefused)
{
    BattleGame& game = BattleGame::Instance();
    BattleLink::Instance().SetCurrentTurnPlayer(kEnemyPlayer);
    EXPECT_TRUE(game.OnPlayerQuit(kEnemyPlayer));
    EXPECT_TRUE(game.OnPlayerQuit(kOwnPlayer));
    ASSERT_TRUE(game.GetParticipants());
    ASSERT_TRUE(game.GetParticipants()->GetParticipants().empty());

    EXPECT_FALSE(game.OnTurnChange(kOwnPlayer, 30000));
    EXPECT_EQ(BattleLink::Instance().GetCurrentTurnPlayer(), kEnemyPlayer);
    EXPECT_EQ(game.GetClickGuardTime(), 0u) << "no own turn began";
}

// Shock and blindness from the server are floats that may be anything; their change in percent is
// clamped to the range of int: a rise beyond it still shows as a rise, no number shows nothing.
TEST_F(SmallBattleTest, ShockAndBlindnessBeyondTheRangeOfIntAreClamped)
{
    const float max = std::numeric_limits<float>::max();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float shock;
        float blindness;
        size_t labels;
        bool shockSound;
        bool blindSound;
        int64_t window;
    } cases[] = {
        {max, 0.0f, 1, true, false, 200},
        {0.0f, inf, 1, false, true, 200},
        {inf, max, 2, true, true, 200},
        {nan, nan, 0, false, false, 0},
        {-max, -inf, 0, false, false, 0},
    };
    BattleGame& game = BattleGame::Instance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.shock << " / " << c.blindness);
        MapView::Instance().GetFloatingEffects().Clear();
        game.SetCommandWindowEnd(0);
        Stop("/sound/damage_shock.ogg");
        Stop("/sound/damage_blind.ogg");
        m_enemy->GetCondition().shock = 0.0f;
        m_enemy->GetCondition().blindness = 0.0f;
        BattleUnitCondition condition = m_enemy->GetCondition();
        condition.shock = c.shock;
        condition.blindness = c.blindness;
        ASSERT_TRUE(game.OnAttackResult(kEnemyUnit, condition.ToBytes(), 2, 4));
        EXPECT_EQ(LabelCount(kEnemyCell), c.labels);
        EXPECT_EQ(Playing("/sound/damage_shock.ogg"), c.shockSound);
        EXPECT_EQ(Playing("/sound/damage_blind.ogg"), c.blindSound);
        EXPECT_EQ(std::max<int64_t>(Window(), 0), c.window);
    }
}

/// A status effect record (31 bytes, little-endian) of a shot by no unit of the battle.
BattleOperations::StatusEffectRecord ShotRecord(CellPoint from, CellPoint to, uint16_t prototype)
{
    BattleOperations::StatusEffectRecord record{};
    const auto put16 = [&record](size_t at, uint16_t value) {
        record[at] = static_cast<uint8_t>(value & 0xFF);
        record[at + 1] = static_cast<uint8_t>(value >> 8);
    };
    record[0] = 0x39; // source id 12345: nobody
    record[1] = 0x30;
    put16(8, static_cast<uint16_t>(from.x));
    put16(10, static_cast<uint16_t>(from.y));
    put16(12, static_cast<uint16_t>(to.x));
    put16(14, static_cast<uint16_t>(to.y));
    put16(16, prototype);
    return record;
}

// A projectile between cells as far apart as 16-bit cells go flies the whole distance: 65535 cells,
// a rocket at 60 ms and a grenade at 120 ms a cell (the squares of the differences exceed int).
TEST_F(SmallBattleTest, AProjectileBetweenTheFarthestCellsFliesTheWholeDistance)
{
    const struct
    {
        CellPoint from;
        CellPoint to;
        uint16_t prototype;
        int64_t window;
    } cases[] = {
        {CellPoint{2, 2}, CellPoint{5, 6}, kWasp, 300},
        {CellPoint{2, 2}, CellPoint{5, 6}, kSpark, 600},
        {CellPoint{32767, 0}, CellPoint{-32768, 0}, kWasp, 3932100},
        {CellPoint{0, -32768}, CellPoint{0, 32767}, kSpark, 7864200},
        {CellPoint{-32768, 3}, CellPoint{32767, 3}, kSpark, 7864200},
    };
    BattleGame& game = BattleGame::Instance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y);
        game.SetCommandWindowEnd(0);
        ASSERT_TRUE(game.OnStatusEffects(ShotRecord(c.from, c.to, c.prototype)));
        EXPECT_EQ(Window(), c.window);
    }
}

} // namespace
