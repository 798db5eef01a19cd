#include "game/app/GameComposition.h"

#include "game/battle/BattleGame.h"
#include "game/battle/BattleGameOperations.h"
#include "game/client/BattleOperations.h"
#include "game/client/GameClient.h"

#include <memory>

void InstallGameLayers()
{
    BattleOperations::Install(std::make_unique<BattleGameOperations>());
    GameClient& client = GameClient::Instance();
    client.m_battleUpdate = [] { BattleGame::Instance().Update(); };
    client.m_battleReset = [] { BattleGame::Instance().Reset(); };
}

void UninstallGameLayers()
{
    BattleOperations::Install(nullptr);
    if (GameClient::HasInstance())
    {
        GameClient& client = GameClient::Instance();
        client.m_battleUpdate = nullptr;
        client.m_battleReset = nullptr;
    }
}
