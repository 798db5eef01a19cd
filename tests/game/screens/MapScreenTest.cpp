// The world map over the data set's layout, language and locations (bin/data): the world buttons
// with their locks, counts and hints, the selection, what OK and Cancel send, a current area in no
// world, clicks on the worlds' shapes, and a picture of the map.
#include "game/screens/MapScreen.h"

#include "engine/core/MemoryFile.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteNode.h"
#include "engine/presentation/scene/TextureRef.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/TextBuilder.h"
#include "game/client/ClientScreens.h"
#include "game/client/MessageIds.h"
#include "game/model/world/LocationArea.h"
#include "game/screens/GameClientScreens.h"
#include "game/model/world/LocationWorld.h"
#include "tests/engine/presentation/WindowClick.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using testsupport::LobbyFixture;
using testsupport::OwnRecord;

class MapFixture : public LobbyFixture
{
protected:
    /// The own player in `area` at `level`, and the world map laid over whatever stands.
    [[nodiscard]] static IntrusivePtr<MapScreen> Open(uint16_t area, uint16_t level)
    {
        OwnRecord record;
        record.area = area;
        record.level = level;
        SetOwnRecord(record);
        IntrusivePtr<MapScreen> map = MakeIntrusive<MapScreen>();
        ScreenManager::Instance().AddScreen(map, 0);
        return map;
    }

    [[nodiscard]] static IntrusivePtr<GUIComponent> WorldButton(const MapScreen& map, int id)
    {
        for (const IntrusivePtr<GUIComponent>& button : map.GetWorldButtons())
            if (button->GetUserData() == id)
                return button;
        ADD_FAILURE() << "no button for world " << id;
        return nullptr;
    }

    /// The areas the recorded enter-location requests name, in order; other requests fail.
    [[nodiscard]] std::vector<uint16_t> EnteredAreas() const
    {
        std::vector<uint16_t> areas;
        for (const IntrusivePtr<Command>& command : m_sent)
        {
            EXPECT_EQ(command->GetId(), MessageId::kEnterLocation);
            const IntrusivePtr<MemoryFile>& body = command->GetBody();
            (void)body->Seek(0, BaseFile::Begin);
            uint16_t area = 0;
            *body >> area;
            areas.push_back(area);
        }
        return areas;
    }

    [[nodiscard]] static bool MapStands() { return ScreenManager::Instance().FindScreen(MapScreen::kName) != nullptr; }

    /// Frames until the map has gone (at most a second).
    static void FramesUntilClosed()
    {
        for (int frame = 0; frame < 100 && MapStands(); ++frame)
            Frame();
    }
};

struct WorldLockCase
{
    uint16_t level;
    bool secondWorldOpen;
    const char* secondWorldHint;
};

// The data set's second world needs level 6 (its lowest area): one level below it is locked, at
// exactly that level it is open.
TEST_F(MapFixture, AWorldOpensAtExactlyItsMinimumLevel)
{
    const WorldLockCase cases[] = {
        {5, false, "The Ridge\nNeeds level 6"},
        {6, true, "The Ridge"},
        {1, false, "The Ridge\nNeeds level 6"},
    };
    for (const WorldLockCase& c : cases)
    {
        const IntrusivePtr<MapScreen> map = Open(1, c.level);
        ASSERT_TRUE(map->IsReady());
        ASSERT_EQ(map->GetWorldButtons().size(), 2u);
        const IntrusivePtr<GUIComponent> first = WorldButton(*map, 1);
        const IntrusivePtr<GUIComponent> second = WorldButton(*map, 2);
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(first->IsEnabled()) << c.level;
        EXPECT_EQ(first->GetHint(), "The Lowlands") << c.level;
        EXPECT_EQ(second->IsEnabled(), c.secondWorldOpen) << c.level;
        EXPECT_EQ(second->GetHint(), c.secondWorldHint) << c.level;
        EXPECT_EQ(map->GetCurrentWorld(), 1) << c.level;
        EXPECT_EQ(map->GetSelectedWorld(), 1) << c.level;
        EXPECT_EQ(map->GetTargetArea(), 1) << c.level;
        ScreenManager::DestroyInstance();
    }
}

