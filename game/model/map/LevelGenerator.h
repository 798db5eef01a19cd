#pragma once

#include "engine/core/IntrusivePtr.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapDynamicObject.h"

#include <vector>

class MapSetting;
class Matrix;
class Rng;

/// Generates the battle map of a setting from the random generator, exactly as the game server does:
/// the background's draws first, then each compound entry's tries in file order. The map's
/// generation check value is the generator's seed after the last draw. `dynamicObjects` receives one
/// record (id 0) per placed item whose map object type is not 0. `ground`, when given, receives the
/// ground grid the placement rules worked on (it lives only during generation otherwise).
[[nodiscard]] IntrusivePtr<Map> GenerateMap(const MapSetting& setting, Rng& rng,
                                            std::vector<IntrusivePtr<MapDynamicObject>>& dynamicObjects,
                                            IntrusivePtr<Matrix>* ground = nullptr);
