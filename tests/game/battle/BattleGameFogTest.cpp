#include "game/battle/BattleGame.h"

#include "engine/core/Matrix.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/resources/HgeRef.h"
#include "engine/presentation/scene/DynamicTexture.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/TextureRef.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/GameScreen.h"
#include "game/battle/Minimap.h"
#include "game/battle/Trap.h"
#include "game/battle/TrapManager.h"
#include "game/client/GameClient.h"
#include "game/client/LauncherStarter.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapObject.h"
#include "game/model/map/PathFinder.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/engine/core/ServerSession.h"
#include "tests/game/battle/BattleFixture.h"
#include "tests/game/model/map/MapFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::TestFolder;

constexpr uint64_t kOwnPlayer = 500;
constexpr uint64_t kOtherPlayer = 600;
constexpr uint16_t kRifle = 1101;
constexpr uint16_t kTripwire = 1401;
/// A render layer above the battle map's.
constexpr int kPanelLayer = 95;

/// The pixels of a dynamic texture as the graphics library holds them, read by (x, y).
class Pixels
{
public:
    explicit Pixels(const IntrusivePtr<Node>& node)
    {
        const IntrusivePtr<DynamicTexture> texture =
            node && node->GetTextureRef() ? node->GetTextureRef()->GetDynamicTexture() : nullptr;
        if (!texture)
        {
            ADD_FAILURE() << "the node shows no dynamic texture";
            return;
        }
        m_width = texture->GetWidth();
        m_height = texture->GetHeight();
        m_pitch = texture->GetTextureWidth();
        HgeRef hge;
        const uint32_t* data = hge->Texture_Lock(texture->GetTexture(), true);
        m_pixels.assign(data, data + static_cast<size_t>(m_pitch * texture->GetTextureHeight()));
        hge->Texture_Unlock(texture->GetTexture());
    }

    [[nodiscard]] uint32_t At(int x, int y) const { return m_pixels[static_cast<size_t>(y * m_pitch + x)]; }
    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }

private:
    int m_width = 0;
    int m_height = 0;
    int m_pitch = 0;
    std::vector<uint32_t> m_pixels;
};

/// A one-cell plain object raising the obstacle grid by `value`.
IntrusivePtr<MapObject> Block(int value)
{
    IntrusivePtr<MapObject> object = MakeIntrusive<MapObject>();
    object->SetName("block");
    object->SetType(MapObject::kTypePlain);
    IntrusivePtr<MapElement> element = MakeIntrusive<MapElement>();
    MapElementState state;
    state.obstacleType = value;
    element->AddState(state);
    EXPECT_TRUE(object->AddElement(element));
    return object;
}

/// The own player "Me" (500) with squad units 501..503 (containers of their own), battle clock and
/// screens of the data set. Units are placed by the test; the map view matches the map's size.
class BattleGameFogTest : public testsupport::BattleFixture
{
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        OwnPlayerData& own = OwnPlayerData::Instance();
        own.SetOwnPlayer(kOwnPlayer, "Me");
        for (int slot = 0; slot < 3; ++slot)
        {
            const uint64_t id = kOwnPlayer + 1 + static_cast<uint64_t>(slot);
            own.SetSquadUnit(slot, MakeIntrusive<Unit>(id, kOwnPlayer), MakeIntrusive<GameContainer>(id, int16_t{5}));
        }
        BattleLink::Instance().SetActive(true);
        BattleGame::Instance().SetOwnSide(1);
    }

    void TearDown() override
    {
        BattleGame::DestroyInstance();
        GameClient::DestroyInstance();
        LauncherStarter::DestroyInstance();
        ScreenManager::DestroyInstance();
        InputManager::DestroyInstance();
        BattleFixture::TearDown();
    }

    /// A map of `width` x `height` held by a minimap and given to the battle; the map view sized to it.
    IntrusivePtr<Map> UseMap(int16_t width, int16_t height, const std::function<void(Map&)>& build = {})
    {
        IntrusivePtr<Map> map = MakeIntrusive<Map>(width, height);
        if (build)
            build(*map);
        MapView::Instance().SetMap(width, height, nullptr);
        BattleGame::Instance().SetMinimap(MakeIntrusive<Minimap>(map));
        return map;
    }

    /// A unit on the map: owner 500 units are squad units (relation own); team 1 is the own side.
    IntrusivePtr<BattleUnit> AddUnit(uint64_t id, uint64_t owner, uint8_t team, CellPoint cell, int16_t hitPoints = 50)
    {
        IntrusivePtr<BattleUnit> unit = MakeUnit(id, owner, hitPoints);
        unit->SetTeam(team);
        unit->SetRelation(owner == kOwnPlayer ? BattleUnit::RelationOwn : BattleUnit::RelationEnemy);
        if (owner == kOwnPlayer)
            unit->SetContainer(OwnPlayerData::Instance().GetSquadContainer(static_cast<int>(id - kOwnPlayer - 1)));
        unit->SetCell(cell);
        m_units.push_back(unit);
        BattleGame::Instance().SetUnitList(MakeIntrusive<BattleUnitList>(m_units));
        return unit;
    }

    /// The battle screen, so that exchange buttons have a component tree to join.
    void UseScreen()
    {
        m_screen = MakeIntrusive<GameScreen>();
        BattleGame::Instance().SetGameScreen(m_screen);
    }

    /// The exchange buttons shown now, as (squad slot, the mate's view root) pairs.
    static std::vector<std::pair<int, Node*>> Buttons()
    {
        std::vector<std::pair<int, Node*>> shown;
        for (const IntrusivePtr<GUIComponent>& button : BattleGame::Instance().GetExchangeButtons())
            if (button)
            {
                const IntrusivePtr<Node>& node = button->GetSceneNode();
                shown.emplace_back(button->GetUserData(),
                                   node && node->GetParent() ? static_cast<Node*>(node->GetParent()) : nullptr);
            }
        return shown;
    }

    BattleUnitList::Units m_units;
    IntrusivePtr<GameScreen> m_screen;
};

