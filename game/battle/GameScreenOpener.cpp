#include "game/battle/GameScreenOpener.h"

#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/BattleGame.h"
#include "game/client/GameClient.h"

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
    GameClient::Instance().SetHold(true);
    const IntrusivePtr<TransitionScreen> transition = MakeIntrusive<TransitionScreen>();
    transition->SetCallback(std::make_unique<GameScreenOpener>());
    ScreenManager::Instance().AddScreen(transition, 0);
}
