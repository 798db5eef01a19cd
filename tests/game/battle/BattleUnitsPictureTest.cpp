#include "game/battle/BattleUnit.h"

#include "game/battle/BattleUnitView.h"
#include "game/battle/Trap.h"
#include "game/battle/TrapView.h"
#include "game/model/faces/UnitFaces.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/game/battle/BattleFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using BattleUnitsPictureTest = testsupport::BattleFixture;

IntrusivePtr<BattleUnit> Soldier(uint64_t id, int32_t relation, int16_t hitPoints, CellPoint cell, uint32_t color)
{
    IntrusivePtr<BattleUnit> unit = MakeIntrusive<BattleUnit>();
    unit->SetUnit(MakeIntrusive<Unit>(id, 100 + id));
    // Body, face, eyes, hair, undershirt, pants and boots of the data set.
    for (const uint32_t element : {1u, 11u, 15u, 61u, 16u, 17u, 18u})
        EXPECT_TRUE(SetFaceElement(unit->GetUnit()->GetFace(), element, 0)) << element;
    UnitLook look;
    look.weapon = 1101;
    look.armor = 1001;
    unit->SetLook(look);
    unit->SetRelation(relation);
    unit->GetStats().stats[2] = 100.0f;
    unit->GetCondition().hitPoints = hitPoints;
    unit->SetCell(cell);
    unit->ChangeHitPoints(0);
    unit->GetView()->SetTeamColor(color);
    return unit;
}

// Two figures with their team markers and life bars (the own unit selected, the enemy wounded,
// poisoned and shocked) and an enemy tripwire with its red marker, drawn by the graphics layer under
// the dummy driver and kept as "screenshots/battle-units.png" for a person to look at.
TEST_F(BattleUnitsPictureTest, TwoFiguresWithMarkersLifeBarsAndATrap)
{
    MapView& map = MapView::Instance();
    map.SetMap(10, 10, CreateColoredBoxNode(500.0f, 300.0f, 0xFF2A3A24));
    BattleGame::Instance().SetOwnSide(1);

    IntrusivePtr<BattleUnit> own = Soldier(1, BattleUnit::RelationOwn, 90, CellPoint(3, 5), 0xFF00FF00);
    own->GetView()->SetSelected(true);
    IntrusivePtr<BattleUnit> enemy = Soldier(2, BattleUnit::RelationEnemy, 25, CellPoint(6, 5), 0xFFFE7474);
    enemy->GetCondition().poison = 2;
    enemy->GetCondition().shock = 0.4f;
    enemy->GetView()->UpdateStatusIcons(enemy->GetCondition(), false);
    IntrusivePtr<Trap> trap = MakeIntrusive<Trap>(1401, 7, Trap::kUnseen, 2, 0);
    trap->SetPosition(CellPoint(5, 7));
    // The enemy's hover hint beside it, as the battle shows it under the mouse.
    enemy->GetUnit()->SetName("Raider");
    enemy->GetView()->SetName("Vex");
    IntrusivePtr<Node> hint;
    enemy->GetHintText(hint, "");
    ASSERT_TRUE(hint);
    const Vector2 hintPoint = map.CellToScreen(CellPoint(6, 5), false) + Vector2(40.0f, -120.0f);
    hint->SetPosition(Vector3(hintPoint.x, hintPoint.y, 0.0f), true);
    ASSERT_TRUE(Application::Instance().AddToRenderList(hint, true, true));

    const std::vector<uint32_t> pixels = CaptureFrames(100);
    ASSERT_FALSE(pixels.empty());
    const int width = kFrameWidth;
    const auto pixel = [&](Vector2 point, float dx, float dy) {
        const int x = static_cast<int>(point.x + 400.0f + dx);
        const int y = static_cast<int>(point.y + 300.0f + dy);
        return pixels[static_cast<size_t>(y * width + x)] & 0x00FFFFFFu;
    };
    const Vector2 ownPoint = map.CellToScreen(CellPoint(3, 5), false);
    const Vector2 enemyPoint = map.CellToScreen(CellPoint(6, 5), false);
    const Vector2 trapPoint = map.CellToScreen(CellPoint(5, 7), false);
    // Life bars 71 above the cell: the frame's green rim, then a fill from the left edge (green at
    // 90 %, red-orange at 25 %) over black.
    EXPECT_EQ(pixel(ownPoint, -12.5f, -71.0f - 1.5f), 0x1FB013u);
    EXPECT_EQ(pixel(ownPoint, 0.0f, -71.0f), 0xBFF354u);
    EXPECT_EQ(pixel(enemyPoint, -10.0f, -71.0f), 0xFF3300u);
    EXPECT_EQ(pixel(enemyPoint, 5.0f, -71.0f), 0x000000u);
    // The team rings at the feet: left and right ends of the ellipse, tinted.
    EXPECT_EQ(pixel(ownPoint, -13.5f, 0.0f) & 0x00FF00u, 0x00FF00u);
    EXPECT_EQ(pixel(enemyPoint, 13.5f, 0.0f), 0xFE7474u);
    // The trap's red diamond behind its wire.
    EXPECT_EQ(pixel(trapPoint, 0.0f, -3.0f), 0xFF0000u);
    // The enemy's status icons over its bar: the green drop of poison, then the yellow bolt of shock.
    const uint32_t drop = pixel(enemyPoint, -7.5f, -79.0f);
    EXPECT_GT((drop >> 8) & 0xFFu, (drop >> 16) & 0xFFu);
    EXPECT_GT((drop >> 8) & 0xFFu, drop & 0xFFu);
    int yellow = 0;
    for (float dx = 0.0f; dx < 16.0f; dx += 1.0f)
        for (float dy = -88.0f; dy < -72.0f; dy += 1.0f)
        {
            const uint32_t c = pixel(enemyPoint, dx, dy);
            yellow += ((c >> 16) & 0xFFu) > 0xC0u && ((c >> 8) & 0xFFu) > 0xA0u && (c & 0xFFu) < 0x60u;
        }
    EXPECT_GT(yellow, 10);

    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/battle-units.png"));
}

} // namespace
