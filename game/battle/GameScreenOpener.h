#pragma once

#include "engine/presentation/screens/TransitionScreen.h"

/// The opener of the switch to the battle screen: starts the battle behind the transition's black,
/// then lets the game client dispatch again.
class GameScreenOpener : public TransitionAction
{
public:
    void Execute() override;
};

/// Closes the task screens, holds the game client and starts the transition to the battle screen.
void SwitchToGameScreen();
