#include "game/battle/BattleGame.h"

#include "game/battle/BattleUnitList.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapDynamicObject.h"
#include "game/model/map/MapItem.h"
#include "game/model/map/MapObject.h"
#include "game/model/map/MapView.h"
#include "game/model/map/PathFinder.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/game/battle/BattleActionsFixture.h"
#include "tests/game/battle/BattleStartFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

/// Cells in failure messages as "(x, y)".
static void PrintTo(const CellPoint& cell, std::ostream* out)
{
    *out << "(" << cell.x << ", " << cell.y << ")";
}

// The buildings of generated village maps are entered through their doors: a unit outside a closed
// door cannot reach the floor inside; once the server reports the door open, the battle's own path
// finder leads through the doorway onto the floor, and a click on the floor walks the unit in.

namespace {

constexpr uint64_t kWalker = 501;
constexpr uint64_t kDoorId = 9600;

/// A building of a generated village and its door, as the reference generator (tools/mapref) places
/// them for the setting and seed of the start data.
struct Building
{
    const char* file;
    const char* name;
    CellPoint corner;
    CellPoint door;
};

class BattleDoorsTest : public testsupport::BattleStartFixture
{
protected:
    void SetUp() override
    {
        BattleStartFixture::SetUp();
        BattleOperations::Install(std::make_unique<BattleGameOperations>());
        SetOwnSquad(5);
        m_requests.clear();
        GameClient::Instance().m_sendHook = [this](const IntrusivePtr<Command>& command) {
            m_requests.push_back(testsupport::Describe(*command));
            return true;
        };
    }

    /// A map objects report (message 210) of one record, as the dispatcher hands it over.
    static void Report(int kind, int8_t state, CellPoint cell, uint64_t id, uint8_t side = 0, float radius = 0.0f)
    {
        IntrusivePtr<MapDynamicObject> object = MakeIntrusive<MapDynamicObject>(kind, state, cell, id);
        object->SetOwner(side);
        object->SetRadius(radius);
        BattleGame::Instance().OnMapObjects({object});
    }

    /// Lets the hold after the last report and the turn's first moment without clicks pass.
    static void LetTheWindowPass()
    {
        const BattleGame& game = BattleGame::Instance();
        const int64_t now = GameNow();
        const int64_t wait = std::max(static_cast<int64_t>(game.GetCommandWindowEnd()) - now,
                                      static_cast<int64_t>(game.GetClickGuardTime()) - now);
        Advance(std::max<int64_t>(wait, 0) + 1);
    }

