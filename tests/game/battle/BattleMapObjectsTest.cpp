#include "game/battle/BattleGame.h"

#include "engine/presentation/scene/SpriteNode.h"
#include "engine/presentation/sound/PlayList.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/model/map/MapItem.h"
#include "game/model/map/MapView.h"
#include "tests/game/battle/BattleActionsFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The server's report of map objects (message 210) for doors and for containers the map already
// holds, and where it takes the camera when units move.

namespace {

using namespace testsupport;

/// One record of a map objects report.
struct Record
{
    int kind;
    int8_t state;
    CellPoint cell;
    uint64_t id;
    uint8_t side;
};

class BattleMapObjectsTest : public BattleActionsFixture
{
public:
    static void Report(const std::vector<Record>& records)
    {
        BattleOperations::MapObjectList objects;
        for (const Record& record : records)
        {
            IntrusivePtr<MapDynamicObject> object =
                MakeIntrusive<MapDynamicObject>(record.kind, record.state, record.cell, record.id);
            object->SetOwner(record.side);
            objects.push_back(object);
        }
        BattleGame::Instance().OnMapObjects(objects);
    }

    /// The own side sees these cells, and no others.
    static void See(const std::vector<CellPoint>& cells)
    {
        IntrusivePtr<Matrix> grid = MakeIntrusive<Matrix>(16, 8);
        for (const CellPoint cell : cells)
            grid->At(cell) = 1;
        BattleGame::Instance().SetZoneGrid(grid);
    }

    [[nodiscard]] static bool Playing(const std::string& name)
    {
        const IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(name);
        return sound && sound->IsPlaying();
    }

    [[nodiscard]] static bool PlayListPlaying(const std::string& name)
    {
        const IntrusivePtr<PlayList> list = SoundManager::Instance().LoadPlayList(name);
        const IntrusivePtr<Sound> sound = list ? list->GetCurrentSound() : nullptr;
        return sound && sound->IsPlaying();
    }

    /// The cells marked by a highlight under the map view's root.
    [[nodiscard]] static std::vector<Vector2> Highlights()
    {
        std::vector<Vector2> marks;
        for (const IntrusivePtr<HierarchyNode>& child : MapView::Instance().GetRoot()->GetChildSnapshot())
            if (SpriteNode* sprite = child->AsSpriteNode();
                sprite && sprite->GetTextureName() == "/texture/battle/highlight.png")
            {
                EXPECT_EQ(sprite->GetLayer(), 5);
                marks.push_back(Vector2(sprite->GetPosition().x, sprite->GetPosition().y));
            }
        return marks;
    }

