#include "game/battle/WayPointManager.h"

#include "game/battle/BattleUnit.h"

// The walk itself (the constructor over a path and its steps) comes with the move orders.

WayPointManager::~WayPointManager() = default;
