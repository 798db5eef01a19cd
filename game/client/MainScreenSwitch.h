#pragma once

#include "engine/presentation/screens/TransitionScreen.h"

#include <memory>

/// Starts the switch of the main screen: holds the game client (no message is dispatched against a
/// screen that is being replaced), and pushes a transition that runs `opener` behind its black. The
/// opener builds and pushes the new screen and ends with `GameClient::SetHold(false)` (the result
/// screen's opener leaves the hold to that screen). At the fade's middle every screen goes, the top
/// one first, before the opener runs: the new main screen never stands over the old one. Every
/// main-screen switch goes through here.
void SwitchMainScreen(std::unique_ptr<TransitionAction> opener);
