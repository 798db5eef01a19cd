#include "game/battle/BattleGame.h"

#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitView.h"

// The server's updates of units, participants, items and traps (messages 203, 205, 206, 220, 221,
// 222). The operations themselves come with the battle's events; the status icons serve the
// inventory update already.

void UpdateUnitStatusIcons(const IntrusivePtr<BattleUnit>& unit)
{
    if (unit && unit->GetView())
        unit->GetView()->UpdateStatusIcons(unit->GetCondition(), unit->IsOverloaded());
}

bool BattleGame::SetUnitStatusBytes(uint64_t /*unitId*/, uint8_t /*movePoints*/, uint8_t /*commonPoints*/)
{
    return false;
}

bool BattleGame::SetUnitStateBlock(uint64_t /*unitId*/, const BattleOperations::UnitStateBlock& /*block*/)
{
    return false;
}

bool BattleGame::SetParticipantValue(uint64_t /*playerId*/, int32_t /*value*/)
{
    return false;
}

bool BattleGame::ConsumeStuff(uint64_t /*unitId*/, uint64_t /*stuffId*/)
{
    return false;
}

bool BattleGame::OnTrapPlaced(uint64_t /*ownerId*/, uint16_t /*side*/, uint16_t /*trapPrototypeId*/,
                              uint64_t /*trapStuffId*/, uint16_t /*placement*/)
{
    return false;
}

bool BattleGame::OnUseStuffAtCell(uint64_t /*unitId*/, CellPoint /*cell*/, uint16_t /*prototypeId*/)
{
    return false;
}
