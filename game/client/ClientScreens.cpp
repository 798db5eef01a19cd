/*
 * Keeps the installed screens in a function-local slot and hands them out through Get. The default
 * object answers IsOpen from the screen manager and accepts every trade container.
 */
#include "game/client/ClientScreens.h"

#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/screens/ScreenManager.h"

namespace {

std::unique_ptr<ClientScreens>& Installed()
{
    static std::unique_ptr<ClientScreens> screens;
    return screens;
}

} // namespace

ClientScreens& ClientScreens::Get()
{
    static ClientScreens fallback;
    return Installed() ? *Installed() : fallback;
}

void ClientScreens::Install(std::unique_ptr<ClientScreens> screens)
{
    Installed() = std::move(screens);
}

bool ClientScreens::IsOpen(const std::string& name) const
{
    // False while no screen manager exists yet, rather than asking for its instance.
    return ScreenManager::HasInstance() && ScreenManager::Instance().FindScreen(name) != nullptr;
}

bool ClientScreens::SetTradeOwnContainer(const IntrusivePtr<GameContainer>& /*container*/)
{
    return true;
}
