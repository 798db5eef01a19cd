#include "game/screens/ConfirmQuestion.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"

#include <utility>

void AskConfirmation(const std::string& text, std::function<void()> yes)
{
    const IntrusivePtr<MessageBoxScreen> box = MakeIntrusive<MessageBoxScreen>(MessageBoxScreen::KindConfirm, text);
    const IntrusivePtr<GUIComponent> caption = box->FindComponent("messagetext");
    box->SetText(text, caption ? caption->GetFont() : 0);
    box->SetYesCallback([yes = std::move(yes)](IntrusivePtr<Screen>) { yes(); });
    ScreenManager::Instance().AddScreen(box, 0);
}
