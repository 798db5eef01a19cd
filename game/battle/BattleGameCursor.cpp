#include "game/battle/BattleGame.h"

#include "game/battle/BattleUnit.h"
#include "game/model/items/Stuff.h"
#include "game/model/prototypes/StuffPrototype.h"

// Cursor feedback, the path preview, attack checks and the weapon zones come with the battle's
// input.

bool BattleGame::SetCursorCell(CellPoint /*cell*/, bool /*force*/)
{
    return false;
}

void BattleGame::UpdateCursor() {}

void BattleGame::UpdatePathPreview(int32_t /*actionPoints*/) {}

void BattleGame::ShowActionPointCost(Vector2 /*position*/, int32_t /*kind*/, int32_t /*cost*/, bool /*showRemaining*/)
{
}

std::string BattleGame::CheckAttack(const IntrusivePtr<BattleUnit>& /*unit*/, CellPoint /*target*/)
{
    return std::string();
}

void BattleGame::ShowViewZone(CellPoint /*cell*/, const IntrusivePtr<StuffPrototype>& /*optic*/, bool /*ok*/) {}

void BattleGame::ShowShotZone(CellPoint /*shooter*/, CellPoint /*target*/, const IntrusivePtr<Stuff>& /*weapon*/) {}
