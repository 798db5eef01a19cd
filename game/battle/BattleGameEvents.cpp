#include "game/battle/BattleGame.h"

#include "game/model/map/MapDynamicObject.h"

// The battle's events (map objects, attack results, turns, departures, weapon switches and the
// removal of dead units) come with the battle screen.

void BattleGame::OnMapObjects(const BattleOperations::MapObjectList& /*objects*/) {}

bool BattleGame::OnAttackResult(uint64_t /*unitId*/, const BattleOperations::ConditionBlock& /*block*/,
                                int8_t /*damageKind*/, int8_t /*weaponClass*/)
{
    return false;
}

bool BattleGame::OnTurnChange(uint64_t /*playerId*/, int32_t /*turnTime*/)
{
    return false;
}

bool BattleGame::OnPlayerQuit(uint64_t /*playerId*/)
{
    return false;
}

bool BattleGame::OnWeaponSwitched(uint64_t /*unitId*/)
{
    return false;
}

void BattleGame::RemoveDeadUnits() {}