// Two cells seen (sources of radius 0): the minimap fog, the map darkness and the unit markers,
// every pixel against what each is meant to show.
TEST_F(BattleGameFogTest, FogTexturesPixelByPixel)
{
    const std::set<std::pair<int, int>> seen = {{1, 1}, {3, 2}};
    const IntrusivePtr<Map> map = UseMap(4, 3, [&](Map& m) {
        for (const auto& [x, y] : seen)
            m.AddZoneSource(CellPoint(static_cast<int16_t>(x), static_cast<int16_t>(y)), 0.0f, 1);
    });
    AddUnit(501, kOwnPlayer, 1, CellPoint(0, 0));
    AddUnit(701, 700, 1, CellPoint(2, 1));          // an ally: the own team
    AddUnit(601, kOtherPlayer, 2, CellPoint(3, 0)); // an enemy
    AddUnit(602, kOtherPlayer, 2, CellPoint(-1000, -1000)); // not placed yet
    AddUnit(603, kOtherPlayer, 2, CellPoint(1, 2), 0);      // dead
    AddUnit(604, kOtherPlayer, 1, CellPoint(0, 2));         // another player on the own team

    BattleGame& game = BattleGame::Instance();
    EXPECT_FALSE(game.IsCellSeen(CellPoint(1, 1))) << "nothing is seen before the first update";
    game.UpdateFog(false);
    for (int y = -1; y <= 3; ++y)
        for (int x = -1; x <= 4; ++x)
            EXPECT_EQ(game.IsCellSeen(CellPoint(static_cast<int16_t>(x), static_cast<int16_t>(y))),
                      seen.count({x, y}) == 1)
                << x << "," << y;

    const Pixels fog(game.GetMinimapFog());
    ASSERT_EQ(fog.Width(), 6);
    ASSERT_EQ(fog.Height(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const bool frame = x == 0 || y == 0 || x == 5 || y == 4;
            const uint32_t expected = frame ? 0xFFFFFFFFu : seen.count({x - 1, y - 1}) ? 0x00000000u : 0x55000000u;
            EXPECT_EQ(fog.At(x, y), expected) << "fog " << x << "," << y;
        }

    // Black outside; eight bands from (10, 10) inwards, each one pixel narrower on every side and
    // 0x15 lighter; the last is the map itself at 0x55; seen cells clear.
    const Pixels dark(MapView::Instance().GetOverlay());
    ASSERT_EQ(dark.Width(), 4 + 34);
    ASSERT_EQ(dark.Height(), 3 + 34);
    const uint32_t bands[8] = {0xE8, 0xD3, 0xBE, 0xA9, 0x94, 0x7F, 0x6A, 0x55};
    for (int y = 0; y < dark.Height(); ++y)
        for (int x = 0; x < dark.Width(); ++x)
        {
            uint32_t expected = 0xFF000000u;
            for (int k = 0; k < 8; ++k)
                if (x >= 10 + k && y >= 10 + k && x < 4 + 24 - k && y < 3 + 24 - k)
                    expected = bands[k] << 24;
            if (seen.count({x - 17, y - 17}))
                expected = 0;
            EXPECT_EQ(dark.At(x, y), expected) << "darkness " << x << "," << y;
        }
    EXPECT_EQ(dark.At(9, 9), 0xFF000000u);
    EXPECT_EQ(dark.At(10, 20), 0xE8000000u);
    EXPECT_EQ(dark.At(17, 17), 0x55000000u) << "cell (0, 0), unseen";
    EXPECT_EQ(dark.At(16, 17), 0x6A000000u);
    EXPECT_EQ(dark.At(19, 19), 0x55000000u) << "cell (2, 2), unseen";
    EXPECT_EQ(dark.At(20, 19), 0x00000000u) << "cell (3, 2), seen, is the last map pixel";
    EXPECT_EQ(dark.At(21, 19), 0x6A000000u);

    const Pixels markers(game.GetMinimapUnits());
    ASSERT_EQ(markers.Width(), 4);
    ASSERT_EQ(markers.Height(), 3);
    const std::vector<std::vector<uint32_t>> expectedMarkers = {
        {0xFF00FF00u, 0, 0, 0xFFFF0000u},
        {0, 0, 0xFF00FF00u, 0},
        {0xFF00FF00u, 0, 0, 0},
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(markers.At(x, y), expectedMarkers[static_cast<size_t>(y)][static_cast<size_t>(x)])
                << "marker " << x << "," << y;

    // The darkness is stretched over the diamonds of the margin's corner cells: their left, top,
    // right and bottom vertices (a 4 x 3 map, cells 60 x 30 counted from its centre).
    const SpriteInfo& info = MapView::Instance().GetOverlay()->GetSpriteInfo();
    const Vector2 corners[4] = {{-1125.0f, 7.5f}, {15.0f, -562.5f}, {1125.0f, -7.5f}, {-15.0f, 562.5f}};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(info.IsOffsetInUse(i));
        EXPECT_FLOAT_EQ(info.offsets[i].x, corners[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(info.offsets[i].y, corners[i].y) << "corner " << i;
    }
    EXPECT_FLOAT_EQ(info.width, 38.0f);
    EXPECT_FLOAT_EQ(info.height, 37.0f);
}

// Long and narrow maps (one side shorter than the bands, the other far longer) and a square one:
// the darkness and the minimap fog, every pixel against the bands laid one inside the other.
TEST_F(BattleGameFogTest, FogTexturesOfLongAndNarrowMaps)
{
    struct Case
    {
        int16_t width;
        int16_t height;
        CellPoint seen;
    };
    const Case cases[] = {{1, 40, CellPoint(0, 20)}, {40, 1, CellPoint(39, 0)}, {2, 3, CellPoint(1, 0)},
                          {25, 25, CellPoint(12, 24)}};
    const uint32_t bands[8] = {0xE8, 0xD3, 0xBE, 0xA9, 0x94, 0x7F, 0x6A, 0x55};
    for (const Case& c : cases)
    {
        const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height);
        UseMap(c.width, c.height, [&](Map& m) { m.AddZoneSource(c.seen, 0.0f, 1); });
        BattleGame::Instance().UpdateFog(false);

        const Pixels dark(MapView::Instance().GetOverlay());
        const int width = c.width + 34;
        const int height = c.height + 34;
        ASSERT_EQ(dark.Width(), width) << name;
        ASSERT_EQ(dark.Height(), height) << name;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint32_t expected = 0xFF000000u;
                for (int k = 0; k < 8; ++k)
                    if (x >= 10 + k && y >= 10 + k && x < width - 10 - k && y < height - 10 - k)
                        expected = bands[k] << 24;
                if (x - 17 == c.seen.x && y - 17 == c.seen.y)
                    expected = 0;
                ASSERT_EQ(dark.At(x, y), expected) << name << ": darkness " << x << "," << y;
            }

        const Pixels fog(BattleGame::Instance().GetMinimapFog());
        ASSERT_EQ(fog.Width(), c.width + 2) << name;
        for (int y = 0; y < c.height + 2; ++y)
            for (int x = 0; x < c.width + 2; ++x)
            {
                const bool frame = x == 0 || y == 0 || x == c.width + 1 || y == c.height + 1;
                const bool seen = x - 1 == c.seen.x && y - 1 == c.seen.y;
                ASSERT_EQ(fog.At(x, y), frame ? 0xFFFFFFFFu : seen ? 0u : 0x55000000u) << name << ": fog " << x << "," << y;
            }
    }
}

// An optic's mark shows its cells until the next turn empties the marks; the units' own sight stays.
TEST_F(BattleGameFogTest, OpticMarksLastUntilTheTurnChange)
{
    UseMap(12, 12, [](Map& map) { map.AddZoneSource(CellPoint(1, 1), 0.0f, 1); });
    BattleGame& game = BattleGame::Instance();
    game.AddZoneMark(VisibilityArea{CellPoint(1, 1), 8, 8, 1});

    game.UpdateFog(false);
    EXPECT_TRUE(game.IsCellSeen(CellPoint(8, 8)));
    EXPECT_TRUE(game.IsCellSeen(CellPoint(1, 1)));
    EXPECT_EQ(Pixels(game.GetMinimapFog()).At(9, 9), 0x00000000u);
    EXPECT_EQ(Pixels(MapView::Instance().GetOverlay()).At(25, 25), 0x00000000u);

    game.UpdateFog(false);
    EXPECT_TRUE(game.IsCellSeen(CellPoint(8, 8))) << "an item use or map update keeps the marks";
    EXPECT_EQ(game.GetZoneMarks().size(), 1u);

    game.UpdateFog(true);
    EXPECT_TRUE(game.GetZoneMarks().empty());
    EXPECT_FALSE(game.IsCellSeen(CellPoint(8, 8)));
    EXPECT_TRUE(game.IsCellSeen(CellPoint(1, 1)));
    EXPECT_EQ(Pixels(game.GetMinimapFog()).At(9, 9), 0x55000000u);
    EXPECT_EQ(Pixels(MapView::Instance().GetOverlay()).At(25, 25), 0x55000000u);
}

// The next battle's map is unseen until its first fog update, whatever the last battle saw.
TEST_F(BattleGameFogTest, ANewMapStartsUnseen)
{
    UseMap(8, 8, [](Map& map) { map.AddZoneSource(CellPoint(2, 2), 2.0f, 1); });
    BattleGame& game = BattleGame::Instance();
    game.UpdateFog(true);
    ASSERT_TRUE(game.IsCellSeen(CellPoint(2, 2)));
    const IntrusivePtr<Minimap> kept = game.GetMinimap();
    game.SetMinimap(kept);
    EXPECT_TRUE(game.IsCellSeen(CellPoint(2, 2))) << "the same minimap keeps the fog";

    UseMap(8, 8);
    EXPECT_FALSE(game.IsCellSeen(CellPoint(2, 2)));
    EXPECT_FALSE(game.GetZoneGrid());
    EXPECT_FALSE(game.GetMinimapFog());
    EXPECT_FALSE(game.GetMinimapUnits());
    const IntrusivePtr<Node> view = game.BuildMinimapView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetChildren()->size(), 1u) << "the camera frame alone";
}

