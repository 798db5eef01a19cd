/*
 * Wraps a plain yes action into the question box's callback, which takes a screen.
 */
#include "game/screens/ConfirmQuestion.h"

#include "game/client/MessageBoxes.h"

#include <utility>

void AskConfirmation(const std::string& text, std::function<void()> yes)
{
    AskQuestion(text, [yes = std::move(yes)](IntrusivePtr<Screen>) { yes(); });
}