/// What a node draws, comparable between two nodes: each sprite at or below it with its texture, its
/// cut, its colour and its place relative to the node, sorted.
using Drawn = std::vector<std::tuple<std::string, float, float, float, float, uint32_t>>;

void CollectDrawn(SceneNode& node, float x, float y, Drawn& drawn)
{
    if (SpriteNode* sprite = node.AsSpriteNode())
    {
        const SpriteInfo& info = sprite->GetSpriteInfo();
        drawn.emplace_back(sprite->GetTextureName(), info.textureOffsetX, info.textureOffsetY, x, y, info.colors[0]);
    }
    if (const IntrusivePtr<NodeChildren> children = node.GetChildren())
        for (SceneNode* child : children->GetSceneNodes())
            CollectDrawn(*child, x + child->GetPosition().x, y + child->GetPosition().y, drawn);
}

Drawn DrawnBy(SceneNode& node)
{
    Drawn drawn;
    CollectDrawn(node, 0.0f, 0.0f, drawn);
    std::sort(drawn.begin(), drawn.end());
    return drawn;
}

// Each world shows "Players: N" under its button, N the players of its areas, centred below it; each
// world the player's level does not reach carries a lock picture just above its button's middle.
TEST_F(MapFixture, EachWorldShowsItsPlayerCountAndALockedWorldItsLock)
{
    LocationManager::Instance().FindArea(1)->SetPlayerCount(12);
    LocationManager::Instance().FindArea(2)->SetPlayerCount(7);
    LocationManager::Instance().FindArea(3)->SetPlayerCount(5);
    struct Case
    {
        uint16_t level;
        bool secondLocked;
    };
    for (const Case& c : {Case{1, true}, Case{6, false}})
    {
        SCOPED_TRACE(c.level);
        const IntrusivePtr<MapScreen> map = Open(1, c.level);
        ASSERT_TRUE(map->IsReady());
        SceneNode& root = *map->FindComponent("worldroot")->GetSceneNode();
        const IntrusivePtr<Node> lockPicture = NodeManager::Instance().CreateNode("/gui/component/lock.xml");
        ASSERT_TRUE(lockPicture);
        const Drawn lock = DrawnBy(*lockPicture);
        ASSERT_FALSE(lock.empty());

        std::vector<std::pair<float, float>> locks;
        std::vector<std::tuple<float, float, Drawn>> others;
        for (SceneNode* child : root.GetChildren()->GetSceneNodes())
        {
            const Drawn drawn = DrawnBy(*child);
            if (drawn == lock)
                locks.emplace_back(child->GetPosition().x, child->GetPosition().y);
            else
                others.emplace_back(child->GetPosition().x, child->GetPosition().y, drawn);
        }

        const struct
        {
            int world;
            const char* count;
            bool locked;
        } worlds[] = {{1, "Players: 19", false}, {2, "Players: 5", c.secondLocked}};
        std::vector<std::pair<float, float>> expectedLocks;
        for (const auto& world : worlds)
        {
            SCOPED_TRACE(world.world);
            const Vector3 at = WorldButton(*map, world.world)->GetPosition();
            if (world.locked)
                expectedLocks.emplace_back(at.x, at.y - 5.0f);
            IntrusivePtr<Node> reference = MakeIntrusive<Node>();
            ASSERT_TRUE(BuildTextNode(world.count, reference, 1, 0xFFFFFFFFu, 0, 0));
            const float width = LanguageManager::Instance().GetFont(1)->GetTextWidth(world.count);
            const Drawn label = DrawnBy(*reference);
            const auto found = std::find_if(others.begin(), others.end(), [&](const auto& other) {
                return std::get<2>(other) == label;
            });
            ASSERT_NE(found, others.end()) << world.count;
            EXPECT_FLOAT_EQ(std::get<0>(*found), at.x - width / 2.0f);
            EXPECT_FLOAT_EQ(std::get<1>(*found), at.y + 20.0f);
        }
        EXPECT_EQ(locks, expectedLocks);
        ScreenManager::DestroyInstance();
    }
}

