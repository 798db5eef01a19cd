// The level generator on the data set's largest map setting and 1,000 paths on the generated map,
// against a plain breadth-first search over the same grid measured in the same run. The counters
// "ratio_paths_to_bfs" (wave + path read-back / plain search, per path) and "ratio_generate_to_bfs"
// (one generation / 1,000 plain searches) tell whether generation at battle start and the per-frame
// path under the mouse stay cheap on a shared, noisy machine.
#include "bench/LargestMapSetting.h"
#include "engine/core/Matrix.h"
#include "engine/core/Rng.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "game/model/map/LevelGenerator.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/map/PathFinder.h"
#include "tests/support/BuildPath.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <vector>

namespace {

constexpr int kPaths = 1000;

/// The grid the battle prepares for the path finder: every non-zero cell blocked.
Matrix PathGrid(Map& map)
{
    Matrix grid(map.GetWidth(), map.GetHeight());
    for (int16_t y = 0; y < map.GetHeight(); ++y)
        for (int16_t x = 0; x < map.GetWidth(); ++x)
            grid.At(x, y) = map.GetCellValue(CellPoint(x, y)) != 0 ? PathFinder::kBlocked : 0;
    return grid;
}

/// Plain breadth-first search over eight neighbours from start to target; the number of steps, -1
/// when unreachable.
int PlainSearch(const Matrix& grid, CellPoint start, CellPoint target)
{
    const int32_t width = grid.GetWidth();
    std::vector<int> distance(static_cast<size_t>(width * grid.GetHeight()), -1);
    std::deque<CellPoint> queue{start};
    distance[static_cast<size_t>(start.y * width + start.x)] = 0;
    while (!queue.empty())
    {
        const CellPoint cell = queue.front();
        queue.pop_front();
        const int here = distance[static_cast<size_t>(cell.y * width + cell.x)];
        if (cell == target)
            return here;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int x = cell.x + dx;
                const int y = cell.y + dy;
                if (!grid.IsInside(x, y) || grid.At(x, y) != 0 || distance[static_cast<size_t>(y * width + x)] >= 0)
                    continue;
                distance[static_cast<size_t>(y * width + x)] = here + 1;
                queue.emplace_back(static_cast<int16_t>(x), static_cast<int16_t>(y));
            }
    }
    return -1;
}

void BM_GenerateAndFindPaths(benchmark::State& state)
{
    std::filesystem::current_path(TARVIK_BIN_DIR); // where the data set lies
    const IntrusivePtr<MapSetting> setting = LargestMapSetting();
    if (!setting)
    {
        state.SkipWithError("no map setting in data/prototype");
        return;
    }
    double generateSeconds = 0;
    double pathSeconds = 0;
    double searchSeconds = 0;
    uint32_t seed = 1;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        Rng rng;
        rng.SetSeed(seed++);
        std::vector<IntrusivePtr<MapDynamicObject>> dynamicObjects;
        const IntrusivePtr<Map> map = GenerateMap(*setting, rng, dynamicObjects);
        const auto generated = std::chrono::steady_clock::now();

        const Matrix grid = PathGrid(*map);
        Rng pick;
        pick.SetSeed(seed);
        std::vector<std::pair<CellPoint, CellPoint>> pairs;
        for (int i = 0; i < kPaths; ++i)
        {
            const auto cell = [&] {
                return CellPoint(static_cast<int16_t>(pick.Next() % map->GetWidth()),
                                 static_cast<int16_t>(pick.Next() % map->GetHeight()));
            };
            const CellPoint from = cell();
            pairs.emplace_back(from, cell());
        }
        const auto pathsStart = std::chrono::steady_clock::now();
        for (const auto& [from, to] : pairs)
        {
            const PathFinder finder(&grid, from);
            benchmark::DoNotOptimize(finder.GetPath(to));
        }
        const auto pathsEnd = std::chrono::steady_clock::now();
        for (const auto& [from, to] : pairs)
            if (grid.At(from) == 0)
                benchmark::DoNotOptimize(PlainSearch(grid, from, to));
        const auto searchEnd = std::chrono::steady_clock::now();

        generateSeconds += std::chrono::duration<double>(generated - start).count();
        pathSeconds += std::chrono::duration<double>(pathsEnd - pathsStart).count();
        searchSeconds += std::chrono::duration<double>(searchEnd - pathsEnd).count();
    }
    state.counters["ratio_paths_to_bfs"] = searchSeconds > 0 ? pathSeconds / searchSeconds : 0;
    state.counters["ratio_generate_to_bfs"] = searchSeconds > 0 ? generateSeconds / searchSeconds : 0;
    MapPrototypeRepository::DestroyInstance();
    NodeManager::DestroyInstance();
}
BENCHMARK(BM_GenerateAndFindPaths)->Unit(benchmark::kMillisecond);

} // namespace
