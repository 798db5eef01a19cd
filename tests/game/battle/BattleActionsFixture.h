#pragma once

// The battle's selected-unit tests: a village street with the own soldier, squad mates, enemies,
// containers, a door and traps, over the data set's prototypes, with requests recorded.
#include "game/battle/BattleGame.h"

#include "engine/core/Matrix.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/input/KeyboardState.h"
#include "engine/presentation/screens/GameMouse.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/scene/TextureRef.h"
#include "game/battle/BattleGameOperations.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/Minimap.h"
#include "game/battle/TrapManager.h"
#include "game/battle/WayPointManager.h"
#include "game/client/ClientScreens.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/LauncherStarter.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapDynamicObject.h"
#include "game/model/map/MapObject.h"
#include "game/model/map/PathFinder.h"
#include "game/model/faces/UnitFaces.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/game/battle/BattleFixture.h"
#include "tests/game/model/map/MapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

inline constexpr uint64_t kOwnPlayer = 500;
inline constexpr uint64_t kOtherPlayer = 600;
inline constexpr uint16_t kKestrel = 1101;   // assault rifle: 3 AP, range 1..10, takes rounds
inline constexpr uint16_t kRounds = 1301;
inline constexpr uint16_t kSpark = 1103;     // thrown grenade: a splash weapon without ammunition
inline constexpr uint16_t kFieldKit = 1201;  // medical kit, 2 AP
inline constexpr uint16_t kTripwire = 1401;  // trap, 4 AP
inline constexpr uint16_t kFalcon = 1501;    // optic, view radius 2
inline constexpr uint16_t kHornet = 1107;    // the launcher that the Hornet kit fits under the Kestrel

inline constexpr uint64_t kChestId = 9001;
inline constexpr uint64_t kBagId = 9002;
inline constexpr uint64_t kFarChestId = 9003;

/// A keyboard whose keys the test holds.
class HeldKeys : public KeyboardState
{
public:
    bool IsKeyDown(int key) const override { return held.count(key) != 0; }
    std::set<int> held;
};

/// Screens that write down the inventories the battle opens.
class InventoryScreens : public ClientScreens
{
public:
    explicit InventoryScreens(std::vector<std::string>& calls) : m_calls(calls) {}
    bool IsOpen(const std::string&) const override { return false; }
    void ShowChangeStuff(int, int, const IntrusivePtr<GameContainer>&) override {}
    void RefreshUnitInventory() override {}
    void OpenUnitInventory(int slot) override { m_calls.push_back("inventory " + std::to_string(slot)); }
    void SwitchToGameFinishScreen() override {}

private:
    std::vector<std::string>& m_calls;
};

/// A one-cell map object of `type` adding `obstacle` to the obstacle grid in both its states, named
/// `name`. Containers are placed in state 1, closed: a container the server has not reported yet
/// (state 0) does not block.
inline IntrusivePtr<MapObject> OneCellObject(const std::string& name, int type, int obstacle)
{
    IntrusivePtr<MapObject> object = MakeIntrusive<MapObject>();
    object->SetName(name);
    object->SetType(type);
    IntrusivePtr<MapElement> element = MakeIntrusive<MapElement>();
    MapElementState state;
    state.obstacleType = obstacle;
    element->AddState(state);
    element->AddState(state);
    EXPECT_TRUE(object->AddElement(element));
    return object;
}

/// A request as the test reads it back: id, unit, then a cell and value or a second id.
inline std::string Describe(const Command& command)
{
    MemoryFile body;
    if (const IntrusivePtr<MemoryFile>& source = command.GetBody())
        body.Write(source->GetData(), source->GetSize());
    body.Seek(0, BaseFile::Begin);
    std::string text = std::to_string(command.GetId());
    uint64_t unit = 0;
    body >> unit;
    text += " " + std::to_string(unit);
    switch (command.GetId())
    {
    case 208:
    case 213:
    case 219:
    case 220: {
        int16_t x = 0;
        int16_t y = 0;
        body >> x >> y;
        text += " " + std::to_string(x) + "," + std::to_string(y);
        if (command.GetId() >= 219)
        {
            uint16_t value = 0;
            body >> value;
            text += " " + std::to_string(value);
        }
        break;
    }
    default: {
        uint64_t other = 0;
        body >> other;
        text += " " + std::to_string(other);
        break;
    }
    }
    return text;
}

/// One use of an item on the street (`BattleActionsFixture::ExpectEachUse`): what the case changes
/// first on the running `Test`, the item, and what follows: the answer, the requests sent, the action
/// mode and the action item (0: the one before).
template <typename Test>
struct UseItemCase
{
    const char* name;
    std::function<void(Test&)> arrange;
    uint16_t item;
    bool result;
    std::vector<std::string> calls;
    uint32_t mode;
    uint16_t actionItem;
};

