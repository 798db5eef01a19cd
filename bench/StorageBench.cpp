// The unit storage screen with a storage of 500 stuff, against a baseline measured in the same run,
// under SDL's dummy video driver over the build's data set:
// - "ratio_to_rows_once": one move of a stuff from the storage into the backpack by a right click
//   (which rebuilds both grids, the slots and the texts), against building the pictures and hover
//   texts of the same stuff once, without grids. Tells whether a move costs much more than the
//   pictures it cannot avoid.
#include "bench/BenchEngine.h"
#include "bench/HeadlessEnvironment.h"
#include "engine/core/BaseFile.h"
#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/battle/BuildStuffView.h"
#include "game/client/GameClient.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/items/StuffHintText.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/prototypes/WeaponPrototype.h"
#include "game/model/units/Unit.h"
#include "game/model/units/UnitStats.h"
#include "game/model/world/PlayerInfo.h"
#include "game/screens/UnitStorageScreen.h"
#include "tests/support/BuildPath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStorageStuff = 500;
/// Prototypes of the data set the storage is filled with, in turn: armour, weapons, medical kits,
/// rounds, optics, traps.
constexpr std::array<uint16_t, 8> kPrototypes = {1001, 1106, 1103, 1201, 1301, 1501, 1401, 1101};

void Prepare()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    const std::filesystem::path home = PrepareHeadlessEnvironment("tarvik-bench-storage");
    Core::Instance().SetStoragePath(home.string() + "/");
    std::filesystem::current_path(TARVIK_BIN_DIR);
    EngineConfig::Instance().GetSettings().fullscreen = 0;
    BaseFile::SetShortStringLengths(true);
    (void)Application::Instance();
    PrototypeRepository::Instance().LoadAll();
    // Nothing leaves the process: the screen's save at its end is dropped.
    GameClient::Instance().m_sendHook = [](const IntrusivePtr<Command>&) { return true; };
    OwnPlayerData& own = OwnPlayerData::Instance();
    own.SetOwnPlayerInfo(MakeIntrusive<PlayerInfo>(500, "Bob", 5));
    IntrusivePtr<GameContainer> storage = MakeIntrusive<GameContainer>(500, int16_t{kStorageStuff + 10});
    for (int i = 0; i < kStorageStuff; ++i)
    {
        IntrusivePtr<Stuff> stuff = MakeIntrusive<Stuff>();
        stuff->SetPrototype(kPrototypes[static_cast<size_t>(i) % kPrototypes.size()]);
        stuff->SetId(static_cast<uint64_t>(1000 + i));
        storage->AddStuff(stuff, -1);
    }
    own.SetStorage(storage);
    for (int slot = 0; slot < OwnPlayerData::kSquadSize; ++slot)
    {
        const uint64_t id = 101 + static_cast<uint64_t>(slot);
        own.SetSquadUnit(slot, MakeIntrusive<Unit>(id, 500), MakeIntrusive<GameContainer>(id, int16_t{12}));
    }
}

/// The pictures and hover texts of the working copies' stuff built once, as the grids build them,
/// without the grids.
Clock::duration BuildRowsOnce(const UnitStorageScreen& screen)
{
    UnitStats stats;
    const Clock::time_point start = Clock::now();
    std::vector<IntrusivePtr<Node>> rows;
    for (int side = 0; side < 2; ++side)
    {
        const GameContainer& container = *screen.GetWorkingContainer(side);
        for (const IntrusivePtr<Stuff>& stuff : container.GetItems())
        {
            rows.push_back(stuff->GetKind() == WeaponPrototype::kKind ? BuildStuffView(stuff, container, &stats)
                                                                       : stuff->CreateIconNode(&stats, 5, true));
            benchmark::DoNotOptimize(GetStuffHintText(stuff, &stats, 5, &container, true));
        }
    }
    benchmark::DoNotOptimize(rows.data());
    return Clock::now() - start;
}

void BM_StorageMoveAgainstRowsOnce(benchmark::State& state)
{
    Prepare();
    const IntrusivePtr<UnitStorageScreen> screen = MakeIntrusive<UnitStorageScreen>(0);
    ScreenManager::Instance().AddScreen(screen, 0);
    Clock::duration moveTime{};
    Clock::duration rowsTime{};
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        screen->OnRightClick(UnitStorageScreen::kStoragePlace, 0);
        const Clock::duration elapsed = Clock::now() - start;
        moveTime += elapsed;
        rowsTime += BuildRowsOnce(*screen);
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        // Back to the end of the storage for the next round (not timed).
        state.PauseTiming();
        screen->OnRightClick(UnitStorageScreen::kInventoryPlace, screen->GetWorkingContainer(0)->GetCount() - 1);
        state.ResumeTiming();
    }
    state.counters["ratio_to_rows_once"] =
        static_cast<double>(moveTime.count()) / static_cast<double>(std::max<Clock::rep>(rowsTime.count(), 1));
    (void)ScreenManager::Instance().RemoveScreen(screen);
}
BENCHMARK(BM_StorageMoveAgainstRowsOnce)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

/// The game's singletons, then the engine's: screens and scenes before the graphics.
void DestroyAll()
{
    ScreenManager::DestroyInstance();
    OwnPlayerData::DestroyInstance();
    GameClient::DestroyInstance();
    PrototypeRepository::DestroyInstance();
    DestroyEngineSingletons();
}

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksThenTeardown(argc, argv, DestroyAll);
}
