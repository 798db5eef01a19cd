// The shop's item grid over 2,000 offers in one category, against a baseline measured in the same
// run, under SDL's dummy video driver over the build's data set:
// - "ratio_to_cells_once" of BM_ShopGridRebuild: the list rebuilt from scratch (a category change
//   back and forth, the other category empty), against building the same 2,000 cells' icons and
//   price texts once, without the list.
// - "ratio_to_cells_once" of BM_ShopGridInPlace: the list redrawn in place (a click in the list,
//   with a weapon selected so that related items are marked), against the same baseline.
#include "bench/HeadlessEnvironment.h"
#include "engine/core/BaseFile.h"
#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/MemoryFile.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/TextBuilder.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/Unit.h"
#include "game/model/world/PlayerInfo.h"
#include "game/model/world/ShopAssortment.h"
#include "game/screens/ShopScreen.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Number of offers in the "All" category, and also the number of cells the baseline builds, so
// both sides of the ratio cover the same count.
constexpr int kOffers = 2000;
// Prototype ids cycled by index modulo 8, both in the assortment and in the baseline; for example,
// offer 9 gets 1301 (9 % 8 = 1).
constexpr std::array<uint16_t, 8> kPrototypes = {1101, 1301, 1701, 1705, 1001, 1201, 1107, 1303};
// Written as the price of each of the eight prototypes, and appended to the baseline's price text.
constexpr uint32_t kPrice = 150;

// Always writes a 16-bit length prefix. ReadString expects this only while short string lengths
// are on, which Prepare turns on before Assortment runs.
void PutString(MemoryFile& file, const std::string& text)
{
    file << static_cast<uint16_t>(text.size());
    (void)file.Write(text.data(), static_cast<int32_t>(text.size()));
}

/// Items: one category "All" of 2,000 offers and an empty one; no elements, no abilities.
IntrusivePtr<ShopAssortment> Assortment()
{
    // Fields are written in the order and widths the ShopAssortment constructor reads them. A
    // changed width or count shifts every later field.
    IntrusivePtr<MemoryFile> file = MakeIntrusive<MemoryFile>();
    *file << uint32_t{1} << int16_t{3};
    *file << static_cast<int16_t>(kPrototypes.size());
    // Each of the eight prototypes gets the shared price and a zero 32-bit field.
    for (uint16_t id : kPrototypes)
        *file << id << kPrice << uint32_t{0};
    PutString(*file, "Goods");
    *file << uint32_t{0} << int16_t{0} << int16_t{2};
    PutString(*file, "All");
    *file << uint32_t{3} << int16_t{kOffers};
    // The 2,000 offers cycle through the eight prototypes in order.
    for (int index = 0; index < kOffers; ++index)
        *file << kPrototypes[static_cast<size_t>(index) % kPrototypes.size()];
    *file << int16_t{0};
    PutString(*file, "None");
    *file << uint32_t{4} << int16_t{0} << int16_t{0};
    // Two more records, each written with zero counts and the name "Empty".
    for (int part = 1; part < 3; ++part)
    {
        *file << int16_t{0};
        PutString(*file, "Empty");
        *file << uint32_t{0} << int16_t{0} << int16_t{0};
    }
    (void)file->Seek(0, BaseFile::Begin);
    // Reads go from the stream's position, so the rewind to 0 above is needed; without it, reading
    // would start at the end of the written bytes.
    return MakeIntrusive<ShopAssortment>(*file);
}

// One-time setup shared by both benchmarks. The static flag turns repeat calls into no-ops, so the
// singletons live on until DestroyShop.
void Prepare()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    // The headless environment's folder becomes the storage path, with a trailing slash appended.
    const std::filesystem::path home = PrepareHeadlessEnvironment("tarvik-bench-shop");
    Core::Instance().SetStoragePath(home.string() + "/");
    std::filesystem::current_path(TARVIK_BIN_DIR);
    EngineConfig::Instance().GetSettings().fullscreen = 0;
    // Must come before Assortment, whose strings carry 16-bit prefixes.
    BaseFile::SetShortStringLengths(true);
    (void)Application::Instance();
    // Prototypes and faces are loaded before the units and the assortment are created.
    PrototypeRepository::Instance().LoadAll();
    UnitFaceRepository::Instance().Load();
    OwnPlayerData& own = OwnPlayerData::Instance();
    own.SetOwnPlayerInfo(MakeIntrusive<PlayerInfo>(0, "Bob", 1));
    // Three squad units, with ids 101 to 103.
    for (int slot = 0; slot < 3; ++slot)
        own.SetSquadUnit(slot, MakeIntrusive<Unit>(101 + static_cast<uint64_t>(slot), 500), nullptr);
    own.SetShopAssortment(Assortment());
}