    /// A door of one cell that blocks while closed (state 0) and is free while open.
    [[nodiscard]] IntrusivePtr<MapItem> PlaceDoor(CellPoint cell, uint64_t id)
    {
        IntrusivePtr<MapObject> object = MakeIntrusive<MapObject>();
        object->SetName("gate");
        object->SetType(MapObject::kTypeDoor);
        IntrusivePtr<MapElement> element = MakeIntrusive<MapElement>();
        for (const int obstacle : {2, 0})
        {
            MapElementState state;
            state.obstacleType = obstacle;
            element->AddState(state);
        }
        EXPECT_TRUE(object->AddElement(element));
        IntrusivePtr<MapItem> door = testsupport::Place(*m_map, object, cell, 0);
        door->SetId(id);
        return door;
    }
};

// A door reported open or shut takes the reported state and id; the own side hears it only where it
// looks; the map's obstacles and the path finder follow the door at once.
TEST_F(BattleMapObjectsTest, ADoorTakesItsStateAndIsHeardWhereSeen)
{
    struct Case
    {
        const char* name;
        int8_t fromState;
        int8_t toState;
        bool seen;
        const char* heard; // the play list that plays, or null
    };
    const std::vector<Case> cases = {
        {"opened in sight", 0, 1, true, "/sound/group_door_open.xml"},
        {"shut in sight", 1, 0, true, "/sound/group_door_close.xml"},
        {"opened out of sight", 0, 1, false, nullptr},
        {"shut out of sight", 1, 0, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BattleGame& game = BattleGame::Instance();
        const CellPoint cell(8, 6);
        const IntrusivePtr<MapItem> door = PlaceDoor(cell, 9300);
        ASSERT_TRUE(door->SetState(c.fromState, 0));
        game.SetPathObstacles(m_map->GetObstacleGrid(1));
        game.RebuildPathFinder();
        const IntrusivePtr<PathFinder> finder = game.GetPathFinder();
        See(c.seen ? std::vector<CellPoint>{cell} : std::vector<CellPoint>{});

        Report({{1, c.toState, cell, 9301, 0}});
        EXPECT_EQ(door->GetState(), c.toState);
        EXPECT_EQ(door->GetId(), 9301u);
        EXPECT_EQ(m_map->FindItemById(9301), door);
        for (const char* list : {"/sound/group_door_open.xml", "/sound/group_door_close.xml"})
            EXPECT_EQ(PlayListPlaying(list), c.heard && std::string(c.heard) == list) << list;
        ASSERT_TRUE(game.GetPathObstacles());
        EXPECT_EQ(game.GetPathObstacles()->At(cell), c.toState == 0 ? 2 : 0);
        EXPECT_NE(game.GetPathFinder(), finder) << "the path finder is rebuilt over the new obstacles";
        EXPECT_TRUE(Highlights().empty());
    }
}

// A container the map already holds takes the reported state and id. Seen for the first time (its
// state still 0) it is announced with a sound and a highlight, and a closed box (not a bag) ends
// the walk; once known, it is heard opening only where the own side looks.
TEST_F(BattleMapObjectsTest, AContainerOnTheMapIsAnnouncedAtFirstSightAndHeardWhereSeen)
{
    struct Case
    {
        const char* name;
        bool bag;         // the bag at (3, 4), else the chest at (3, 5)
        int8_t fromState;
        bool seen;
        const char* heard; // the sound that plays, or null
        bool walkEnds;
    };
    const std::vector<Case> cases = {
        {"a chest comes into sight", false, 0, false, "/sound/lookedcontainer.ogg", true},
        {"a chest comes into sight where the own side looks", false, 0, true, "/sound/lookedcontainer.ogg", true},
        {"a bag comes into sight", true, 0, false, "/sound/lookedcontainer.ogg", false},
        {"a known chest is opened in sight", false, 1, true, "/sound/open_inventory.ogg", false},
        {"a known chest is opened out of sight", false, 1, false, nullptr, false},
        {"a known bag is opened in sight", true, 1, true, "/sound/open_inventory.ogg", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BattleGame& game = BattleGame::Instance();
        const IntrusivePtr<MapItem> box = c.bag ? m_bag : m_chest;
        const CellPoint cell = box->GetCell();
        ASSERT_TRUE(box->SetState(c.fromState, 0));
        See(c.seen ? std::vector<CellPoint>{cell} : std::vector<CellPoint>{});
        Click(CellPoint(8, 6));
        ASSERT_TRUE(game.HasPendingWayPoints());

        Report({{2, 2, cell, 9400, 0}});
        EXPECT_EQ(box->GetState(), 2);
        EXPECT_EQ(box->GetId(), 9400u);
        for (const char* sound : {"/sound/lookedcontainer.ogg", "/sound/open_inventory.ogg"})
            EXPECT_EQ(Playing(sound), c.heard && std::string(c.heard) == sound) << sound;
        const std::vector<Vector2> marks = Highlights();
        if (c.fromState == 0)
        {
            ASSERT_EQ(marks.size(), 1u);
            EXPECT_EQ(marks[0].x, PlaceOf(cell).x);
            EXPECT_EQ(marks[0].y, PlaceOf(cell).y);
        }
        else
        {
            EXPECT_TRUE(marks.empty());
        }
        EXPECT_EQ(game.HasPendingWayPoints(), !c.walkEnds);
    }
}

// The report of the walking soldier's new cell takes the next step, unless the same report also shows
// a closed box for the first time: then the walk ends there. A bag seen for the first time, or a box
// already known, does not stop it.
TEST_F(BattleMapObjectsTest, AWalkGoesOnUnlessTheSameReportRevealsAClosedBox)
{
    struct Case
    {
        const char* name;
        bool bag;
        int8_t fromState;
        bool walksOn;
    };
    const std::vector<Case> cases = {
        {"a chest comes into sight", false, 0, false},
        {"a bag comes into sight", true, 0, true},
        {"a known chest changes", false, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BattleGame& game = BattleGame::Instance();
        const IntrusivePtr<MapItem> box = c.bag ? m_bag : m_chest;
        ASSERT_TRUE(box->SetState(c.fromState, 0));
        m_soldier->GetCondition().movePoints = 8;
        Click(CellPoint(8, 6));
        ASSERT_EQ(m_calls.size(), 1u);
        int x = 0;
        int y = 0;
        ASSERT_EQ(std::sscanf(m_calls[0].c_str(), "208 501 %d,%d", &x, &y), 2);

        Report({{4, 0, CellPoint(static_cast<int16_t>(x), static_cast<int16_t>(y)), 501, 1},
                {2, 1, box->GetCell(), box->GetId(), 0}});
        EXPECT_EQ(m_calls.size(), c.walksOn ? 2u : 1u);
        EXPECT_EQ(game.HasPendingWayPoints(), c.walksOn);
    }
}

// Where a report of units takes the camera: to the first own unit that comes onto the map, and to
// another player's unit that moves off the screen, unless an own unit was brought in first.
TEST_F(BattleMapObjectsTest, TheCameraFollowsOwnArrivalsAndOthersLeavingTheScreen)
{
    struct Case
    {
        const char* name;
        std::vector<uint64_t> offMap; // units taken off the map first
        bool cameraAway;              // no cell of the map is on the screen
        std::vector<Record> records;
        CellPoint expected;           // the cell the camera goes to; (-1, -1): it stays
    };
    const CellPoint stays(-1, -1);
    const std::vector<Case> cases = {
        {"an own unit comes onto the map on the screen", {503}, false, {{4, 0, CellPoint(5, 6), 503, 1}}, CellPoint(5, 6)},
        {"of two own units coming onto the map the first",
         {502, 503},
         false,
         {{4, 0, CellPoint(1, 1), 503, 1}, {4, 0, CellPoint(2, 6), 502, 1}},
         CellPoint(1, 1)},
        {"an own unit moving on the map", {}, true, {{4, 0, CellPoint(5, 5), 501, 1}}, stays},
        {"an enemy moving off the screen", {}, true, {{4, 0, CellPoint(8, 4), 601, 2}}, CellPoint(8, 4)},
        {"an enemy moving on the screen", {}, false, {{4, 0, CellPoint(8, 4), 601, 2}}, stays},
        {"a unit of the own side but another player off the screen", {}, true, {{4, 0, CellPoint(8, 4), 601, 1}},
         CellPoint(8, 4)},
        {"a unit of no side off the screen", {}, true, {{4, 0, CellPoint(8, 4), 601, 0}}, stays},
        {"an enemy off the screen after an own unit came onto the map",
         {503},
         true,
         {{4, 0, CellPoint(1, 1), 503, 1}, {4, 0, CellPoint(8, 4), 601, 2}},
         CellPoint(1, 1)},
        {"an enemy off the screen before an own unit came onto the map",
         {503},
         true,
         {{4, 0, CellPoint(8, 4), 601, 2}, {4, 0, CellPoint(1, 1), 503, 1}},
         CellPoint(1, 1)},
    };
    const CellPoint sentinel(13, 6);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BattleGame& game = BattleGame::Instance();
        for (const uint64_t id : c.offMap)
            game.GetUnitList()->FindAliveUnit(id)->SetCell(CellPoint(-1000, -1000));
        MapView& view = MapView::Instance();
        view.SetCameraPosition(c.cameraAway ? Vector2(5000.0f, 5000.0f) : Vector2(0.0f, 0.0f));
        for (const Record& record : c.records)
            ASSERT_EQ(view.IsOnScreen(record.cell), !c.cameraAway) << record.id;
        ASSERT_TRUE(view.ScrollTo(view.CellToScreen(sentinel, false) * -1.0f));

        Report(c.records);
        const CellPoint target = c.expected == stays ? sentinel : c.expected;
        const Vector2 expected = view.CellToScreen(target, false) * -1.0f;
        EXPECT_EQ(view.GetScrollTarget().x, expected.x);
        EXPECT_EQ(view.GetScrollTarget().y, expected.y);
    }
}

} // namespace
