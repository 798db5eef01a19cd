// The battle's fog of war on the data set's largest map setting: one fog update (the zone grid from
// the units' sight and a dozen optic marks, the minimap fog, the map darkness and the unit markers)
// and one minimap view (a copy of the picture with the overlays and the camera frame), each against
// filling the same three textures with one colour, measured in the same run. The fill is what any
// fog update must at least do: make its three pictures and touch every pixel once. The counters
// "ratio_fog_to_fill" and "ratio_view_to_fill" tell whether the turn change and the minimap panel
// stay cheap on a shared, noisy machine. The fog's limit is 3: on top of the fill it may afford the
// zone grid (the units' sight over the map) and writing each seen cell, about as much again each.
#include "bench/BattleBench.h"
#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/Rng.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/DynamicTexture.h"
#include "engine/presentation/scene/Node.h"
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
#include "game/model/map/LevelGenerator.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/map/MapView.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/Unit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr int kPlayers = 4;
constexpr int kUnitsPerPlayer = 3;
constexpr int kZoneMarks = 12;
/// How far the own side's units see (cells), as the map's zone sources carry it.
constexpr float kSight = 10.0f;

/// A battle on a generated map of the largest setting: four players of three units each on free
/// cells (the own player's team sees from its units), and a dozen optic marks.
struct FogBattle
{
    FogBattle()
    {
        Rng rng;
        map = MakeLargestBattleMap(7, rng);
        if (!map)
            return;
        BattleGame& game = BattleGame::Instance();
        const BattleUnitList::Units units = StartBenchBattle(map, rng, kPlayers, kUnitsPerPlayer, kSight, 1);
        for (int i = 0; i < kZoneMarks; ++i)
        {
            const CellPoint from = units[static_cast<size_t>(i % kUnitsPerPlayer)]->GetCell();
            const CellPoint to = FreeBattleCell(*map, rng);
            game.AddZoneMark(VisibilityArea{from, to.x, to.y, 2});
        }
        ready = true;
    }

    ~FogBattle() { DestroyBattleSingletons(); }

    /// The fog's three textures, each filled with one colour: what any fog update must at least do.
    void FillTextures() const
    {
        const int width = map->GetWidth();
        const int height = map->GetHeight();
        for (const auto& [w, h] : {std::pair{width + 2, height + 2}, std::pair{width + 34, height + 34},
                                   std::pair{width, height}})
        {
            IntrusivePtr<DynamicTexture> texture = MakeIntrusive<DynamicTexture>(w, h);
            texture->BeginDraw(0, 0, w, h);
            texture->FillRect(0x55000000u, 0, 0, w, h);
            texture->EndDraw();
            benchmark::DoNotOptimize(texture.Get());
        }
    }

    IntrusivePtr<Map> map;
    bool ready = false;
};

void BM_FogAndMinimapView(benchmark::State& state)
{
    FogBattle battle;
    if (!battle.ready)
    {
        state.SkipWithError("no display driver or no map setting in data/prototype");
        return;
    }
    BattleGame& game = BattleGame::Instance();
    double fogSeconds = 0;
    double viewSeconds = 0;
    double fillSeconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        game.UpdateFog(false);
        const auto fogged = std::chrono::steady_clock::now();
        IntrusivePtr<Node> view = game.BuildMinimapView();
        benchmark::DoNotOptimize(view.Get());
        const auto viewed = std::chrono::steady_clock::now();
        battle.FillTextures();
        const auto filled = std::chrono::steady_clock::now();
        fogSeconds += std::chrono::duration<double>(fogged - start).count();
        viewSeconds += std::chrono::duration<double>(viewed - fogged).count();
        fillSeconds += std::chrono::duration<double>(filled - viewed).count();
    }
    state.counters["ratio_fog_to_fill"] = fillSeconds > 0 ? fogSeconds / fillSeconds : 0;
    state.counters["ratio_view_to_fill"] = fillSeconds > 0 ? viewSeconds / fillSeconds : 0;
}
BENCHMARK(BM_FogAndMinimapView)->Unit(benchmark::kMillisecond);

} // namespace
