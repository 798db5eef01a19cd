/*
 * Turns each playing voice into interleaved stereo output. AdrPanGains derives a left and a right
 * gain. MixOneVoice resamples one voice by linear interpolation, adds it into the buffer and moves
 * the voice's position in place. AdrMixVoices clears the buffer, sums the voices and clamps the
 * result; it takes no lock of its own.
 */
#include "platform/audio/AdrMixer.h"

#include <algorithm>
#include <cmath>

AdrGains AdrPanGains(float volume, float pan)
{
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const float v = std::clamp(volume, 0.0f, 1.0f);
    // Volume 0.8 with pan 0.5 gives left 0.8 × 0.5 = 0.4 and right 0.8; pan -1 gives left 0.8 and
    // right 0.
    return {v * (p > 0.0f ? 1.0f - p : 1.0f), v * (p < 0.0f ? 1.0f + p : 1.0f)};
}

namespace {

void MixOneVoice(AdrVoice& voice, std::span<float> out, int outputRate)
{
    const AdrSampleSource& source = *voice.source;
    const size_t frames = source.GetFrameCount();
    const int channels = source.GetChannelCount();
    const float* samples = source.GetSamples().data();
    // An empty source or a non-positive output rate ends the voice at once instead of indexing an
    // empty array or dividing by zero.
    if (frames == 0 || outputRate <= 0)
    {
        voice.playing = false;
        voice.position = 0.0;
        return;
    }

    const AdrGains gains = AdrPanGains(voice.volume, voice.pan);
    // This is the number of source frames per output frame. Pitch 1 with a 22050 Hz source on a
    // 44100 Hz output gives a step of 0.5, so each source frame spans two output frames.
    const double step = static_cast<double>(std::clamp(voice.pitch, kAdrMinPitch, kAdrMaxPitch)) * source.GetSampleRate() / outputRate;
    const double length = static_cast<double>(frames);
    double position = voice.position;
    const size_t outFrames = out.size() / 2;

    for (size_t i = 0; i < outFrames; ++i)
    {
        // The min keeps the read inside the source even when the stored position is at or past the
        // end.
        const size_t index = std::min(static_cast<size_t>(position), frames - 1);
        const float fraction = static_cast<float>(position - static_cast<double>(index));
        // The frame after the last is the first again when repeating, silence otherwise.
        const size_t next = index + 1 < frames ? index + 1 : 0;
        const bool nextExists = index + 1 < frames || voice.repeat;

        float left = samples[index * channels];
        // For a mono source, channels - 1 is 0, so both sides read the same sample; for stereo it
        // reads the second sample of the frame.
        float right = samples[index * channels + channels - 1];
        const float nextLeft = nextExists ? samples[next * channels] : 0.0f;
        const float nextRight = nextExists ? samples[next * channels + channels - 1] : 0.0f;
        left += (nextLeft - left) * fraction;
        right += (nextRight - right) * fraction;

        out[2 * i] += left * gains.left;
        out[2 * i + 1] += right * gains.right;

        position += step;
        // Without repeat, the voice stops and rewinds, and the rest of the buffer gets nothing
        // from it. With repeat, fmod keeps the fraction: with length 100, position 100.5 becomes
        // 0.5.
        if (position >= length)
        {
            if (!voice.repeat)
            {
                voice.playing = false;
                voice.position = 0.0;
                return;
            }
            position = std::fmod(position, length);
        }
    }
    voice.position = position;
}

} // namespace

void AdrMixVoices(std::span<AdrVoice* const> voices, std::span<float> out, int outputRate)
{
    std::fill(out.begin(), out.end(), 0.0f);
    for (AdrVoice* voice : voices)
        if (voice && voice->playing && voice->source)
            MixOneVoice(*voice, out, outputRate);
    // Clamping comes after every voice is summed, so two voices at 0.7 give 1.0, not 1.4.
    for (float& sample : out)
        sample = std::clamp(sample, -1.0f, 1.0f);
}
