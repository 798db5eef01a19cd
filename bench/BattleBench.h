#pragma once

#include "bench/BenchEngine.h"
#include "bench/LargestMapSetting.h"
#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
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
#include "game/model/map/LevelGenerator.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/map/MapView.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/Unit.h"
#include "tests/support/BuildPath.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

// What the battle benchmarks share: a battle map of the data set's largest setting under SDL's dummy
// driver, free cells on it, and the singletons let go in the end.

/// The prototypes loaded and a map of the largest setting generated from `seed`, the map view sized
/// to it; null without a display driver or a map setting in the data set beside the programs.
inline IntrusivePtr<Map> MakeLargestBattleMap(uint32_t seed, Rng& rng)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    std::filesystem::current_path(TARVIK_BIN_DIR); // where the data set lies
    EngineConfig::Instance().GetSettings().fullscreen = 0;
    if (!Application::Instance().IsInitialized())
        return nullptr;
    PrototypeRepository::Instance().LoadAll();
    const IntrusivePtr<MapSetting> setting = LargestMapSetting();
    if (!setting)
        return nullptr;
    rng.SetSeed(seed);
    std::vector<IntrusivePtr<MapDynamicObject>> dynamicObjects;
    IntrusivePtr<Map> map = GenerateMap(*setting, rng, dynamicObjects);
    if (map)
        MapView::Instance().SetMap(map->GetWidth(), map->GetHeight(), nullptr);
    return map;
}

/// A random cell that nothing on the map blocks.
inline CellPoint FreeBattleCell(Map& map, Rng& rng)
{
    for (;;)
    {
        const CellPoint cell(static_cast<int16_t>(rng.Next() % static_cast<uint32_t>(map.GetWidth())),
                             static_cast<int16_t>(rng.Next() % static_cast<uint32_t>(map.GetHeight())));
        if (map.GetCellValue(cell) == 0)
            return cell;
    }
}

/// A battle over `map` seen from player 100 (team 1): `players` players of `unitsPerPlayer` units
/// each on free cells, the unit list set; `sight` (> 0) gives the units of the players below
/// `sightPlayers` a zone source of that radius. The units, by player.
inline BattleUnitList::Units StartBenchBattle(const IntrusivePtr<Map>& map, Rng& rng, int players, int unitsPerPlayer,
                                              float sight, int sightPlayers)
{
    BattleGame& game = BattleGame::Instance();
    game.SetMinimap(MakeIntrusive<Minimap>(map));
    game.SetOwnSide(1);
    OwnPlayerData::Instance().SetOwnPlayer(100, "Me");
    BattleUnitList::Units units;
    for (int player = 0; player < players; ++player)
        for (int i = 0; i < unitsPerPlayer; ++i)
        {
            IntrusivePtr<BattleUnit> unit = MakeIntrusive<BattleUnit>();
            const uint64_t owner = 100 + static_cast<uint64_t>(player);
            unit->SetUnit(MakeIntrusive<Unit>(owner * 10 + static_cast<uint64_t>(i), owner));
            unit->SetTeam(static_cast<uint8_t>(player + 1));
            unit->GetCondition().hitPoints = 50;
            unit->SetCell(FreeBattleCell(*map, rng));
            if (sight > 0.0f && player < sightPlayers)
                map->AddZoneSource(unit->GetCell(), sight, 1);
            units.push_back(unit);
        }
    game.SetUnitList(MakeIntrusive<BattleUnitList>(units));
    return units;
}

inline void DestroyBattleSingletons()
{
    BattleGame::DestroyInstance();
    BattleLink::DestroyInstance();
    OwnPlayerData::DestroyInstance();
    ScreenManager::DestroyInstance();
    MapView::DestroyInstance();
    MapPrototypeRepository::DestroyInstance();
    UnitFaceRepository::DestroyInstance();
    PrototypeRepository::DestroyInstance();
    DestroyEngineSingletons();
}
