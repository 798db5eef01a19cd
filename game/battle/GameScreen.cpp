#include "game/battle/GameScreen.h"

// The screen's layout, input, toolbar, players' list and chat come with the battle screen itself;
// until then the battle game's calls into it have nothing to show.

GameScreen::GameScreen()
{
    SetName(kName);
}

GameScreen::~GameScreen() = default;

void GameScreen::UpdateUnitPanel(const IntrusivePtr<BattleUnit>& /*unit*/) {}

void GameScreen::UpdatePlayerList() {}

void GameScreen::AddChatLine(const std::string& /*text*/) {}

void GameScreen::SetOwnTurn(bool /*ownTurn*/) {}

void GameScreen::ShowActionPoints(const IntrusivePtr<BattleUnit>& /*unit*/, int32_t /*kind*/, int32_t /*cost*/) {}
