#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/sound/Sound.h"
#include "platform/audio/AdrStream.h"

#include <cstdint>
#include <string>
#include <vector>

class AudiereSoundDevice;

/// A Sound over the audio layer: every instance is an output stream holding the whole decoded file.
/// Keeps a reference to its device. New instances start at the audio layer's defaults (volume 1,
/// pan 0, pitch 1, no repeat); the stored settings reach them only with the next setter call.
class AudiereSound : public Sound
{
public:
    explicit AudiereSound(IntrusivePtr<AudiereSoundDevice> device);
    ~AudiereSound() override;

    /// Drops every instance, remembers `fileName` and opens one instance of it.
    void Open(const std::string& fileName);
    /// Opens one more instance of the file, sharing the decoded samples of the instances already open;
    /// logs and adds nothing when the file cannot be decoded.
    void PushSound();
    [[nodiscard]] const std::string& GetFileName() const { return m_fileName; }

    bool Play() override;
    bool Stop() override;
    [[nodiscard]] bool IsPlaying() override;
    void SetStackSize(unsigned n) override;
    [[nodiscard]] unsigned GetStackSize() override;
    void SetRepeat(bool repeat) override;
    [[nodiscard]] bool GetRepeat() override;
    void SetVolume(float volume) override;
    [[nodiscard]] float GetVolume() override;
    void SetPan(float pan) override;
    void SetVerticalPan(float pan) override;
    [[nodiscard]] float GetPan() override;
    [[nodiscard]] float GetVerticalPan() override;
    void SetPitch(float pitch) override;
    [[nodiscard]] float GetPitch() override;
    void SetHoldDelay(int64_t ms) override;
    [[nodiscard]] int64_t GetHoldDelay() override;

private:
    std::vector<AdrStreamPtr> m_streams;
    IntrusivePtr<AudiereSoundDevice> m_device;
    int64_t m_lastPlayTime = 0;
    int64_t m_holdDelay = 0;
    float m_volume = 1.0f;
    float m_pan = 0.0f;
    float m_verticalPan = 0.0f;
    float m_pitch = 1.0f;
    bool m_repeat = false;
    std::string m_fileName;
};
