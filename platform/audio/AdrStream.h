#pragma once

#include "platform/audio/AdrDevice.h"
#include "platform/audio/AdrMixer.h"
#include "platform/audio/AdrSampleSource.h"

#include <memory>

/// One output stream: a sample source played through a device, with its own position, volume, pan,
/// pitch and repeat. Starts stopped at volume 1, pan 0, pitch 1, no repeat. Keeps a reference to the
/// device and the source. Its operations may be called while the device mixes on another thread.
class AdrStream
{
public:
    AdrStream(AdrDevicePtr device, AdrSampleSourcePtr source);
    ~AdrStream();
    AdrStream(const AdrStream&) = delete;
    AdrStream& operator=(const AdrStream&) = delete;

    /// Starts playing from the current position (the start, unless it is already playing).
    void Play();
    /// Stops and rewinds to the start.
    void Stop();
    /// False once the sound was stopped or ran to its end without repeat.
    [[nodiscard]] bool IsPlaying() const;

    void SetRepeat(bool repeat);
    [[nodiscard]] bool GetRepeat() const;
    /// Gain 0 to 1; values outside are taken as the nearest bound (for these three setters: NaN is ignored).
    void SetVolume(float volume);
    [[nodiscard]] float GetVolume() const;
    /// -1 full left to 1 full right; values outside are taken as the nearest bound.
    void SetPan(float pan);
    [[nodiscard]] float GetPan() const;
    /// Speed and pitch factor, kAdrMinPitch to kAdrMaxPitch; values outside are taken as the nearest bound.
    void SetPitchShift(float pitch);
    [[nodiscard]] float GetPitchShift() const;

    /// The decoded sound it plays.
    [[nodiscard]] const AdrSampleSourcePtr& GetSource() const { return m_voice.source; }

    /// Current read position in source frames.
    [[nodiscard]] double GetPosition() const;

private:
    AdrDevicePtr m_device;
    AdrVoice m_voice;
};

using AdrStreamPtr = std::shared_ptr<AdrStream>;

/// A stream of `source` on `device`. Sounds are always held whole in memory, whatever `streaming`
/// says. Null when either is null.
[[nodiscard]] AdrStreamPtr AdrOpenSound(const AdrDevicePtr& device, const AdrSampleSourcePtr& source, bool streaming);
