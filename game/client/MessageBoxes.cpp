/*
 * Builds message boxes whose text uses their layout's font, and puts yes-or-no questions on top of
 * the screen stack.
 */
#include "game/client/MessageBoxes.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/screens/ScreenManager.h"

#include <utility>

IntrusivePtr<MessageBoxScreen> MakeMessageBox(int kind, const std::string& text)
{
    IntrusivePtr<MessageBoxScreen> box = MakeIntrusive<MessageBoxScreen>(kind, text);
    const IntrusivePtr<GUIComponent> caption = box->FindComponent("messagetext");
    // When the layout has no "messagetext" component, the text is set with font 0.
    box->SetText(text, caption ? caption->GetFont() : 0);
    return box;
}

void AskQuestion(const std::string& text, MessageBoxScreen::CloseCallback onYes, MessageBoxScreen::CloseCallback onNo)
{
    const IntrusivePtr<MessageBoxScreen> box = MakeMessageBox(MessageBoxScreen::KindConfirm, text);
    box->SetYesCallback(std::move(onYes));
    // A null no-callback is not passed on, so the box's no callback stays unset.
    if (onNo)
        box->SetNoCallback(std::move(onNo));
    ScreenManager::Instance().AddScreen(box, 0);
}
