#pragma once

#include "engine/presentation/screens/TransitionScreen.h"

/// Builds team creation behind the transition's black, for the gender of the account's login, and
/// lets the game client dispatch again.
class MakeTeamScreenOpener : public TransitionAction
{
public:
    void Execute() override;
};

/// Holds the game client and starts the transition to team creation.
void SwitchToMakeTeamScreen();