/// A 16 x 8 village street: the own soldier A (501) at (4, 4) holding the Kestrel with rounds, squad
/// mates B (502) at (6, 2) and C (503) at (0, 0), enemies at (7, 4), (3, 3) and far off at (15, 4); a
/// chest at (3, 5), a bag at (3, 4), a door at (4, 3), an enemy tripwire at (5, 4), an own one at
/// (4, 5), and a chest at (12, 1) walled in but for its corners (12, 0) and (13, 0). The own player's turn, the soldier selected.
class BattleActionsFixture : public BattleFixture
{
public:
    void SetUp() override
    {
        BattleFixture::SetUp();
        m_units.clear();
        m_calls.clear();
        BattleOperations::Install(std::make_unique<BattleGameOperations>());
        OwnPlayerData& own = OwnPlayerData::Instance();
        own.SetOwnPlayer(kOwnPlayer, "Me");
        for (int slot = 0; slot < 3; ++slot)
        {
            const uint64_t id = kOwnPlayer + 1 + static_cast<uint64_t>(slot);
            own.SetSquadUnit(slot, MakeIntrusive<Unit>(id, kOwnPlayer), MakeIntrusive<GameContainer>(id, int16_t{40}));
        }
        BattleLink::Instance().SetActive(true);
        BattleLink::Instance().SetCurrentTurnPlayer(kOwnPlayer);
        BattleGame::Instance().SetOwnSide(1);
        ClientScreens::Install(std::make_unique<InventoryScreens>(m_calls));
        GameClient::Instance().m_sendHook = [this](const IntrusivePtr<Command>& command) {
            m_calls.push_back(Describe(*command));
            return true;
        };
        // The mouse whose cursor and hint the battle sets.
        (void)ScreenManager::Instance();
        m_keys = MakeIntrusive<HeldKeys>();
        InputManager::Instance().GetKeyboard() = m_keys;

        m_map = MakeIntrusive<Map>(int16_t{16}, int16_t{8});
        m_chest = Place(OneCellObject("chest", MapObject::kTypeContainer, 1), CellPoint(3, 5), kChestId);
        m_bag = Place(OneCellObject("bag", MapObject::kTypeContainer, 0), CellPoint(3, 4), kBagId);
        m_door = Place(OneCellObject("door", MapObject::kTypeDoor, 2), CellPoint(4, 3), 9004);
        Place(OneCellObject("chest", MapObject::kTypeContainer, 1), CellPoint(12, 1), kFarChestId);
        for (const CellPoint wall : {CellPoint(11, 0), CellPoint(11, 1), CellPoint(11, 2), CellPoint(12, 2),
                                     CellPoint(13, 2), CellPoint(13, 1)})
            Place(OneCellObject("wall", MapObject::kTypePlain, 1), wall, 0);
        MapView::Instance().SetMap(16, 8, CreateColoredBoxNode(1200.0f, 600.0f, 0xFF2A3A24));
        BattleGame& game = BattleGame::Instance();
        game.SetMinimap(MakeIntrusive<Minimap>(m_map));
        game.SetPathObstacles(m_map->GetObstacleGrid(1));
        game.SetZoneGrid(MakeIntrusive<Matrix>(16, 8));

        m_soldier = AddUnit(501, kOwnPlayer, CellPoint(4, 4));
        m_soldier->GetCondition().commonPoints = 6;
        m_soldier->GetCondition().movePoints = 2;
        Hold(10, kKestrel);
        Hold(11, kRounds, 30);
        m_soldier->GetUnit()->SetEquippedId(1, 10);
        AddUnit(502, kOwnPlayer, CellPoint(6, 2));
        AddUnit(503, kOwnPlayer, CellPoint(0, 0));
        AddUnit(601, kOtherPlayer, CellPoint(7, 4));
        AddUnit(602, kOtherPlayer, CellPoint(3, 3));
        AddUnit(603, kOtherPlayer, CellPoint(15, 4));

        IntrusivePtr<TrapManager> traps = MakeIntrusive<TrapManager>();
        traps->Add(kTripwire, 7001, CellPoint(5, 4), 2, kOtherPlayer, 0);
        traps->Add(kTripwire, 7002, CellPoint(4, 5), 1, kOwnPlayer, 0);
        game.SetTrapManager(traps);
        ASSERT_TRUE(game.SelectUnit(501));
        m_calls.clear();
    }

