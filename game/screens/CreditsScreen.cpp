/*
 * Loads the credits layout; both buttons close the screen, and a failed load binds no handlers.
 */
#include "game/screens/CreditsScreen.h"

#include "game/battle/ExperienceBar.h"

CreditsScreen::CreditsScreen()
{
    if (!LoadLayout(kLayoutFile))
        return;
    for (const char* name : {"okbutton", "cancelbutton"})
        SetComponentHandler(name, GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { Close(IgnoreEvent); });
}