// A battle without a map (an unknown setting) or with an empty one: nothing reaching the map acts.
TEST_F(BattleGameFogTest, WithoutAMapNothingIsBuilt)
{
    BattleGame& game = BattleGame::Instance();
    AddUnit(501, kOwnPlayer, 1, CellPoint(3, 3));
    game.SetSelectedUnitId(501);
    BattleLink::Instance().SetCurrentTurnPlayer(kOwnPlayer);
    for (const bool emptyMap : {false, true})
    {
        SCOPED_TRACE(emptyMap ? "a 0 x 0 map" : "no map");
        if (emptyMap)
            game.SetMinimap(MakeIntrusive<Minimap>(MakeIntrusive<Map>(0, 0)));
        game.AddZoneMark(VisibilityArea{CellPoint(1, 1), 2, 2, 1});
        game.UpdateFog(true);
        EXPECT_TRUE(game.GetZoneMarks().empty());
        EXPECT_FALSE(game.GetZoneGrid());
        EXPECT_FALSE(game.GetMinimapFog());
        EXPECT_FALSE(game.GetMinimapUnits());
        EXPECT_FALSE(game.IsCellSeen(CellPoint(0, 0)));
        EXPECT_FALSE(game.BuildMinimapView());
        game.RebuildPathFinder();
        EXPECT_FALSE(game.GetPathFinder()) << "no obstacle grid without a map";
    }

    // A map long on one side only has no cell to see or mark: the fog is its frame alone.
    game.SetMinimap(MakeIntrusive<Minimap>(MakeIntrusive<Map>(0, 5)));
    game.UpdateFog(true);
    const Pixels fog(game.GetMinimapFog());
    ASSERT_EQ(fog.Width(), 2);
    ASSERT_EQ(fog.Height(), 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(fog.At(x, y), 0xFFFFFFFFu) << x << "," << y;
    EXPECT_FALSE(game.GetMinimapUnits());
    EXPECT_FALSE(game.IsCellSeen(CellPoint(0, 0)));
    EXPECT_TRUE(game.BuildMinimapView());
}

// The path finder blocks obstacles, every living unit and the traps of other sides that can go off.
TEST_F(BattleGameFogTest, PathFinderBlocksObstaclesUnitsAndEnemyTraps)
{
    UseMap(6, 6);
    BattleGame& game = BattleGame::Instance();
    AddUnit(501, kOwnPlayer, 1, CellPoint(0, 0));
    AddUnit(601, kOtherPlayer, 2, CellPoint(2, 2));
    AddUnit(602, kOtherPlayer, 2, CellPoint(3, 3), 0); // dead: its cell is free
    IntrusivePtr<TrapManager> traps = MakeIntrusive<TrapManager>();
    traps->Add(kTripwire, 1, CellPoint(4, 4), 2, kOtherPlayer, 0);
    traps->Add(kTripwire, 2, CellPoint(5, 5), 1, kOwnPlayer, 0);
    traps->Add(kTripwire, 3, CellPoint(-1, -1000), 2, kOtherPlayer, 0); // not seen: off the grid
    game.SetTrapManager(traps);
    IntrusivePtr<Matrix> obstacles = MakeIntrusive<Matrix>(6, 6);
    obstacles->Fill(0);
    obstacles->At(1, 0) = 3;
    obstacles->At(0, 2) = -1;
    game.SetPathObstacles(obstacles);
    game.SetSelectedUnitId(501);

    struct Gate
    {
        const char* what;
        uint64_t turnPlayer;
        uint64_t selected;
    };
    for (const Gate& gate : {Gate{"the other player's turn", kOtherPlayer, 501}, Gate{"no selection", kOwnPlayer, 0},
                             Gate{"a unit not on the list", kOwnPlayer, 999}})
    {
        SCOPED_TRACE(gate.what);
        BattleLink::Instance().SetCurrentTurnPlayer(gate.turnPlayer);
        game.SetSelectedUnitId(gate.selected);
        game.RebuildPathFinder();
        EXPECT_FALSE(game.GetPathFinder());
    }

    BattleLink::Instance().SetCurrentTurnPlayer(kOwnPlayer);
    game.SetSelectedUnitId(501);
    game.RebuildPathFinder();
    const IntrusivePtr<PathFinder> finder = game.GetPathFinder();
    ASSERT_TRUE(finder);
    EXPECT_EQ(finder->GetStart(), CellPoint(0, 0));
    const std::set<std::pair<int, int>> blocked = {{1, 0}, {0, 2}, {0, 0}, {2, 2}, {4, 4}};
    for (int16_t y = 0; y < 6; ++y)
        for (int16_t x = 0; x < 6; ++x)
        {
            const CellPoint cell(x, y);
            if (cell == CellPoint(0, 0))
                continue; // the start carries its own value
            EXPECT_EQ(finder->IsBlocked(cell), blocked.count({x, y}) == 1) << x << "," << y;
        }
    EXPECT_EQ(obstacles->At(1, 0), 3) << "the battle's obstacle grid is not changed";
    const std::vector<CellPoint> path = finder->GetPath(CellPoint(5, 5));
    ASSERT_FALSE(path.empty()) << "the own trap's cell can be walked on";
    EXPECT_EQ(path.back(), CellPoint(5, 5));
}

// The action item that the plain mode gives, and the modes that hide the exchange buttons.
TEST_F(BattleGameFogTest, RefreshSelectedUnitSetsModeAndItem)
{
    UseMap(8, 8);
    BattleGame& game = BattleGame::Instance();
    IntrusivePtr<BattleUnit> own = AddUnit(501, kOwnPlayer, 1, CellPoint(2, 2));
    IntrusivePtr<BattleUnit> bare = AddUnit(502, kOwnPlayer, 1, CellPoint(5, 5));
    AddUnit(503, kOwnPlayer, 1, CellPoint(6, 6), 0);
    AddUnit(601, kOtherPlayer, 2, CellPoint(7, 7));
    IntrusivePtr<Stuff> rifle = MakeStuff(77, kRifle);
    own->GetContainer()->AddStuff(rifle, -1);
    own->GetUnit()->SetEquippedId(1, 77);
    struct Case
    {
        const char* what;
        uint64_t selected;
        uint32_t mode;
        uint16_t item;
        uint16_t expected;
    };
    const Case cases[] = {
        {"own unit, weapon in slot 1", 501, 0, 0, kRifle},
        {"own unit, item given", 501, 1, 1500, 1500},
        {"own unit, empty slot: bare hands", 502, 0, 0, BattleUnit::kBareHandsPrototype},
        {"dead own unit", 503, 0, 0, 0},
        {"dead own unit, item given", 503, 3, 9, 9},
        {"an enemy", 601, 0, 0, 0},
        {"an enemy, item given", 601, 3, 1500, 0},
        {"no selection", 0, 0, 42, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        game.SetSelectedUnitId(c.selected);
        game.RefreshSelectedUnit(c.mode, c.item);
        EXPECT_EQ(game.GetActionMode(), c.mode);
        EXPECT_EQ(game.GetActionItem(), c.expected);
    }

    // Without a container the unit has no weapon at all, not even its hands.
    bare->SetContainer(nullptr);
    game.SetSelectedUnitId(502);
    game.RefreshSelectedUnit(0, 0);
    EXPECT_EQ(game.GetActionItem(), 0);
}

// Buttons over squad mates next to the selected unit, only in the own turn with two common points,
// hidden by any aimed mode; a click sends the exchange request, read back by the game server.
TEST_F(BattleGameFogTest, ExchangeButtonsAndTheirRequest)
{
    const std::string messages = TestFolder() + "/messages.jsonl";
    testsupport::ServerSession server;
    ASSERT_TRUE(server.Start({}, {"--messages", messages}));
    ASSERT_TRUE(GameClient::Instance().Connect("127.0.0.1", server.Port()));

    UseMap(10, 10);
    UseScreen();
    BattleGame& game = BattleGame::Instance();
    IntrusivePtr<BattleUnit> selected = AddUnit(501, kOwnPlayer, 1, CellPoint(4, 4));
    IntrusivePtr<BattleUnit> near = AddUnit(503, kOwnPlayer, 1, CellPoint(5, 3));
    AddUnit(502, kOwnPlayer, 1, CellPoint(6, 4));   // two cells away
    AddUnit(601, kOtherPlayer, 1, CellPoint(3, 4)); // next to it, but not own
    game.SetSelectedUnitId(501);
    Node* nearRoot = near->GetView()->GetRoot().Get();

    struct Case
    {
        const char* what;
        std::function<bool()> act;
        bool result;
        std::vector<std::pair<int, Node*>> shown;
    };
    const Case cases[] = {
        {"the other player's turn",
         [&] {
             BattleLink::Instance().SetCurrentTurnPlayer(kOtherPlayer);
             selected->GetCondition().commonPoints = 2;
             return game.UpdateExchangeButtons(false);
         },
         false, {}},
        {"own turn, two common points",
         [&] {
             BattleLink::Instance().SetCurrentTurnPlayer(kOwnPlayer);
             return game.UpdateExchangeButtons(false);
         },
         true, {{2, nearRoot}}},
        {"hidden", [&] { return game.UpdateExchangeButtons(true); }, false, {}},
        {"one common point",
         [&] {
             selected->GetCondition().commonPoints = 1;
             selected->GetCondition().movePoints = 9;
             return game.UpdateExchangeButtons(false);
         },
         false, {}},
        {"an optic's mode hides them",
         [&] {
             selected->GetCondition().commonPoints = 3;
             (void)game.UpdateExchangeButtons(false);
             game.RefreshSelectedUnit(1, 0);
             return true;
         },
         true, {}},
        {"the plain mode shows them again",
         [&] {
             game.RefreshSelectedUnit(0, 0);
             return true;
         },
         true, {{2, nearRoot}}},
        {"the path finder's rebuild shows them",
         [&] {
             (void)game.UpdateExchangeButtons(true);
             game.SetPathObstacles(MakeIntrusive<Matrix>(10, 10));
             game.RebuildPathFinder();
             return true;
         },
         true, {{2, nearRoot}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.act(), c.result);
        EXPECT_EQ(Buttons(), c.shown);
    }

    // The one button left: its look and place over the squad mate's figure.
    const IntrusivePtr<GUIComponent> button = game.GetExchangeButtons()[0];
    ASSERT_TRUE(button);
    EXPECT_EQ(button->GetType(), GUIButton);
    EXPECT_EQ(button->GetWidth(), 22);
    EXPECT_EQ(button->GetHeight(), 22);
    EXPECT_EQ(button->GetHint(), "Change stuff");
    EXPECT_EQ(button->GetCaption(), "#{btn_change}");
    EXPECT_EQ(button->GetParent(), m_screen->GetRootComponent().Get());
    const Vector3 position = button->GetSceneNode()->GetPosition();
    EXPECT_FLOAT_EQ(position.x, 0.0f);
    EXPECT_FLOAT_EQ(position.y, -90.0f);
    EXPECT_FLOAT_EQ(position.z, -20.0f);
    // The battle screen's own components stand beside the buttons: count the exchange buttons only.
    size_t exchangeButtons = 0;
    for (const auto& child : m_screen->GetRootComponent()->GetChildren())
        exchangeButtons += child->GetCaption() == "#{btn_change}" ? 1 : 0;
    EXPECT_EQ(exchangeButtons, 1u) << "dropped buttons left the screen";

    // Drawn over the squad mate's cell, 90 up, once its figure has faded in: the button's golden face
    // beside its icon.
    const std::vector<uint32_t> pixels = CaptureFrames(30);
    ASSERT_FALSE(pixels.empty());
    const Vector2 point = MapView::Instance().CellToScreen(CellPoint(5, 3), true) + Vector2(-9.0f, -90.0f);
    const uint32_t face =
        pixels[static_cast<size_t>(static_cast<int>(point.y + 300.0f) * kFrameWidth + static_cast<int>(point.x + 400.0f))];
    EXPECT_GT((face >> 16) & 0xFFu, 0x90u);
    EXPECT_GT((face >> 16) & 0xFFu, (face >> 8) & 0xFFu);
    EXPECT_GT((face >> 8) & 0xFFu, face & 0xFFu);
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/battle-exchange.png"));

    button->FireEvent(GUIEventMouseIn, 0, 0);
    button->FireEvent(GUIEventClick, 0, 0);
    // A button whose slot is out of range (a changed layout) sends nothing.
    button->SetUserData(3);
    button->FireEvent(GUIEventClick, 0, 0);

    GameClient::Instance().Disconnect();
    EXPECT_EQ(server.Finish(), 0);
    std::vector<std::string> lines;
    std::istringstream in(testsupport::ReadTextFile(messages));
    for (std::string line; std::getline(in, line);)
        if (line.find("\"id\": 214") != std::string::npos)
            lines.push_back(line);
    const std::vector<std::string> expected = {
        "{\"body\": \"f501000000000000f701000000000000\", \"complete\": true, \"fields\": {\"object\": 503, "
        "\"unit\": 501}, \"id\": 214, \"name\": \"OpenContainer\"}"};
    EXPECT_EQ(lines, expected);
}

// The darkness over the battle map, drawn by the graphics layer over a green ground: clear where the
// own side sees, a third darker over the rest of the map, darker bands beyond its edge, then black.
// Kept as "screenshots/battle-fog.png".
TEST_F(BattleGameFogTest, MapDarknessPixels)
{
    BattleGame& game = BattleGame::Instance();
    IntrusivePtr<Map> map = MakeIntrusive<Map>(12, 12);
    map->AddZoneSource(CellPoint(6, 6), 3.0f, 1);
    MapView::Instance().SetMap(12, 12, CreateColoredBoxNode(3000.0f, 3000.0f, 0xFF30C060u));
    game.SetMinimap(MakeIntrusive<Minimap>(map));
    game.UpdateFog(true);

    const std::vector<uint32_t> pixels = CaptureFrames(3);
    ASSERT_FALSE(pixels.empty());
    // The ground's colour under black of `alpha`, at the middle of the cell's diamond.
    const auto expectAt = [&](CellPoint cell, uint32_t alpha) {
        const Vector2 point = MapView::Instance().CellToScreen(cell, true);
        const uint32_t actual =
            pixels[static_cast<size_t>(static_cast<int>(point.y + 300.0f) * kFrameWidth +
                                       static_cast<int>(point.x + 400.0f))];
        for (const auto& [shift, ground] : {std::pair{16, 0x30}, std::pair{8, 0xC0}, std::pair{0, 0x60}})
        {
            const int expected = ground * static_cast<int>(255 - alpha) / 255;
            EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFFu), expected, 3)
                << "cell " << cell.x << "," << cell.y << " channel " << shift;
        }
    };
    expectAt(CellPoint(6, 6), 0x00);
    expectAt(CellPoint(4, 7), 0x00);
    expectAt(CellPoint(1, 1), 0x55);
    expectAt(CellPoint(11, 0), 0x55);
    expectAt(CellPoint(6, -3), 0x94); // three cells beyond the edge: the fifth band
    expectAt(CellPoint(13, 6), 0x6A); // one cell beyond: the seventh band
    expectAt(CellPoint(9, -11), 0xFF); // beyond the bands

    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/battle-fog.png"));
}

// The minimap panel's picture: the map's walls, the fog's frame and shade, the unit markers and the
// camera frame, drawn by the graphics layer and kept as "screenshots/battle-minimap.png".
TEST_F(BattleGameFogTest, MinimapViewPixels)
{
    UseMap(20, 20, [](Map& map) {
        for (int16_t x = 2; x < 18; ++x)
            testsupport::Place(map, Block(3), CellPoint(x, 15));
        map.AddZoneSource(CellPoint(5, 5), 4.0f, 1);
    });
    BattleGame& game = BattleGame::Instance();
    AddUnit(501, kOwnPlayer, 1, CellPoint(5, 5));
    AddUnit(601, kOtherPlayer, 2, CellPoint(15, 5));
    game.UpdateFog(true);

    MapView::Instance().SetCameraPosition(Vector2(0.0f, 0.0f));
    IntrusivePtr<Node> view = game.BuildMinimapView();
    ASSERT_TRUE(view);
    // The children by depth: the fog behind, the markers over it, the camera frame in front.
    const auto childAt = [](const Node& parent, float depth) {
        IntrusivePtr<Node> found;
        for (const IntrusivePtr<HierarchyNode>& child : *parent.GetChildren())
            if (StaticPointerCast<Node>(child)->GetPosition().z == depth)
                found = StaticPointerCast<Node>(child);
        return found;
    };
    ASSERT_EQ(view->GetChildren()->size(), 3u);
    ASSERT_TRUE(childAt(*view, 1.0f));
    ASSERT_TRUE(childAt(*view, 0.5f));
    ASSERT_TRUE(childAt(*view, -2.0f));
    EXPECT_EQ(Pixels(childAt(*view, 1.0f)).At(6, 6), 0x00000000u) << "a copy of the fog";
    EXPECT_EQ(Pixels(childAt(*view, 0.5f)).At(15, 5), 0xFFFF0000u) << "a copy of the markers";
    const Node& frame = *childAt(*view, -2.0f);
    // The screen's centre shows the point (0, 0), the left vertex of cell (10, 10): the centre.
    EXPECT_FLOAT_EQ(frame.GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(frame.GetPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(frame.GetPosition().z, -2.0f);
    EXPECT_FLOAT_EQ(frame.GetRotation(), std::numbers::pi_v<float> / 4.0f);

    // Looking at cell (3, 0): the cell under the camera's offset is its mirror (16, 19).
    MapView::Instance().SetCameraPosition(MapView::Instance().CellToScreen(CellPoint(3, 0), false) * -1.0f);
    IntrusivePtr<Node> moved = game.BuildMinimapView();
    ASSERT_TRUE(moved);
    const IntrusivePtr<Node> movedFrame = childAt(*moved, -2.0f);
    ASSERT_TRUE(movedFrame);
    EXPECT_FLOAT_EQ(movedFrame->GetPosition().x, -6.0f);
    EXPECT_FLOAT_EQ(movedFrame->GetPosition().y, -9.0f);
    MapView::Instance().SetCameraPosition(Vector2(0.0f, 0.0f));

    // Drawn eight times larger at the screen's centre, unrotated, over a grey ground, on a layer
    // above the map view (whose darkness covers the screen).
    view->SetScaleUniform(8.0f);
    view->SetPosition(Vector3(0.0f, 0.0f, 0.0f), true);
    view->SetLayer(kPanelLayer, true);
    IntrusivePtr<Node> ground = CreateColoredBoxNode(400.0f, 400.0f, 0xFF808080u);
    ground->SetPosition(Vector3(0.0f, 0.0f, 10.0f), true);
    ground->SetLayer(kPanelLayer, true);
    ASSERT_TRUE(Application::Instance().AddToRenderList(ground, true, true));
    ASSERT_TRUE(Application::Instance().AddToRenderList(view, true, true));
    const std::vector<uint32_t> pixels = CaptureFrames(3);
    ASSERT_FALSE(pixels.empty());
    const int width = kFrameWidth;
    const auto screenPixel = [&](float x, float y) {
        return pixels[static_cast<size_t>(static_cast<int>(300.0f + y) * width + static_cast<int>(400.0f + x))] &
               0x00FFFFFFu;
    };
    // The middle of cell (x, y) of the 20 x 20 picture on the screen (the frame for cells beyond it).
    const auto cellPixel = [&](float x, float y) {
        return screenPixel((x - 10.0f + 0.5f) * 8.0f, (y - 10.0f + 0.5f) * 8.0f);
    };
    // Each channel within `tolerance`: the scaled texture is filtered, which softens one-pixel
    // features (markers, the wall, the frame) by their neighbours.
    const auto near = [](uint32_t actual, uint32_t expected, int tolerance) {
        for (int shift : {0, 8, 16})
        {
            const int a = static_cast<int>((actual >> shift) & 0xFFu);
            const int e = static_cast<int>((expected >> shift) & 0xFFu);
            if (std::abs(a - e) > tolerance)
            {
                char text[64];
                std::snprintf(text, sizeof(text), "0x%06X is not near 0x%06X", actual, expected);
                return ::testing::AssertionFailure() << text;
            }
        }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(near(cellPixel(5, 5), 0x00FF00u, 0x40)) << "the own unit's marker, in sight";
    EXPECT_TRUE(near(cellPixel(15, 5), 0xFF0000u, 0x40)) << "the enemy's marker shows through the shade";
    EXPECT_TRUE(near(cellPixel(3, 4), 0x808080u, 2)) << "a free cell in sight";
    EXPECT_TRUE(near(cellPixel(12, 10), 0x555555u, 2)) << "a free cell out of sight: a third darker";
    // The picture lies in front of its overlays: walls stay bright out of sight.
    EXPECT_TRUE(near(cellPixel(8, 15), 0xFFFF88u, 0x40));
    EXPECT_TRUE(near(cellPixel(8, 14), 0x555555u, 0x20)) << "the wall is one cell high";
    EXPECT_TRUE(near(cellPixel(-1, 1), 0xFFFFFFu, 0x40)) << "the fog's white frame";
    EXPECT_TRUE(near(cellPixel(20, 19), 0xFFFFFFu, 0x40));
    EXPECT_TRUE(near(cellPixel(-2, 1), 0x808080u, 2)) << "nothing beyond the frame";
    // The camera frame: the middle of its top side, (0, -14.5) turned by a quarter of pi.
    const float side = 14.5f * std::sqrt(0.5f) * 8.0f;
    EXPECT_TRUE(near(screenPixel(side, -side), 0xFFFFFFu, 0x10)) << "the camera frame";
    EXPECT_TRUE(near(screenPixel(0.0f, 0.0f), 0x555555u, 2)) << "inside the camera frame";

    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/battle-minimap.png"));
}

} // namespace
