/*
 * Runs team creation as a transition action: Execute adds a MakeTeamScreen for the login's gender
 * flag to the screen manager, then lifts the client's hold.
 */
#include "game/screens/MakeTeamScreenOpener.h"

#include "engine/presentation/screens/ScreenManager.h"
#include "game/client/GameClient.h"
#include "game/client/MainScreenSwitch.h"
#include "game/screens/MakeTeamScreen.h"

#include <memory>

void MakeTeamScreenOpener::Execute()
{
    GameClient& client = GameClient::Instance();
    // A non-zero m_male builds the men's screen; zero builds the women's.
    ScreenManager::Instance().AddScreen(MakeIntrusive<MakeTeamScreen>(client.GetAuthorizationInfo().m_male), 0);
    client.SetHold(false);
}

void SwitchToMakeTeamScreen()
{
    SwitchMainScreen(std::make_unique<MakeTeamScreenOpener>());
}
