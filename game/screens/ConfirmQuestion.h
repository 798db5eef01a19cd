#pragma once

#include <functional>
#include <string>

/// Lays a yes-or-no box with `text` over the screens; `yes` runs once the box has closed by its yes
/// button. The action should find the screen it acts on again: the one that asked may have gone.
void AskConfirmation(const std::string& text, std::function<void()> yes);
