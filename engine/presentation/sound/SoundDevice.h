#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <string>

class Sound;

/// Makes sounds for one audio output. Sounds keep their device alive.
class SoundDevice : public RefCountedObject
{
public:
    ~SoundDevice() override = default;

    /// A new sound of the same file as `original`.
    [[nodiscard]] virtual IntrusivePtr<Sound> CreateSound(const Sound& original) = 0;
    /// A new sound of `fileName` (a resource name); never null for this engine's device, even when the
    /// file cannot be opened (the sound is then silent).
    [[nodiscard]] virtual IntrusivePtr<Sound> CreateSound(const std::string& fileName) = 0;
};
