// A battle frame on the data set's largest map setting: every unit's figure with its life bar and
// marker, a status label over each unit and a grenade in flight from each unit, updated and drawn
// as the battle screen's frame does, against drawing the very quads that frame hands the graphics
// layer (recorded once: the same textures, sizes, colours and blend modes) straight through it,
// measured in the same run. The rasteriser's work is the same on both sides, so the counter
// "ratio_frame_to_direct" is what the engine adds to it: the scene update, the render list walk and
// the sprites. Its limit is 1.5: a frame may cost half as much again as its own drawing, no more,
// so that a busy moment of a battle stays as smooth as a quiet one on a shared, noisy machine.
#include "bench/BattleBench.h"
#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/Rng.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/RenderList.h"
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
#include "platform/hge/HgeTestDriver.h"
#include "platform/hge/hge.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr int kPlayers = 4;
constexpr int kUnitsPerPlayer = 3;
/// Long enough that no projectile lands while the benchmark runs.
constexpr int32_t kFlightMs = 100000000;

struct BusyBattle
{
    BusyBattle()
    {
        Rng rng;
        map = MakeLargestBattleMap(7, rng);
        if (!map)
            return;
        Core::Instance().GetGameTimer()->SetRunning(true);
        BattleGame& game = BattleGame::Instance();
        const BattleUnitList::Units units = StartBenchBattle(map, rng, kPlayers, kUnitsPerPlayer, 10.0f, kPlayers);
        game.UpdateFog(true);
        // A label over every unit and a grenade from every unit to the next one.
        for (size_t i = 0; i < units.size(); ++i)
        {
            const CellPoint cell = units[i]->GetCell();
            MapView::Instance().AddFloatingNode(
                cell,
                BuildStatusLabel("#{!0xFFFF2200}Melee", "#{!0xFFFF0000}Critical hit", "#{!0xFFFF0000}25",
                                 NodeManager::Instance().CreateNode("/object/status/eff_damage_critical.xml")),
                0);
            game.ShowProjectile(cell, units[(i + 1) % units.size()]->GetCell(), -60.0f, -80.0f, kFlightMs);
        }
        hge = Application::Instance().GetHge();
        // The first frame loads what it draws; the second one is recorded.
        Frame();
        hgetest::SetQuadRecording(true);
        Frame();
        hgetest::SetQuadRecording(false);
        quads = hgetest::RecordedQuads();
        ready = !quads.empty();
    }

    ~BusyBattle() { DestroyBattleSingletons(); }

    /// One battle frame: the scene steps (keyframes, figures, pop-ups) and is drawn.
    void Frame()
    {
        Application::Instance().UpdateScene();
        hge->Gfx_BeginScene();
        hge->Gfx_Clear(0);
        (void)Application::Instance().GetRenderList().RenderScene();
        hge->Gfx_EndScene();
    }

    void DirectFrame()
    {
        hge->Gfx_BeginScene();
        hge->Gfx_Clear(0);
        for (const hgeQuad& quad : quads)
            hge->Gfx_RenderQuad(&quad);
        hge->Gfx_EndScene();
    }

    IntrusivePtr<Map> map;
    HGE* hge = nullptr;
    /// The quads of one frame as the graphics layer received them; their textures live in the scene.
    std::vector<hgeQuad> quads;
    bool ready = false;
};

void BM_BattleFrame(benchmark::State& state)
{
    BusyBattle battle;
    if (!battle.ready)
    {
        state.SkipWithError("no display driver or no map setting in data/prototype");
        return;
    }
    double frameSeconds = 0;
    double directSeconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        battle.Frame();
        const auto framed = std::chrono::steady_clock::now();
        battle.DirectFrame();
        const auto drawn = std::chrono::steady_clock::now();
        frameSeconds += std::chrono::duration<double>(framed - start).count();
        directSeconds += std::chrono::duration<double>(drawn - framed).count();
    }
    state.counters["quads"] = static_cast<double>(battle.quads.size());
    state.counters["ratio_frame_to_direct"] = directSeconds > 0 ? frameSeconds / directSeconds : 0;
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);

} // namespace
