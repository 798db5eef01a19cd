#include "game/client/MainScreenSwitch.h"

#include "engine/presentation/screens/ScreenManager.h"
#include "game/client/GameClient.h"

void SwitchMainScreen(std::unique_ptr<TransitionAction> opener)
{
    GameClient::Instance().SetHold(true);
    const IntrusivePtr<TransitionScreen> transition = MakeIntrusive<TransitionScreen>();
    transition->SetCallback(std::move(opener));
    // Period 0: the fade runs every frame.
    ScreenManager::Instance().AddScreen(transition, 0);
}
