#pragma once

#include "engine/presentation/screens/Screen.h"

/// The credits overlay, opened from the options once they have closed; OK and Cancel only close it,
/// back to the screen below.
class CreditsScreen : public Screen
{
public:
    static constexpr const char* kLayoutFile = "/gui/creditsscreen.xml";

    CreditsScreen();
};
