#include "game/battle/BattleGame.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/scene/Node.h"

// The fog of war, the minimap overlays, the path finder, the action mode and the exchange buttons
// come with the minimap.

void BattleGame::UpdateFog(bool /*clearZoneMarks*/) {}

IntrusivePtr<Node> BattleGame::BuildMinimapView()
{
    return nullptr;
}

void BattleGame::RebuildPathFinder() {}

void BattleGame::RefreshSelectedUnit(uint32_t /*actionMode*/, uint16_t /*actionItem*/) {}

bool BattleGame::UpdateExchangeButtons(bool /*hide*/)
{
    return false;
}

void OnExchangeButtonClick(const IntrusivePtr<GUIComponent>& /*component*/) {}
