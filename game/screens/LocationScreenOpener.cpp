/*
 * Runs the lobby switch as a transition action. Execute clears the battle state, adds a new
 * LocationScreen to the screen manager and refreshes it, then lifts the client's hold.
 */
#include "game/screens/LocationScreenOpener.h"

#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/BattleGame.h"
#include "game/client/GameClient.h"
#include "game/client/MainScreenSwitch.h"
#include "game/screens/LocationScreen.h"

#include <memory>

void LocationScreenOpener::Execute()
{
    BattleGame::Instance().Reset();
    const IntrusivePtr<LocationScreen> lobby = MakeIntrusive<LocationScreen>();
    ScreenManager::Instance().AddScreen(lobby, 0);
    lobby->Refresh();
    // Lifting the hold last means dispatch resumes only after the lobby exists and has refreshed.
    GameClient::Instance().SetHold(false);
}

void SwitchToLocationScreen()
{
    SwitchMainScreen(std::make_unique<LocationScreenOpener>());
}
