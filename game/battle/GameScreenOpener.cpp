/*
 * Switches the main screen to the battle: the transition's action starts the battle, then lifts
 * the game client's hold so dispatch resumes.
 */
#include "game/battle/GameScreenOpener.h"

#include "game/battle/BattleGame.h"
#include "game/client/GameClient.h"
#include "game/client/MainScreenSwitch.h"

#include <memory>

void GameScreenOpener::Execute()
{
    BattleGame::Instance().Start();
    GameClient::Instance().SetHold(false);
}

void SwitchToGameScreen()
{
    BattleGame::Instance().CloseTaskScreens();
    // Nothing else is dispatched until the battle stands.
    SwitchMainScreen(std::make_unique<GameScreenOpener>());
}
