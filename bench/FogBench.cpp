// The battle's fog of war on the data set's largest map setting: one fog update (the zone grid from
// the units' sight and a dozen optic marks, the minimap fog, the map darkness and the unit markers)
// and one minimap view (a copy of the picture with the overlays and the camera frame), each against
// filling the same three textures with one colour, measured in the same run. The counters
// "ratio_fog_to_fill" and "ratio_view_to_fill" tell whether the turn change and the minimap panel
// stay cheap on a shared, noisy machine.
#include "bench/LargestMapSetting.h"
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

void DestroySingletons()
{
    BattleGame::DestroyInstance();
    BattleLink::DestroyInstance();
    OwnPlayerData::DestroyInstance();
    MapView::DestroyInstance();
    MapPrototypeRepository::DestroyInstance();
    UnitFaceRepository::DestroyInstance();
    PrototypeRepository::DestroyInstance();
    NodeManager::DestroyInstance();
    SoundManager::DestroyInstance();
    LanguageManager::DestroyInstance();
    IconManager::DestroyInstance();
    Application::DestroyInstance();
    EngineConfig::DestroyInstance();
    Core::DestroyInstance();
}

/// A battle on a generated map of the largest setting: four players of three units each on free
/// cells (the own player's team sees from its units), and a dozen optic marks.
struct FogBattle
{
    FogBattle()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        std::filesystem::current_path(TARVIK_BIN_DIR); // where the data set lies
        EngineConfig::Instance().GetSettings().fullscreen = 0;
        if (!Application::Instance().IsInitialized())
            return;
        PrototypeRepository::Instance().LoadAll();
        const IntrusivePtr<MapSetting> setting = LargestMapSetting();
        if (!setting)
            return;
        Rng rng;
        rng.SetSeed(7);
        std::vector<IntrusivePtr<MapDynamicObject>> dynamicObjects;
        map = GenerateMap(*setting, rng, dynamicObjects);
        if (!map)
            return;
        MapView::Instance().SetMap(map->GetWidth(), map->GetHeight(), nullptr);
        BattleGame& game = BattleGame::Instance();
        game.SetMinimap(MakeIntrusive<Minimap>(map));
        game.SetOwnSide(1);
        OwnPlayerData::Instance().SetOwnPlayer(100, "Me");

        BattleUnitList::Units units;
        for (int player = 0; player < kPlayers; ++player)
            for (int i = 0; i < kUnitsPerPlayer; ++i)
            {
                IntrusivePtr<BattleUnit> unit = MakeIntrusive<BattleUnit>();
                const uint64_t owner = 100 + static_cast<uint64_t>(player);
                unit->SetUnit(MakeIntrusive<Unit>(owner * 10 + static_cast<uint64_t>(i), owner));
                unit->SetTeam(static_cast<uint8_t>(player + 1));
                unit->GetCondition().hitPoints = 50;
                unit->SetCell(FreeCell(rng));
                if (player == 0)
                    map->AddZoneSource(unit->GetCell(), kSight, 1);
                units.push_back(unit);
            }
        game.SetUnitList(MakeIntrusive<BattleUnitList>(units));
        for (int i = 0; i < kZoneMarks; ++i)
        {
            const CellPoint from = units[static_cast<size_t>(i % kUnitsPerPlayer)]->GetCell();
            const CellPoint to = FreeCell(rng);
            game.AddZoneMark(VisibilityArea{from, to.x, to.y, 2});
        }
        ready = true;
    }

    ~FogBattle() { DestroySingletons(); }

    CellPoint FreeCell(Rng& rng) const
    {
        for (;;)
        {
            const CellPoint cell(static_cast<int16_t>(rng.Next() % static_cast<uint32_t>(map->GetWidth())),
                                 static_cast<int16_t>(rng.Next() % static_cast<uint32_t>(map->GetHeight())));
            if (map->GetCellValue(cell) == 0)
                return cell;
        }
    }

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
