#include "game/battle/GameScreen.h"

// The selected unit's panel in the toolbar (points, weapon slots, status icons) is drawn by the
// toolbar; until it is, the battle's calls into the panel leave the toolbar as the layout made it.

void GameScreen::UpdateUnitPanel(const IntrusivePtr<BattleUnit>& /*unit*/) {}

void GameScreen::ShowActionPoints(const IntrusivePtr<BattleUnit>& /*unit*/, int32_t /*kind*/, int32_t /*cost*/) {}

void GameScreen::ShowSecondWeaponSlot(bool /*show*/) {}
