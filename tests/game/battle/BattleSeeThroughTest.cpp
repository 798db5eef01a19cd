#include "engine/presentation/scene/Node.h"
#include "game/battle/BattleGame.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapItem.h"
#include "game/model/map/MapObject.h"
#include "game/model/map/MapView.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/game/battle/BattleStartFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

/// The data set's wall picture: one colour, opaque.
constexpr uint32_t kWallPicture = 0xFF8E8E86u;
/// The opacity of a see-through part: 0x65 of 255.
constexpr double kSeeThroughAlpha = 0x65 / 255.0;
/// Per channel, what the renderer's 8-bit blending may round away per layer.
constexpr int kTolerance = 3;

struct Rect
{
    int left;
    int top;
    int right;
    int bottom;
};

[[nodiscard]] int Channel(uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

/// The village battle's shack, drawn in the middle of the window, its walls made see-through by the
/// mouse inside it and restored once the mouse has left it.
class BattleSeeThroughTest : public testsupport::BattleStartFixture
{
protected:
    void SetUp() override
    {
        BattleStartFixture::SetUp();
        SetOwnSquad(5);
    }

    /// The window point of a cell's middle with the camera on `middle`: the map's projection
    /// (30 pixels across and 15 down per step of x + y and y - x) from the window's centre.
    [[nodiscard]] static std::pair<int, int> WindowPoint(CellPoint cell, CellPoint middle)
    {
        const int dx = cell.x - middle.x;
        const int dy = cell.y - middle.y;
        return {400 + (dx + dy) * 30, 300 + (dy - dx) * 15};
    }

    /// The mouse on the window point for a frame of 10 ms, then frames of 250 ms until `ms` have
    /// passed; the last frame's pixels.
    [[nodiscard]] static std::vector<uint32_t> MouseAt(std::pair<int, int> point, int ms)
    {
        hgetest::InjectMouseMove(point.first, point.second);
        const std::vector<uint32_t> moved = DrawFrames(1);
        return ms > 10 ? DrawFrames((ms - 10 + 249) / 250, 250) : moved;
    }
};

// The walls of a see-through shack are their picture at 40 % over what lies behind them, and once
// the mouse has left and the roof's hold is over, the shack is drawn exactly as before.
TEST_F(BattleSeeThroughTest, AShacksWallsShowTheirPictureSeeThroughAndComeBackAsTheyWere)
{
    StartWith("village.bin");
    BattleGame& game = BattleGame::Instance();
    ASSERT_TRUE(game.GetMap());
    IntrusivePtr<MapItem> shack;
    for (const IntrusivePtr<MapItem>& item : game.GetMap()->GetItems())
        if (item->GetPrototype() && item->GetPrototype()->GetName() == "shack" && item->GetCoverNode())
        {
            shack = item;
            break;
        }
    ASSERT_TRUE(shack) << "the village has a shack";

    // The shack's footprint (4 x 3 cells) and its floor cells, from its prototype.
    const CellPoint corner = shack->GetCell();
    std::vector<CellPoint> cells;
    std::vector<CellPoint> floors;
    std::vector<IntrusivePtr<Node>> walls;
    for (const IntrusivePtr<MapElement>& element : shack->GetPrototype()->GetElements())
    {
        const CellPoint cell = corner + CellPoint(element->GetX(), element->GetY());
        cells.push_back(cell);
        if (element->GetState(0).height == 0)
            floors.push_back(cell);
        else if (element->GetNodeIndex() >= 0)
            walls.push_back(shack->GetElementNodes()[static_cast<size_t>(element->GetNodeIndex())]->GetNode());
    }
    ASSERT_EQ(walls.size(), 9u) << "the lower wall has a gap for the door";
    ASSERT_FALSE(floors.empty());
    const CellPoint middle = floors.front();
    const Vector2 at = MapView::Instance().CellToScreen(middle, false);
    MapView::Instance().SetCameraPosition(Vector2(-at.x, -at.y));
    ASSERT_TRUE(MapView::Instance().ScrollTo(Vector2(-at.x, -at.y)));

    // The walls: 60 x 60 around their cells' middles; the roof: 210 x 105 around a point 75 pixels
    // right of and 37.5 above the shack's corner cell's middle. The rectangle holds them all.
    Rect area{800, 600, 0, 0};
    auto take = [&area](std::pair<int, int> centre, int halfWidth, int halfHeight) {
        area.left = std::min(area.left, centre.first - halfWidth);
        area.right = std::max(area.right, centre.first + halfWidth);
        area.top = std::min(area.top, centre.second - halfHeight);
        area.bottom = std::max(area.bottom, centre.second + halfHeight);
    };
    for (const CellPoint cell : cells)
        take(WindowPoint(cell, middle), 30, 30);
    const std::pair<int, int> cornerPoint = WindowPoint(corner, middle);
    take({cornerPoint.first + 75, cornerPoint.second - 38}, 105, 53);
    ASSERT_GE(area.left, 0);
    ASSERT_LE(area.right, 800);
    ASSERT_GE(area.top, 0);
    ASSERT_LE(area.bottom, 600);

    // The mouse rests well to the right of the shack, then on a floor cell inside it.
    const std::pair<int, int> away{std::min(area.right + 120, 760), 300};
    const std::pair<int, int> further{away.first - 30, away.second - 15};
    const std::vector<uint32_t> before = MouseAt(away, 1000);
    ASSERT_FALSE(before.empty());
    const auto inside = std::find_if(floors.begin(), floors.end(), [&game](CellPoint c) { return game.IsCellOpen(c); });
    ASSERT_NE(inside, floors.end()) << "the shack's floor is open";
    const std::vector<uint32_t> faded = MouseAt(WindowPoint(*inside, middle), 1000);
    ASSERT_FALSE(faded.empty());
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/see-through-faded.png"));
    // What lies behind the walls: the same frame without them.
    for (const IntrusivePtr<Node>& wall : walls)
        wall->SetVisible(false, true, true);
    const std::vector<uint32_t> behind = DrawFrames(1);
    for (const IntrusivePtr<Node>& wall : walls)
        wall->SetVisible(true, true, true);
    ASSERT_FALSE(behind.empty());

    // Where a wall is drawn, n walls over what lies behind, each its picture at 40 %.
    int single = 0;
    int covered = 0;
    int wrong = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
        {
            const size_t i = static_cast<size_t>(y * 800 + x);
            if ((faded[i] & 0xFFFFFFu) == (behind[i] & 0xFFFFFFu))
                continue;
            ++covered;
            int layers = 0;
            for (int n = 1; n <= 4 && layers == 0; ++n)
            {
                const double left = std::pow(1.0 - kSeeThroughAlpha, n);
                bool match = true;
                for (const int shift : {16, 8, 0})
                {
                    const double expected = Channel(kWallPicture, shift) * (1.0 - left) + Channel(behind[i], shift) * left;
                    match = match && std::abs(Channel(faded[i], shift) - expected) <= kTolerance * n;
                }
                if (match)
                    layers = n;
            }
            single += layers == 1 ? 1 : 0;
            wrong += layers == 0 ? 1 : 0;
        }
    EXPECT_GT(covered, 5000) << "the walls are drawn over a large part of the shack";
    EXPECT_GT(single, 1000) << "a wall alone over the ground shows its picture at 40 %";
    EXPECT_LE(wrong, covered / 50) << wrong << " of " << covered << " pixels are not the wall's picture see-through";

    // The mouse leaves; the walls come back at once, the roof at the first update more than 5 s
    // after the last hiding (a step of the mouse), and then the shack is as it was.
    (void)MouseAt(away, 5200);
    (void)MouseAt(further, 100);
    const std::vector<uint32_t> after = MouseAt(away, 1000);
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/see-through-restored.png"));
    int changed = 0;
    int white = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
        {
            const size_t i = static_cast<size_t>(y * 800 + x);
            changed += (after[i] & 0xFFFFFFu) != (before[i] & 0xFFFFFFu) ? 1 : 0;
            white += (after[i] & 0xFFFFFFu) == 0xFFFFFFu ? 1 : 0;
        }
    EXPECT_EQ(changed, 0) << "pixels of the shack differ from before the see-through; white ones: " << white;
}

} // namespace
