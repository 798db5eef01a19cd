#pragma once

#include "engine/presentation/screens/TransitionScreen.h"

/// Opens the lobby behind the transition's black: resets the battle first (the lobby follows a
/// battle's end as well as the entry), pushes the lobby, refreshes it and lets the game client
/// dispatch again.
class LocationScreenOpener : public TransitionAction
{
public:
    void Execute() override;
};

/// Holds the game client and starts the transition to the lobby.
void SwitchToLocationScreen();
