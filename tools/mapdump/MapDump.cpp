// mapdump PROTOTYPE_FOLDER SETTING_ID SEED [PATH_SEED]
//
// Generates the battle map of a setting from a seed, as a battle does, and prints it as text: the
// check value, the obstacle grid as the battle sees it after generation, the placed items in map
// order, the ground grid and the dynamic map objects; with PATH_SEED also paths found on it. The
// agreement test compares this output with the Python reference in tools/mapref.

#include "engine/core/DebuggerLogTarget.h"
#include "engine/core/Log.h"
#include "engine/core/Matrix.h"
#include "engine/core/Rng.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "game/model/map/LevelGenerator.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/map/PathFinder.h"
#include "platform/os/AbsoluteFolders.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void PrintGrid(const char* title, const Matrix& grid)
{
    std::printf("%s %d %d\n", title, grid.GetWidth(), grid.GetHeight());
    for (int32_t y = 0; y < grid.GetHeight(); ++y)
    {
        for (int32_t x = 0; x < grid.GetWidth(); ++x)
            std::printf(x > 0 ? " %d" : "%d", grid.At(x, y));
        std::printf("\n");
    }
}

/// Paths between cells drawn from a generator seeded with `pathSeed`, on the grid the battle prepares
/// (every non-zero cell blocked).
void PrintPaths(Map& map, uint32_t pathSeed)
{
    constexpr int kCount = 20;
    Rng rng;
    rng.SetSeed(pathSeed);
    const uint32_t width = static_cast<uint32_t>(map.GetWidth() > 0 ? map.GetWidth() : 1);
    const uint32_t height = static_cast<uint32_t>(map.GetHeight() > 0 ? map.GetHeight() : 1);
    Matrix grid(map.GetWidth(), map.GetHeight());
    for (int16_t y = 0; y < map.GetHeight(); ++y)
        for (int16_t x = 0; x < map.GetWidth(); ++x)
            grid.At(x, y) = map.GetCellValue(CellPoint(x, y)) != 0 ? PathFinder::kBlocked : 0;
    std::printf("paths %d\n", kCount);
    for (int n = 0; n < kCount; ++n)
    {
        const auto draw = [&](uint32_t range) { return static_cast<int16_t>(static_cast<uint32_t>(rng.Next()) % range); };
        const int16_t sx = draw(width);
        const int16_t sy = draw(height);
        const int16_t tx = draw(width);
        const int16_t ty = draw(height);
        const PathFinder finder(&grid, CellPoint(sx, sy));
        std::printf("%d %d %d %d :", sx, sy, tx, ty);
        for (const CellPoint cell : finder.GetPath(CellPoint(tx, ty)))
            std::printf(" %d,%d", cell.x, cell.y);
        std::printf(" | %s\n", finder.IsUnreachable(CellPoint(tx, ty)) ? "unreachable" : "reachable");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
    {
        std::fprintf(stderr, "usage: mapdump PROTOTYPE_FOLDER SETTING_ID SEED [PATH_SEED]\n");
        return 2;
    }
    if (std::getenv("MAPDUMP_LOG"))
        Log::Instance()->AddTarget(MakeIntrusive<DebuggerLogTarget>());
    // A folder given by its absolute path is the user's, not a resource name under data/.
    const std::string folder = argv[1];
    if (!folder.empty() && folder[0] == '/')
        platform::AddAbsoluteFolder(folder);
    MapPrototypeRepository::Instance().SetFolder(folder);
    const IntrusivePtr<MapSetting> setting =
        MapPrototypeRepository::Instance().FindSetting(static_cast<uint16_t>(std::strtoul(argv[2], nullptr, 10)));
    if (!setting)
    {
        std::fprintf(stderr, "mapdump: setting %s not found in %s\n", argv[2], argv[1]);
        return 1;
    }
    Rng rng;
    rng.SetSeed(static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)));
    std::vector<IntrusivePtr<MapDynamicObject>> dynamicObjects;
    IntrusivePtr<Matrix> ground;
    const IntrusivePtr<Map> map = GenerateMap(*setting, rng, dynamicObjects, &ground);

    std::printf("check %u\n", map->GetGenerationCheckValue());
    Matrix obstacle(map->GetWidth(), map->GetHeight());
    for (int16_t y = 0; y < map->GetHeight(); ++y)
        for (int16_t x = 0; x < map->GetWidth(); ++x)
            obstacle.At(x, y) = map->GetCellValue(CellPoint(x, y));
    PrintGrid("obstacle", obstacle);
    std::printf("items %zu\n", map->GetItems().size());
    for (const IntrusivePtr<MapItem>& item : map->GetItems())
        std::printf("%d %d %d %s\n", item->GetCell().x, item->GetCell().y, item->GetState(),
                    item->GetPrototype()->GetName().c_str());
    PrintGrid("ground", *ground);
    std::printf("dynamic %zu\n", dynamicObjects.size());
    for (const IntrusivePtr<MapDynamicObject>& object : dynamicObjects)
        std::printf("%d %d %d %d\n", object->GetKind(), object->GetState(), object->GetCell().x, object->GetCell().y);
    if (argc == 5)
        PrintPaths(*map, static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)));
    std::fflush(stdout);
    // The prototypes' nodes hold sprites of the graphics layer, whose state is torn down at exit before
    // the singletons created after it: release them first.
    MapPrototypeRepository::DestroyInstance();
    NodeManager::DestroyInstance();
    return 0;
}