    std::vector<std::string> m_requests;
};

[[nodiscard]] std::string MoveTo(CellPoint cell)
{
    return "208 " + std::to_string(kWalker) + " " + std::to_string(cell.x) + "," + std::to_string(cell.y);
}

TEST_F(BattleDoorsTest, AnOpenedDoorLeadsOntoTheFloorInside)
{
    // Every building of two villages: the end-to-end road's (seed 12345, its shack at (27, 37)) and
    // the start tests' (seed 4242). Doors stand in the lower wall; the floor lies above them.
    const std::vector<Building> buildings = {
        {"road_village.bin", "room", {5, 10}, {7, 14}},   {"road_village.bin", "room", {49, 37}, {51, 41}},
        {"road_village.bin", "shack", {13, 34}, {14, 36}}, {"road_village.bin", "shack", {27, 37}, {28, 39}},
        {"road_village.bin", "shack", {24, 57}, {25, 59}}, {"village.bin", "room", {54, 29}, {56, 33}},
        {"village.bin", "room", {38, 49}, {40, 53}},       {"village.bin", "shack", {26, 23}, {27, 25}},
        {"village.bin", "shack", {30, 3}, {31, 5}},        {"village.bin", "shack", {29, 52}, {30, 54}},
    };
    for (const Building& b : buildings)
    {
        SCOPED_TRACE(std::string(b.file) + " " + b.name + " at " + std::to_string(b.corner.x) + "," +
                     std::to_string(b.corner.y));
        TearDown();
        SetUp();
        StartWith(b.file);
        BattleGame& game = BattleGame::Instance();
        const IntrusivePtr<Map> map = game.GetMap();
        ASSERT_TRUE(map);

        // The building and its door where the reference put them; the door's cell holds the door
        // alone, and the cell above it is the building's floor.
        IntrusivePtr<MapItem> building;
        for (const IntrusivePtr<MapItem>& item : map->GetItems())
            if (item->GetCell() == b.corner && item->GetPrototype() && item->GetPrototype()->GetName() == b.name)
                building = item;
        ASSERT_TRUE(building);
        const IntrusivePtr<MapItem> door = map->FindItemAt(b.door, MapObject::kTypeDoor, false);
        ASSERT_TRUE(door);
        ASSERT_EQ(door->GetCell(), b.door);
        const CellPoint inside = b.door + CellPoint(0, -1);
        const CellPoint outside = b.door + CellPoint(0, 1);
        ASSERT_TRUE(building->IsInsideFootprint(inside - b.corner));
        ASSERT_FALSE(building->IsInsideFootprint(outside - b.corner));
        bool floor = false;
        for (const IntrusivePtr<MapElement>& element : building->GetPrototype()->GetElements())
        {
            const CellPoint at = b.corner + CellPoint(element->GetX(), element->GetY());
            EXPECT_NE(at, b.door) << "the building has an element on its door's cell";
            if (at == inside)
                floor = element->GetState(0).height == 0 && element->GetState(0).obstacleType <= 0;
        }
        EXPECT_TRUE(floor) << "the door leads onto the building's floor";

        // The walker stands outside the closed door; it is the own turn and he is selected: the
        // inside is out of reach.
        Report(4, 0, outside, kWalker, 1, 8.0f);
        ASSERT_EQ(UnitOf(kWalker)->GetCell(), outside);
        ASSERT_TRUE(game.OnTurnChange(kOwnId, 60000));
        ASSERT_TRUE(game.SelectUnit(kWalker));
        ASSERT_TRUE(game.GetPathFinder());
        EXPECT_TRUE(game.GetPathFinder()->GetPath(inside).empty()) << "the closed building is open somewhere";

        // The server opens the door: the battle's path finder now goes through the doorway.
        Report(1, 1, b.door, kDoorId);
        EXPECT_EQ(door->GetState(), 1);
        ASSERT_TRUE(game.GetPathFinder());
        EXPECT_EQ(game.GetPathFinder()->GetPath(inside), (std::vector<CellPoint>{outside, b.door, inside}));

        // A click on the floor inside walks there: a step into the doorway, and once the server has
        // moved the walker, the step onto the floor.
        LetTheWindowPass();
        m_requests.clear();
        (void)game.SetCursorCell(inside, true);
        game.OnMapClick(inside, true);
        EXPECT_EQ(m_requests, std::vector<std::string>{MoveTo(b.door)});
        Report(4, 0, b.door, kWalker, 1, 8.0f);
        EXPECT_EQ(m_requests, (std::vector<std::string>{MoveTo(b.door), MoveTo(inside)}));
    }
}

// The road's shack seen from outside, the mouse away from it: the closed door stands in the gap of
// the lower wall and shows its own picture beneath the roof, at the lower right of its cell, where
// no wall stands in front of it; the shack's walls keep their opaque grey. (The wall that stood on
// the door's cell, and a roof lying over the door, hid it.)
TEST_F(BattleDoorsTest, TheClosedDoorShowsInItsWallsGap)
{
    /// The data set's pictures: the closed door and the wall, one opaque colour each.
    constexpr uint32_t kDoorPicture = 0x6A3F1Fu;
    constexpr uint32_t kWallPicture = 0x8E8E86u;
    StartWith("road_village.bin");
    BattleGame& game = BattleGame::Instance();
    ASSERT_TRUE(game.GetMap());
    ASSERT_TRUE(game.GetMap()->FindItemAt(CellPoint(28, 39), MapObject::kTypeDoor, false));
    // The door's cell in the window's middle: (400, 300).
    const Vector2 at = MapView::Instance().CellToScreen(CellPoint(28, 39), false);
    MapView::Instance().SetCameraPosition(Vector2(-at.x, -at.y));
    ASSERT_TRUE(MapView::Instance().ScrollTo(Vector2(-at.x, -at.y)));
    hgetest::InjectMouseMove(780, 20);
    const std::vector<uint32_t> pixels = DrawFrames(30);
    ASSERT_FALSE(pixels.empty());
    const auto pixel = [&pixels](int x, int y) { return pixels[static_cast<size_t>(y * kFrameWidth + x)] & 0xFFFFFFu; };
    // The door is 50 x 60 pixels around its cell's middle; the wall to its left (in front) covers
    // its lower left quarter, the wall to its right lies behind it.
    int door = 0;
    for (int y = 305; y < 325; ++y)
        for (int x = 405; x < 420; ++x)
            door += pixel(x, y) == kDoorPicture ? 1 : 0;
    EXPECT_EQ(door, 15 * 20) << "the door's picture at the lower right of its cell";
    // The wall in front of the door, left of it, below the roof.
    EXPECT_EQ(pixel(375, 335), kWallPicture);

    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/battle-door.png"));
}

} // namespace
