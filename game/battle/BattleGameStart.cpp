#include "game/battle/BattleGame.h"

// The battle start (reading the start data, the map, the battle log, the units' views and the
// battle screen) comes with the battle screen.

void BattleGame::Start() {}
