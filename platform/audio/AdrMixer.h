#pragma once

#include "platform/audio/AdrSampleSource.h"

#include <cstddef>
#include <span>

/// One playing instance of a sample source as the mixer sees it.
struct AdrVoice
{
    AdrSampleSourcePtr source;
    /// Read position in source frames; the fraction interpolates between two frames.
    double position = 0.0;
    float volume = 1.0f; ///< Gain, 0 to 1.
    float pan = 0.0f;    ///< -1 full left, 0 centre, 1 full right.
    float pitch = 1.0f;  ///< Speed factor: 2 plays twice as fast and an octave higher; kept in the range below.
    bool repeat = false; ///< Wraps to the start instead of ending.
    bool playing = false;
};

/// The pitch factors the mixer honours; values outside are taken as the nearest bound.
inline constexpr float kAdrMinPitch = 0.25f;
inline constexpr float kAdrMaxPitch = 4.0f;

/// Left and right gains of a voice: the volume, with the side away from the pan lowered linearly
/// (pan 0.5 gives the left side half the volume and the right side all of it).
struct AdrGains
{
    float left;
    float right;
};
[[nodiscard]] AdrGains AdrPanGains(float volume, float pan);

/// Writes `out.size() / 2` interleaved stereo frames at `outputRate` Hz: the sum of every playing
/// voice, clamped to [-1, 1]. Each voice advances by pitch x source rate / output rate source frames
/// per output frame, reading between frames by linear interpolation. A voice that runs off its end
/// wraps when it repeats; otherwise it stops (`playing` false) and rewinds to the start.
void AdrMixVoices(std::span<AdrVoice* const> voices, std::span<float> out, int outputRate);