    void TearDown() override
    {
        BattleGame::DestroyInstance();
        ClientScreens::Install(nullptr);
        BattleOperations::Install(nullptr);
        GameClient::DestroyInstance();
        LauncherStarter::DestroyInstance();
        ScreenManager::DestroyInstance();
        InputManager::DestroyInstance();
        BattleFixture::TearDown();
    }

    IntrusivePtr<MapItem> Place(const IntrusivePtr<MapObject>& object, CellPoint cell, uint64_t id)
    {
        IntrusivePtr<MapItem> item =
            testsupport::Place(*m_map, object, cell, object->GetType() == MapObject::kTypeContainer ? 1 : 0);
        item->SetId(id);
        return item;
    }

    IntrusivePtr<BattleUnit> AddUnit(uint64_t id, uint64_t owner, CellPoint cell)
    {
        IntrusivePtr<BattleUnit> unit = MakeUnit(id, owner);
        // Body, face, eyes, hair, undershirt, pants and boots of the data set, the rifle in hand.
        for (const uint32_t element : {1u, 11u, 15u, 61u, 16u, 17u, 18u})
            EXPECT_TRUE(SetFaceElement(unit->GetUnit()->GetFace(), element, 0)) << element;
        UnitLook look;
        look.weapon = kKestrel;
        unit->SetLook(look);
        const bool own = owner == kOwnPlayer;
        unit->SetTeam(own ? 1 : 2);
        unit->SetRelation(own ? BattleUnit::RelationOwn : BattleUnit::RelationEnemy);
        unit->GetCondition().commonPoints = 4;
        if (own)
            unit->SetContainer(OwnPlayerData::Instance().GetSquadContainer(static_cast<int>(id - kOwnPlayer - 1)));
        unit->SetCell(cell);
        m_units.push_back(unit);
        BattleGame::Instance().SetUnitList(MakeIntrusive<BattleUnitList>(m_units));
        return unit;
    }

    void Hold(uint64_t id, uint16_t prototypeId, uint16_t count = 1)
    {
        IntrusivePtr<Stuff> stuff = MakeStuff(id, prototypeId);
        stuff->SetCount(count);
        m_soldier->GetContainer()->AddStuff(stuff, -1);
    }

    /// The mouse comes to the cell and the left (or right) button is released over it.
    void Click(CellPoint cell, bool left = true)
    {
        BattleGame& game = BattleGame::Instance();
        (void)game.SetCursorCell(cell, true);
        game.OnMapClick(cell, left);
    }

    /// The street again as the set-up leaves it, for the next case of a table.
    void Renew()
    {
        TearDown();
        SetUp();
    }

    /// For each case of a table (each with a `name` and an `arrange` that takes `test`): the street
    /// anew, the case's `arrange`, then `check` of the case.
    template <typename Test, typename Case, typename Check>
    void ForEachCase(Test& test, const std::vector<Case>& cases, const Check& check)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            Renew();
            c.arrange(test);
            check(c);
        }
    }

    /// For each case: the street anew, the case's `arrange`, then the soldier uses the item.
    template <typename Test, typename Arranged>
    void ExpectEachUse(Test& test, const std::vector<UseItemCase<Arranged>>& cases)
    {
        ForEachCase(test, cases, [this](const UseItemCase<Arranged>& c) {
            BattleGame& game = BattleGame::Instance();
            const uint16_t before = game.GetActionItem();
            EXPECT_EQ(game.UseItem(c.item), c.result);
            EXPECT_EQ(m_calls, c.calls);
            EXPECT_EQ(game.GetActionMode(), c.mode);
            EXPECT_EQ(game.GetActionItem(), c.actionItem != 0 ? c.actionItem : before);
        });
    }

    IntrusivePtr<Map> m_map;
    IntrusivePtr<MapItem> m_chest;
    IntrusivePtr<MapItem> m_bag;
    IntrusivePtr<MapItem> m_door;
    IntrusivePtr<BattleUnit> m_soldier;
    IntrusivePtr<HeldKeys> m_keys;
    BattleUnitList::Units m_units;
    std::vector<std::string> m_calls;
};

/// The mouse cursor asked for last: the name of its picture ("arrow", "hand", "move", ...).
inline std::string CursorName()
{
    const IntrusivePtr<GameMouse>& mouse = ScreenManager::Instance().GetGameMouse();
    if (!mouse)
        return "no mouse";
    const IntrusivePtr<Node>& node = mouse->GetCustomCursorNode();
    if (!node)
        return std::filesystem::path(mouse->GetCursorTexture()).stem().string();
    if (!node->GetTextureRef())
        return "no picture";
    return std::filesystem::path(node->GetTextureRef()->GetName()).stem().string();
}

} // namespace testsupport
