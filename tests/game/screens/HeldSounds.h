#pragma once

#include "engine/presentation/sound/Sound.h"
#include "engine/presentation/sound/SoundManager.h"
#include "platform/audio/AdrDevice.h"

#include <string>

namespace testsupport {

/// While it lives, the sound manager makes its sounds on a device that plays only when mixed by hand:
/// a sound once started stays playing until a test looks at it, however slow the machine is. Make it
/// before the screen whose sounds are looked at (the sound manager is made anew).
class HeldSounds
{
public:
    HeldSounds()
    {
        SoundManager::DestroyInstance();
        AdrSetDefaultDevice("manual");
    }
    ~HeldSounds() { AdrSetDefaultDevice("sdl"); }
    HeldSounds(const HeldSounds&) = delete;
    HeldSounds& operator=(const HeldSounds&) = delete;

    /// Whether the sound was started since the last look; it is stopped for the next.
    static bool Played(const std::string& name)
    {
        const IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(name);
        const bool playing = sound && sound->IsPlaying();
        if (sound)
            (void)sound->Stop();
        return playing;
    }
};

} // namespace testsupport
