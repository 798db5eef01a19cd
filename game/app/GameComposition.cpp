/*
 * Puts the game's implementations into the protocol layer's seams: the battle operations, the
 * client screens, the loader hook and the client's battle update and reset callbacks. Uninstalling
 * sets each back to null.
 */
#include "game/app/GameComposition.h"

#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/BattleGame.h"
#include "game/battle/BattleGameOperations.h"
#include "game/client/BattleOperations.h"
#include "game/client/ClientScreens.h"
#include "game/client/ClientStartup.h"
#include "game/client/GameClient.h"
#include "game/screens/GameClientScreens.h"
#include "game/screens/LoaderScreen.h"

#include <memory>

void InstallGameLayers()
{
    BattleOperations::Install(std::make_unique<BattleGameOperations>());
    GameClient& client = GameClient::Instance();
    // The callbacks look up the battle singleton only when called, so installing them does not
    // create it.
    client.m_battleUpdate = [] { BattleGame::Instance().Update(); };
    client.m_battleReset = [] { BattleGame::Instance().Reset(); };
    ClientScreens::Install(std::make_unique<GameClientScreens>());
    ClientStartup::SetLoaderHook([] { ScreenManager::Instance().AddScreen(MakeIntrusive<LoaderScreen>(), 0); });
}

void UninstallGameLayers()
{
    BattleOperations::Install(nullptr);
    ClientScreens::Install(nullptr);
    ClientStartup::SetLoaderHook(nullptr);
    // The callbacks are cleared only when a client exists.
    if (GameClient::HasInstance())
    {
        GameClient& client = GameClient::Instance();
        client.m_battleUpdate = nullptr;
        client.m_battleReset = nullptr;
    }
}