/// The cells' icons and price texts built once, as the grid builds them, without the list.
Clock::duration BuildCellsOnce()
{
    // The baseline's timing covers everything it allocates and builds.
    const Clock::time_point start = Clock::now();
    // One default stats object is shared by every icon.
    const UnitStats stats{};
    std::vector<IntrusivePtr<Node>> cells;
    // Reserving up front keeps vector growth out of the measured time.
    cells.reserve(kOffers);
    for (int index = 0; index < kOffers; ++index)
    {
        IntrusivePtr<Stuff> stuff = MakeIntrusive<Stuff>();
        stuff->SetPrototype(kPrototypes[static_cast<size_t>(index) % kPrototypes.size()]);
        IntrusivePtr<Node> icon = stuff->CreateIconNode(&stats, 1, true);
        IntrusivePtr<Node> price = MakeIntrusive<Node>();
        // The price text is ShopScreen's affordable-price prefix followed by "150".
        BuildTextNode(std::string(ShopScreen::kAffordablePrice) + std::to_string(kPrice), price, 1, 0xFFFFFFFFu, -1,
                      0xFF000000u);
        icon->AddChild(price);
        cells.push_back(icon);
    }
    // Keeps the built cells from being optimized away before the clock stops.
    benchmark::DoNotOptimize(cells.data());
    return Clock::now() - start;
}

// Each iteration times the grid step on its own, then runs the baseline. Only the step's time is
// reported as the iteration time. The ratio divides the summed times; for example, 5 steps of 30
// ms against 5 baselines of 10 ms gives 150 / 50 = 3.0.
template <typename Step>
void MeasureAgainstCellsOnce(benchmark::State& state, ShopScreen& shop, Step step)
{
    Clock::duration gridTime{};
    Clock::duration cellsTime{};
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        step(shop);
        const Clock::duration elapsed = Clock::now() - start;
        gridTime += elapsed;
        // The baseline runs after the step's clock has stopped, so it never counts toward the
        // reported time.
        cellsTime += BuildCellsOnce();
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
    // The denominator is at least 1 tick, so an empty baseline cannot divide by zero.
    state.counters["ratio_to_cells_once"] =
        static_cast<double>(gridTime.count()) / static_cast<double>(std::max<Clock::rep>(cellsTime.count(), 1));
}

void BM_ShopGridRebuild(benchmark::State& state)
{
    Prepare();
    const IntrusivePtr<ShopScreen> shop = MakeIntrusive<ShopScreen>();
    // The screen is refreshed once, outside the timed loop.
    shop->Refresh(1000000, 100);
    MeasureAgainstCellsOnce(state, *shop, [](ShopScreen& screen) {
        // Switching to the empty category and back to 0 forces all 2,000 cells to be rebuilt from
        // scratch.
        screen.SelectCategory(1);
        screen.SelectCategory(0);
    });
}
// Five iterations, in manual time, reported in milliseconds.
BENCHMARK(BM_ShopGridRebuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ShopGridInPlace(benchmark::State& state)
{
    Prepare();
    const IntrusivePtr<ShopScreen> shop = MakeIntrusive<ShopScreen>();
    shop->Refresh(1000000, 100);
    // Selects the first entry of list 0 before timing, so each in-place redraw also marks related
    // items.
    shop->GetList(0)->SetSelectedIndex(0);
    MeasureAgainstCellsOnce(state, *shop, [](ShopScreen& screen) { screen.RefreshGrid(); });
}
BENCHMARK(BM_ShopGridInPlace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Runs after every benchmark has finished. Screens and game data go first, and engine singletons
// follow with Core last.
void DestroyShop()
{
    ScreenManager::DestroyInstance();
    OwnPlayerData::DestroyInstance();
    UnitFaceRepository::DestroyInstance();
    PrototypeRepository::DestroyInstance();
    SoundManager::DestroyInstance();
    NodeManager::DestroyInstance();
    InputManager::DestroyInstance();
    LanguageManager::DestroyInstance();
    IconManager::DestroyInstance();
    Application::DestroyInstance();
    EngineConfig::DestroyInstance();
    Core::DestroyInstance();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Unknown command-line arguments end the run with exit code 1, before any benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Teardown follows Shutdown, because the benchmarks' shared singletons stay alive until then.
    DestroyShop();
    return 0;
}
