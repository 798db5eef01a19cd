#pragma once

#include "engine/presentation/screens/TransitionScreen.h"

#include <string>

/// The opener of the switch to the result screen: ends the battle for the client behind the
/// transition's black and shows the result. Unlike the other openers it leaves the game client
/// held: the result screen releases the hold when the player closes it. A result screen that could
/// never be closed (no layout, no button) is not shown and the hold is released at once.
class GameFinishScreenOpener : public TransitionAction
{
public:
    explicit GameFinishScreenOpener(std::string layoutPath = "/gui/gamefinishscreen.xml");
    void Execute() override;

private:
    std::string m_layoutPath;
};

/// Holds the game client and starts the transition to the result screen.
void SwitchToGameFinishScreen();
