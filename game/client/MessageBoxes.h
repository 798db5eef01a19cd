#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/screens/MessageBoxScreen.h"

#include <string>

/// A message box of `kind` (`MessageBoxScreen::Kind`) whose "messagetext" shows `text` in the font
/// its layout gives that component; not yet on the screens, so that the caller can set its buttons.
[[nodiscard]] IntrusivePtr<MessageBoxScreen> MakeMessageBox(int kind, const std::string& text);

/// Puts a yes-or-no question showing `text` on top of the screens. The answers' callbacks run after
/// the box closed; the box may outlive the screen that asked, so they look their screen up again.
void AskQuestion(const std::string& text, MessageBoxScreen::CloseCallback onYes,
                 MessageBoxScreen::CloseCallback onNo = nullptr);
