#include "game/battle/BattleGame.h"

#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteNode.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/model/map/FloatingEffectList.h"
#include "game/model/map/MapView.h"
#include "tests/game/battle/BattleActionsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

// What a thrown grenade draws (its projectile, shown only where the own side sees, and its splash)
// and what a hit draws on the unit (the damage flash and the arrow from where the shot came).

namespace {

using namespace testsupport;

constexpr const char* kShotTexture = "/texture/battle/shot.png";
constexpr const char* kSplashTexture = "/texture/battle/splash.png";
constexpr const char* kDamageTexture = "/texture/battle/damage.png";
constexpr const char* kArrowTexture = "/texture/battle/damagedir.png";

class BattleShotEffectsTest : public BattleActionsFixture
{
public:
    /// The nodes under the map view's root drawing `texture`.
    [[nodiscard]] static std::vector<IntrusivePtr<Node>> NodesOf(const std::string& texture)
    {
        std::vector<IntrusivePtr<Node>> nodes;
        for (const IntrusivePtr<Node>& node : ChildrenOf(MapView::Instance().GetRoot()))
            if (node->GetTextureName() == texture)
                nodes.push_back(node);
        return nodes;
    }

    /// A status effect record (message 209) written by hand.
    [[nodiscard]] static BattleOperations::StatusEffectRecord Effect(uint64_t source, CellPoint from, CellPoint to,
                                                                     uint16_t prototype, uint8_t silenced = 0,
                                                                     uint8_t poison = 0, uint8_t killer = 0)
    {
        BattleOperations::StatusEffectRecord record{};
        const int16_t cells[] = {from.x, from.y, to.x, to.y};
        std::memcpy(record.data(), &source, 8);
        std::memcpy(record.data() + 8, cells, sizeof cells);
        std::memcpy(record.data() + 16, &prototype, 2);
        record[18] = silenced;
        record[19] = poison;
        record[20] = killer;
        return record;
    }

