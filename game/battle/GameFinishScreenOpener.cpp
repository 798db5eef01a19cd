/*
 * Builds and shows the battle result screen once the transition has covered the view. The battle
 * state is reset first, and then the result screen is built from the stored layout path. Only a
 * screen that `CanClose` reports closable goes to the screen manager. Any other screen is logged
 * as an error and dropped, and the game client's hold is released at once.
 */
#include "game/battle/GameFinishScreenOpener.h"

#include "engine/core/Log.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/BattleGame.h"
#include "game/battle/GameFinishScreen.h"
#include "game/client/GameClient.h"
#include "game/client/MainScreenSwitch.h"

#include <memory>
#include <utility>

GameFinishScreenOpener::GameFinishScreenOpener(std::string layoutPath) : m_layoutPath(std::move(layoutPath)) {}

void GameFinishScreenOpener::Execute()
{
    BattleGame::Instance().Reset();
    const IntrusivePtr<GameFinishScreen> screen = MakeIntrusive<GameFinishScreen>(m_layoutPath);
    if (!screen->CanClose())
    {
        // Only the screen's buttons would release the hold; without them the client would stay
        // deaf for good.
        *GetLog() << LogLevel::Error << "Game finish screen cannot be closed (" << m_layoutPath
                  << "): not shown, messages dispatched again" << LogEnd();
        GameClient::Instance().SetHold(false);
        return;
    }
    ScreenManager::Instance().AddScreen(screen, 0);
}

void SwitchToGameFinishScreen()
{
    SwitchMainScreen(std::make_unique<GameFinishScreenOpener>());
}