TEST_F(MapFixture, OkEntersTheSelectedWorldsFirstAreaAndCancelSendsNothing)
{
    // From area 2 (the second area of the first world): Cancel after choosing the other world sends
    // nothing; OK sends that world's first area, not the one the player stood in.
    for (const bool ok : {false, true})
    {
        m_sent.clear();
        const IntrusivePtr<MapScreen> map = Open(2, 6);
        WorldButton(*map, 2)->Click(true);
        EXPECT_EQ(map->GetSelectedWorld(), 2);
        EXPECT_EQ(map->GetTargetArea(), 3);
        map->FindComponent(ok ? "okbutton" : "cancelbutton")->Click(true);
        FramesUntilClosed();
        EXPECT_FALSE(MapStands()) << ok;
        EXPECT_EQ(EnteredAreas(), ok ? std::vector<uint16_t>{3} : std::vector<uint16_t>{}) << ok;
    }

    // Back on the own world the target is the current area again: OK sends nothing.
    m_sent.clear();
    const IntrusivePtr<MapScreen> map = Open(2, 6);
    WorldButton(*map, 2)->Click(true);
    WorldButton(*map, 1)->Click(true);
    EXPECT_EQ(map->GetTargetArea(), 2);
    map->FindComponent("okbutton")->Click(true);
    FramesUntilClosed();
    EXPECT_FALSE(MapStands());
    EXPECT_TRUE(m_sent.empty());
}

TEST_F(MapFixture, ACurrentAreaInNoWorldSelectsNothingUntilAWorldIsChosen)
{
    const IntrusivePtr<MapScreen> map = Open(999, 6);
    EXPECT_EQ(map->GetCurrentWorld(), 0);
    EXPECT_EQ(map->GetSelectedWorld(), 0);
    EXPECT_EQ(map->GetTargetArea(), 999);
    EXPECT_FALSE(map->FindComponent("worldselector")->IsVisible());

    // A world the locations lack changes nothing either.
    map->SelectWorld(7);
    EXPECT_EQ(map->GetSelectedWorld(), 0);
    EXPECT_EQ(map->GetTargetArea(), 999);

    WorldButton(*map, 1)->Click(true);
    EXPECT_EQ(map->GetSelectedWorld(), 1);
    EXPECT_EQ(map->GetTargetArea(), 1) << "the chosen world's first area, not the unknown one";
    EXPECT_TRUE(map->FindComponent("worldselector")->IsVisible());
    map->FindComponent("okbutton")->Click(true);
    EXPECT_EQ(EnteredAreas(), std::vector<uint16_t>{1});
}

TEST_F(MapFixture, AWorldWithoutAreasCannotBeChosen)
{
    ASSERT_TRUE(testsupport::WriteTextFile(
        testsupport::TestFolder() + "/locations.xml",
        "<?xml version=\"1.0\"?>\n<locations><world><id>1</id><area><id>10</id><requiredlevel>1</requiredlevel>"
        "<setting><chance>1</chance><settingid>1</settingid></setting></area></world>"
        "<world><id>2</id></world></locations>\n"));
    LocationManager::Instance().Load(testsupport::TestFolder() + "/locations.xml");
    // Even a player above any level a world could ask for.
    const IntrusivePtr<MapScreen> map = Open(10, 200);
    EXPECT_FALSE(WorldButton(*map, 2)->IsEnabled());
    map->SelectWorld(2);
    EXPECT_EQ(map->GetSelectedWorld(), 1);
    EXPECT_EQ(map->GetTargetArea(), 10);
    map->FindComponent("okbutton")->Click(true);
    EXPECT_TRUE(m_sent.empty());
}