    /// The own side sees exactly these cells.
    static void See(const std::vector<CellPoint>& cells)
    {
        IntrusivePtr<Matrix> grid = MakeIntrusive<Matrix>(16, 8);
        for (const CellPoint cell : cells)
            grid->At(cell) = 1;
        BattleGame::Instance().SetZoneGrid(grid);
    }
};

// A grenade thrown by nobody the battle knows, 5 cells from (10, 2) to (13, 6): 600 ms of flight.
// Over unseen ground it plays no sound, shows no labels and its projectile stays transparent from
// start to end; its splash still lands at the target 20 ms after the flight, and the next message
// waits for the flight. Over seen ground the projectile shows from the first point over a seen cell.
TEST_F(BattleShotEffectsTest, AGrenadeShowsItsFlightOnlyWhereSeenAndAlwaysItsSplash)
{
    const CellPoint from(10, 2);
    const CellPoint to(13, 6);
    struct Case
    {
        const char* name;
        std::vector<CellPoint> seen;
        std::vector<uint32_t> colors; // of the six keyframes
        bool heard;
    };
    constexpr uint32_t hidden = 0x00FFFFFFu;
    constexpr uint32_t shown = 0xFFFFFFFFu;
    std::vector<CellPoint> everything;
    for (int16_t y = 0; y < 8; ++y)
        for (int16_t x = 0; x < 16; ++x)
            everything.push_back(CellPoint(x, y));
    const std::vector<Case> cases = {
        {"nothing seen", {}, {hidden, hidden, hidden, hidden, hidden, hidden}, false},
        {"only the target seen", {to}, {hidden, hidden, hidden, hidden, hidden, shown}, true},
        {"everything seen", everything, {shown, shown, shown, shown, shown, shown}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        See(c.seen);
        BattleGame& game = BattleGame::Instance();
        const int64_t now = GameNow();
        ASSERT_TRUE(game.OnStatusEffects(Effect(0, from, to, kSpark, 0, 1, 1)));
        EXPECT_EQ(static_cast<int64_t>(game.GetCommandWindowEnd()), now + 600);
        const IntrusivePtr<Sound> throw_ = SoundManager::Instance().LoadSound("/sound/grenade_throw.ogg");
        ASSERT_TRUE(throw_);
        EXPECT_EQ(throw_->IsPlaying(), c.heard);
        if (c.seen.empty())
        {
            EXPECT_EQ(MapView::Instance().GetFloatingEffects().GetStackCount(), 0u) << "no killer or poison label";
        }

        const std::vector<IntrusivePtr<Node>> shots = NodesOf(kShotTexture);
        ASSERT_EQ(shots.size(), 1u);
        const IntrusivePtr<Node>& shot = shots[0];
        EXPECT_EQ(shot->GetLayer(), 4);
        EXPECT_EQ(shot->GetDeathTime(), now + 600);
        std::vector<uint32_t> colors;
        std::vector<int64_t> times;
        for (const IntrusivePtr<Keyframe>& key : shot->GetKeyframes())
            if (key->HasColor())
            {
                colors.push_back(key->GetColor());
                times.push_back(key->GetTime() - now);
            }
        EXPECT_EQ(colors, c.colors);
        EXPECT_EQ(times, (std::vector<int64_t>{0, 100, 200, 300, 400, 500}));

        const std::vector<IntrusivePtr<Node>> splashes = NodesOf(kSplashTexture);
        ASSERT_EQ(splashes.size(), 1u);
        const IntrusivePtr<Node>& splash = splashes[0];
        const Vector2 target = MapView::Instance().CellToScreen(to, false);
        EXPECT_EQ(splash->GetPosition().x, target.x);
        EXPECT_EQ(splash->GetPosition().y, target.y);
        EXPECT_EQ(splash->GetLayer(), 5);
        EXPECT_EQ(splash->GetLifeTimeEnd(), now + 620) << "it bursts 20 ms after the landing";
    }
}

// A hit shows the damage flash on the unit's cell and, unless it was poison, an arrow turned away
// from the cell the last shot came from, which fades over 800 ms. Healing shows neither, nor does a
// unit off the map.
TEST_F(BattleShotEffectsTest, AHitShowsTheDamageFlashAndTheArrowFromTheShooter)
{
    struct Case
    {
        const char* name;
        uint64_t unit;
        int16_t hitPoints; // change
        float shock;       // change
        int8_t kind;
        bool flash;
        bool arrow;
    };
    const std::vector<Case> cases = {
        {"a normal hit", 501, -10, 0.0f, 2, true, true},
        {"a critical hit", 501, -10, 0.0f, 3, true, true},
        {"a scratch", 501, -2, 0.0f, 1, true, true},
        {"poison", 501, -4, 0.0f, 0, true, false},
        {"shock without a wound", 501, 0, 0.25f, 1, true, true},
        {"healing", 501, 5, 0.0f, 1, false, false},
        {"a hit on a unit off the map", 503, -10, 0.0f, 2, false, false},
    };
    // The shooter stands at (7, 4), out of the own side's sight, and fired plainly; the target at
    // (4, 4). From the target's point (-90, 60) the shooter's (0, 15) lies at (90, -45): the engine's
    // angle of that is pi - atan(1/2), and the arrow is turned half a turn further.
    const float expectedRotation = std::numbers::pi_v<float> - std::atan(0.5f) + std::numbers::pi_v<float>;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BattleGame& game = BattleGame::Instance();
        const IntrusivePtr<BattleUnit> unit = game.GetUnitList()->FindAliveUnit(c.unit);
        ASSERT_TRUE(unit);
        if (c.unit == 503)
            unit->SetCell(CellPoint(-1000, -1000));
        ASSERT_TRUE(game.OnStatusEffects(Effect(601, CellPoint(7, 4), unit->GetCell(), kKestrel)));
        Advance(static_cast<int64_t>(game.GetCommandWindowEnd()) - GameNow());
        const int64_t now = GameNow();
        BattleUnitCondition condition = unit->GetCondition();
        condition.hitPoints = static_cast<int16_t>(condition.hitPoints + c.hitPoints);
        condition.shock += c.shock;
        ASSERT_TRUE(game.OnAttackResult(c.unit, condition.ToBytes(), c.kind, 4));

        EXPECT_EQ(static_cast<int64_t>(game.GetCommandWindowEnd()), c.flash ? now + 200 : now);
        const std::vector<IntrusivePtr<Node>> flashes = NodesOf(kDamageTexture);
        ASSERT_EQ(flashes.size(), c.flash ? 1u : 0u);
        const Vector2 target = MapView::Instance().CellToScreen(unit->GetCell(), false);
        if (c.flash)
        {
            EXPECT_EQ(flashes[0]->GetPosition().x, target.x);
            EXPECT_EQ(flashes[0]->GetPosition().y, target.y);
            EXPECT_EQ(flashes[0]->GetLayer(), 2);
        }

        const std::vector<IntrusivePtr<Node>> arrows = NodesOf(kArrowTexture);
        ASSERT_EQ(arrows.size(), c.arrow ? 1u : 0u);
        if (!c.arrow)
            continue;
        const IntrusivePtr<Node>& arrow = arrows[0];
        EXPECT_NEAR(std::cos(arrow->GetRotation()), std::cos(expectedRotation), 1e-4f);
        EXPECT_NEAR(std::sin(arrow->GetRotation()), std::sin(expectedRotation), 1e-4f);
        EXPECT_EQ(arrow->GetPosition().x, -90.0f);
        EXPECT_EQ(arrow->GetPosition().y, 60.0f);
        EXPECT_EQ(arrow->GetPosition().z, 0.0f);
        EXPECT_EQ(arrow->GetLayer(), 2);
        EXPECT_EQ(arrow->GetDeathTime(), now + 800);
        std::vector<std::pair<int64_t, uint32_t>> colors;
        for (const IntrusivePtr<Keyframe>& key : arrow->GetKeyframes())
            if (key->HasColor())
            {
                colors.emplace_back(key->GetTime() - now, key->GetColor());
                if (key->GetTime() - now == 800)
                {
                    ASSERT_TRUE(key->HasScale());
                    EXPECT_EQ(key->GetScale().x, 0.8f);
                    EXPECT_EQ(key->GetScale().y, 0.8f);
                }
            }
        EXPECT_EQ(colors, (std::vector<std::pair<int64_t, uint32_t>>{{100, 0xFFFFFFFFu}, {800, 0x00FFFFFFu}}));
    }

    // A shot from the other side of the unit turns the arrow the other way: from (4, 4) the cell
    // (2, 4) lies at (-60, 30), whose angle is 2 pi - atan(1/2).
    TearDown();
    SetUp();
    BattleGame& game = BattleGame::Instance();
    ASSERT_TRUE(game.OnStatusEffects(Effect(0, CellPoint(2, 4), CellPoint(4, 4), kKestrel)));
    BattleUnitCondition condition = m_soldier->GetCondition();
    condition.hitPoints = static_cast<int16_t>(condition.hitPoints - 5);
    ASSERT_TRUE(game.OnAttackResult(501, condition.ToBytes(), 2, 4));
    const std::vector<IntrusivePtr<Node>> arrows = NodesOf(kArrowTexture);
    ASSERT_EQ(arrows.size(), 1u);
    const float other = 2.0f * std::numbers::pi_v<float> - std::atan(0.5f) + std::numbers::pi_v<float>;
    EXPECT_NEAR(std::cos(arrows[0]->GetRotation()), std::cos(other), 1e-4f);
    EXPECT_NEAR(std::sin(arrows[0]->GetRotation()), std::sin(other), 1e-4f);
}

} // namespace
