// The battle's cursor feedback on the data set's largest map setting: the mouse moving over a run of
// cells, each move a `SetCursorCell` (the see-through update, the cursor and hint, the path preview
// with its figure) for the own selected unit in its turn, against reading the path finder's path for
// the same cells alone, measured in the same run. The counter "ratio_cursor_to_path" tells whether
// moving the mouse over the map stays cheap next to the path search it needs anyway.
#include "bench/BattleBench.h"
#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/Matrix.h"
#include "engine/core/Rng.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/battle/BattleGame.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/Minimap.h"
#include "game/client/BattleLink.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/map/LevelGenerator.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/map/MapView.h"
#include "game/model/map/PathFinder.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/Unit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr uint64_t kOwnPlayer = 100;
constexpr int kEnemies = 9;
/// Cells the mouse passes over per measured round.
constexpr int kMoves = 64;
constexpr uint16_t kRifle = 1101;

/// The own soldier with the rifle, selected in its turn on a generated map of the largest setting,
/// among enemies on free cells; the cells the mouse will pass over.
struct CursorBattle
{
    CursorBattle()
    {
        Rng rng;
        map = MakeLargestBattleMap(11, rng);
        if (!map)
            return;
        (void)ScreenManager::Instance();
        BattleGame& game = BattleGame::Instance();
        game.SetMinimap(MakeIntrusive<Minimap>(map));
        game.SetOwnSide(1);
        game.SetPathObstacles(map->GetObstacleGrid(1));
        BattleLink::Instance().SetActive(true);
        BattleLink::Instance().SetCurrentTurnPlayer(kOwnPlayer);
        OwnPlayerData& own = OwnPlayerData::Instance();
        own.SetOwnPlayer(kOwnPlayer, "Me");
        const uint64_t soldierId = kOwnPlayer * 10;
        IntrusivePtr<GameContainer> pack = MakeIntrusive<GameContainer>(soldierId, int16_t{40});
        IntrusivePtr<Stuff> rifle = MakeIntrusive<Stuff>();
        rifle->SetPrototype(kRifle);
        rifle->SetId(1);
        pack->AddStuff(rifle, -1);
        own.SetSquadUnit(0, MakeIntrusive<Unit>(soldierId, kOwnPlayer), pack);

        BattleUnitList::Units units;
        IntrusivePtr<BattleUnit> soldier = MakeIntrusive<BattleUnit>();
        soldier->SetUnit(own.GetSquadUnit(0));
        soldier->GetUnit()->SetEquippedId(1, 1);
        soldier->SetContainer(pack);
        soldier->SetRelation(BattleUnit::RelationOwn);
        soldier->SetTeam(1);
        soldier->GetCondition().hitPoints = 50;
        soldier->GetCondition().commonPoints = 8;
        soldier->GetCondition().movePoints = 4;
        soldier->SetCell(FreeBattleCell(*map, rng));
        units.push_back(soldier);
        for (int i = 0; i < kEnemies; ++i)
        {
            IntrusivePtr<BattleUnit> enemy = MakeIntrusive<BattleUnit>();
            enemy->SetUnit(MakeIntrusive<Unit>(2000 + static_cast<uint64_t>(i), 200));
            enemy->SetTeam(2);
            enemy->GetCondition().hitPoints = 50;
            enemy->SetCell(FreeBattleCell(*map, rng));
            units.push_back(enemy);
        }
        game.SetUnitList(MakeIntrusive<BattleUnitList>(units));
        if (!game.SelectUnit(soldierId) || !game.GetPathFinder())
            return;
        // The mouse wanders: each cell a step or two from the last, now and then onto a unit.
        CellPoint cell = soldier->GetCell();
        for (int i = 0; i < kMoves; ++i)
        {
            cell.x = static_cast<int16_t>(std::clamp(cell.x + static_cast<int>(rng.Next() % 5) - 2, 0, map->GetWidth() - 1));
            cell.y = static_cast<int16_t>(std::clamp(cell.y + static_cast<int>(rng.Next() % 5) - 2, 0, map->GetHeight() - 1));
            moves.push_back(i % 8 == 7 ? units[static_cast<size_t>(1 + i % kEnemies)]->GetCell() : cell);
        }
        ready = true;
    }

    ~CursorBattle() { DestroyBattleSingletons(); }

    IntrusivePtr<Map> map;
    std::vector<CellPoint> moves;
    bool ready = false;
};

void BM_CursorMoves(benchmark::State& state)
{
    CursorBattle battle;
    if (!battle.ready)
    {
        state.SkipWithError("no display driver, no map setting in data/prototype or no path finder");
        return;
    }
    BattleGame& game = BattleGame::Instance();
    const IntrusivePtr<PathFinder> finder = game.GetPathFinder();
    double cursorSeconds = 0;
    double pathSeconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (const CellPoint cell : battle.moves)
            benchmark::DoNotOptimize(game.SetCursorCell(cell, false));
        const auto moved = std::chrono::steady_clock::now();
        for (const CellPoint cell : battle.moves)
        {
            std::vector<CellPoint> path = finder->GetPath(cell);
            benchmark::DoNotOptimize(path.data());
        }
        const auto found = std::chrono::steady_clock::now();
        cursorSeconds += std::chrono::duration<double>(moved - start).count();
        pathSeconds += std::chrono::duration<double>(found - moved).count();
    }
    state.counters["ratio_cursor_to_path"] = pathSeconds > 0 ? cursorSeconds / pathSeconds : 0;
}
BENCHMARK(BM_CursorMoves)->Unit(benchmark::kMillisecond);

} // namespace
