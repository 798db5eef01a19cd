#pragma once

#include "engine/presentation/sound/SoundDevice.h"
#include "platform/audio/AdrDevice.h"

/// The SoundDevice over the audio layer's default output. When the audio layer gives no device, every
/// sound it makes stays silent; when the system has no usable sound output, the game runs silent with
/// one warning in the log.
class AudiereSoundDevice : public SoundDevice
{
public:
    AudiereSoundDevice();
    ~AudiereSoundDevice() override;

    [[nodiscard]] IntrusivePtr<Sound> CreateSound(const Sound& original) override;
    [[nodiscard]] IntrusivePtr<Sound> CreateSound(const std::string& fileName) override;

    /// The audio layer's device; null when it could not be opened.
    [[nodiscard]] const AdrDevicePtr& GetAudioDevice() const { return m_device; }

private:
    AdrDevicePtr m_device;
};