TEST_F(MapFixture, TheLobbysWorldButtonOpensTheMapThroughTheInstalledScreens)
{
    ClientScreens::Install(std::make_unique<GameClientScreens>());
    OwnRecord record;
    record.level = 6;
    SetOwnRecord(record);
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    lobby->FindComponent("locationbutton")->Click(true);
    ASSERT_TRUE(lobby->FindComponent("changeworldbtn")->IsEnabled());
    lobby->FindComponent("changeworldbtn")->Click(true);
    const IntrusivePtr<Screen> top = ScreenManager::Instance().GetTopScreen();
    EXPECT_NE(dynamic_cast<MapScreen*>(top.Get()), nullptr);
    ClientScreens::Install(nullptr);
}

/// A picture's pixels as a node draws them: its texture locked for reading, its cut and the
/// rectangle it covers on the screen.
class DrawnPicture
{
public:
    explicit DrawnPicture(const Node& node)
        : m_hge(Application::Instance().GetHge()),
          m_texture(node.GetTextureRef() ? node.GetTextureRef()->GetHandle() : 0),
          m_cut(node.GetSpriteInfo()),
          m_drawn(testsupport::DrawnRectOf(node))
    {
        m_pixels = m_texture ? m_hge->Texture_Lock(m_texture, true) : nullptr;
        m_pitch = m_hge->Texture_GetWidth(m_texture);
    }
    ~DrawnPicture()
    {
        if (m_pixels)
            m_hge->Texture_Unlock(m_texture);
    }
    DrawnPicture(const DrawnPicture&) = delete;
    DrawnPicture& operator=(const DrawnPicture&) = delete;

    [[nodiscard]] bool IsReadable() const { return m_pixels != nullptr; }
    [[nodiscard]] int Width() const { return static_cast<int>(m_cut.width); }
    [[nodiscard]] int Height() const { return static_cast<int>(m_cut.height); }
    /// The pixel (x, y) of the cut; 0 outside it.
    [[nodiscard]] uint32_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= Width() || y >= Height())
            return 0;
        const int row = static_cast<int>(m_cut.textureOffsetY) + y;
        return m_pixels[row * m_pitch + static_cast<int>(m_cut.textureOffsetX) + x];
    }
    /// Where the middle of pixel (x, y) of the cut is drawn.
    [[nodiscard]] std::pair<float, float> ScreenPoint(int x, int y) const
    {
        return {m_drawn.left + (static_cast<float>(x) + 0.5f) * (m_drawn.right - m_drawn.left) / m_cut.width,
                m_drawn.top + (static_cast<float>(y) + 0.5f) * (m_drawn.bottom - m_drawn.top) / m_cut.height};
    }
    /// The pixel of the cut drawn at the screen point.
    [[nodiscard]] uint32_t PixelAt(float x, float y) const
    {
        return At(static_cast<int>(std::floor((x - m_drawn.left) * m_cut.width / (m_drawn.right - m_drawn.left))),
                  static_cast<int>(std::floor((y - m_drawn.top) * m_cut.height / (m_drawn.bottom - m_drawn.top))));
    }

private:
    HGE* m_hge;
    HTEXTURE m_texture;
    SpriteInfo m_cut;
    testsupport::DrawnRect m_drawn;
    const uint32_t* m_pixels = nullptr;
    int m_pitch = 0;
};

