#include "game/client/MainScreenSwitch.h"

#include "engine/presentation/screens/ScreenManager.h"
#include "game/client/GameClient.h"

namespace {

/// Clears what is left of the old picture before the new main screen is built: the transition takes
/// only the top screen, and with an overlay on top the old main screen would stay below the new one
/// (a hidden lobby refreshed by later messages, a battle screen under the result screen).
class ClearingOpener : public TransitionAction
{
public:
    explicit ClearingOpener(std::unique_ptr<TransitionAction> opener) : m_opener(std::move(opener)) {}

    void Execute() override
    {
        ScreenManager& manager = ScreenManager::Instance();
        // One by one from the top (not RemoveAllScreens, which reports the empty stack as an error):
        // each overlay goes before the screen it lies on, so its destructor commits or reverts its
        // changes while the screen below still stands.
        while (manager.GetScreenCount() > 0)
            (void)manager.RemoveScreen(nullptr);
        if (m_opener)
            m_opener->Execute();
    }

private:
    std::unique_ptr<TransitionAction> m_opener;
};

} // namespace

void SwitchMainScreen(std::unique_ptr<TransitionAction> opener)
{
    GameClient::Instance().SetHold(true);
    const IntrusivePtr<TransitionScreen> transition = MakeIntrusive<TransitionScreen>();
    transition->SetCallback(std::make_unique<ClearingOpener>(std::move(opener)));
    // Period 0: the fade runs every frame.
    ScreenManager::Instance().AddScreen(transition, 0);
}
