/*
 * Adds a new intro screen for the stored index when the transition runs.
 */
#include "game/screens/IntroScreenOpener.h"

#include "engine/presentation/screens/ScreenManager.h"
#include "game/screens/IntroScreen.h"

void IntroScreenOpener::Execute()
{
    ScreenManager::Instance().AddScreen(MakeIntrusive<IntroScreen>(m_index), 0);
}