// Each world of the data set is drawn as its shape, its cell of the zone picture, lying on its land
// of the map picture. A click on the shape away from the world's count (at its outermost points in
// eight directions, found from the zone picture's pixels) selects that world and not its neighbour.
TEST_F(MapFixture, AClickInsideAWorldsShapeAwayFromItsCountSelectsThatWorld)
{
    const std::vector<IntrusivePtr<LocationWorld>>& worlds = LocationManager::Instance().GetWorlds();
    ASSERT_EQ(worlds.size(), 2u);
    for (size_t index = 0; index < worlds.size(); ++index)
    {
        // The player stands in the other world, so the clicked one is not selected before.
        const IntrusivePtr<LocationWorld>& other = worlds[(index + 1) % worlds.size()];
        const uint16_t id = static_cast<uint16_t>(worlds[index]->GetId());
        SCOPED_TRACE(id);
        const IntrusivePtr<MapScreen> map = Open(static_cast<uint16_t>(other->GetAreas().front()->GetId()), 99);
        Frame();
        const IntrusivePtr<GUIComponent> button = WorldButton(*map, id);
        ASSERT_TRUE(button);
        const Vector3 at = button->GetWorldPosition();

        // The shape's pixels whose neighbours all belong to it too, farther than 60 units from the
        // button, under which the count stands; the outermost in each direction.
        std::vector<std::pair<float, float>> points;
        {
            const DrawnPicture zone(*button->GetSceneNode());
            ASSERT_TRUE(zone.IsReadable());
            const auto inShape = [&](int x, int y) { return (zone.At(x, y) >> 24) != 0; };
            const int directions[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
            std::vector<std::pair<float, float>> best(8);
            std::vector<float> bestScore(8, -1e9f);
            for (int y = 0; y < zone.Height(); ++y)
                for (int x = 0; x < zone.Width(); ++x)
                {
                    bool inner = true;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            inner = inner && inShape(x + dx, y + dy);
                    const auto [px, py] = zone.ScreenPoint(x, y);
                    if (!inner || std::hypot(px - at.x, py - at.y) <= 60.0f)
                        continue;
                    for (int d = 0; d < 8; ++d)
                    {
                        const float score =
                            px * static_cast<float>(directions[d][0]) + py * static_cast<float>(directions[d][1]);
                        if (score > bestScore[d])
                        {
                            bestScore[d] = score;
                            best[d] = {px, py};
                        }
                    }
                }
            for (int d = 0; d < 8; ++d)
                if (bestScore[d] > -1e9f)
                    points.push_back(best[d]);
        }
        ASSERT_EQ(points.size(), 8u) << "the shape reaches away from its count";

        {
            // Land is drawn there in the map picture: not the sea's blue.
            const DrawnPicture land(*map->FindComponent("worldroot")->GetSceneNode());
            ASSERT_TRUE(land.IsReadable());
            for (const auto& [x, y] : points)
            {
                const uint32_t ground = land.PixelAt(x, y);
                EXPECT_GE(ground >> 16 & 0xFFu, ground & 0xFFu) << "sea at " << x << "," << y;
            }
        }
        for (const auto& [x, y] : points)
        {
            map->SelectWorld(static_cast<uint16_t>(other->GetId()));
            testsupport::ClickThroughWindow(static_cast<int>(x), static_cast<int>(y), Frame);
            EXPECT_EQ(map->GetSelectedWorld(), id) << "at " << x << "," << y;
        }
        ScreenManager::DestroyInstance();
    }
}

// The map over the lobby, the second world locked: "screenshots/worldmap.png" for a person to look at.
TEST_F(MapFixture, TheMapIsDrawnOverTheLobbyAndSavedAsAPicture)
{
    LocationManager::Instance().FindArea(1)->SetPlayerCount(12);
    LocationManager::Instance().FindArea(3)->SetPlayerCount(5);
    (void)OpenLobby();
    (void)Open(1, 4);
    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_FALSE(pixels.empty());
    const auto pixel = [&](int x, int y) { return pixels[static_cast<size_t>(y * 800 + x)] & 0xFFFFFFu; };
    // The sea of the map picture between the two lands is blue.
    const uint32_t sea = pixel(430, 300);
    EXPECT_GT(sea & 0xFF, (sea >> 16) & 0xFF);
    // The yellow marker above the first world's button, the selected one.
    const uint32_t marker = pixel(270, 214);
    EXPECT_GT(marker >> 16 & 0xFF, 0xE0u);
    EXPECT_LT(marker & 0xFF, 0x80u);
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/worldmap.png"));
}

} // namespace
