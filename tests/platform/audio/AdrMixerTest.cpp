/*
 * Checks AdrMixVoices, which writes interleaved stereo output for a list of voices at a given
 * output rate. Each voice's fractional position advances by pitch × source rate / output rate,
 * with linear interpolation between frames. The cases pin down the pan law, the resampling step
 * and its cap, looping and end-of-sound handling, stereo sources, and summing with clamping. They
 * also check that the position kept in each voice lets one mix be split across calls.
 */
#include "platform/audio/AdrMixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

AdrSampleSourcePtr Mono(int rate, std::vector<float> samples)
{
    return std::make_shared<AdrSampleSource>(rate, 1, std::move(samples));
}

// Mixes `voices` for `frames` output frames at 100 Hz and returns the interleaved stereo output.
std::vector<float> Mix(std::vector<AdrVoice*> voices, size_t frames)
{
    // The buffer is prefilled with 99 so that any frame the mixer left untouched would show. The
    // expectations require every frame to be overwritten, with 0 where no voice plays.
    std::vector<float> out(frames * 2, 99.0f);
    AdrMixVoices(voices, out, 100);
    return out;
}

AdrVoice PlayingVoice(AdrSampleSourcePtr source)
{
    AdrVoice voice;
    voice.source = std::move(source);
    voice.playing = true;
    return voice;
}

TEST(AdrMixerTest, VolumeAndPanScaleEachSide)
{
    struct Case
    {
        float volume, pan, left, right;
    };
    // The cases fit left = volume × min(1, 1 − pan) and right = volume × min(1, 1 + pan). For
    // example, volume 0.5 and pan 0.5 give left 0.5 × 0.5 = 0.25 and right 0.5 × 1 = 0.5.
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, 1.0f},    {0.5f, 0.0f, 0.5f, 0.5f},     {1.0f, -1.0f, 1.0f, 0.0f},
        {1.0f, 1.0f, 0.0f, 1.0f},    {0.5f, 0.5f, 0.25f, 0.5f},    {1.0f, -0.25f, 1.0f, 0.75f},
        {0.0f, 0.0f, 0.0f, 0.0f},
    };
    const std::vector<float> samples = {0.5f, -0.25f, 1.0f, -1.0f};
    for (const Case& c : cases)
    {
        AdrVoice voice = PlayingVoice(Mono(100, samples));
        voice.volume = c.volume;
        voice.pan = c.pan;
        const std::vector<float> out = Mix({&voice}, 4);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(out[2 * i], samples[i] * c.left) << "volume " << c.volume << " pan " << c.pan << " frame " << i;
            EXPECT_FLOAT_EQ(out[2 * i + 1], samples[i] * c.right) << "volume " << c.volume << " pan " << c.pan << " frame " << i;
        }
    }
}

TEST(AdrMixerTest, PitchAndSourceRateSetTheResamplingStep)
{
    struct Case
    {
        int sourceRate;
        float pitch;
        std::vector<float> expected; // left channel, output at 100 Hz
    };
    // Source: a ramp 0, 0.1, ..., 0.7; between frames the mixer interpolates linearly.
    const Case cases[] = {
        {100, 1.0f, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}},
        {100, 0.5f, {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f}},
        {50, 1.0f, {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f}},
        {100, 2.0f, {0.0f, 0.2f, 0.4f, 0.6f, 0.0f, 0.0f}},
        {200, 1.0f, {0.0f, 0.2f, 0.4f, 0.6f, 0.0f, 0.0f}},
        {100, 1.5f, {0.0f, 0.15f, 0.3f, 0.45f, 0.6f, 0.35f}},
        {100, 100.0f, {0.0f, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f}}, // pitch is capped at kAdrMaxPitch
    };
    // The step per output frame is pitch × sourceRate / 100. Pitch 1.5 reads frames 0, 1.5, 3,
    // 4.5, 6 and 7.5, and 7.5 lies halfway between 0.7 and the silence after the end, giving 0.35.
    // A step of 2 reaches frame 8, past the end, so the voice stops and outputs 0. The capped case
    // reads 0.4 at output frame 1, which is a step of 4.
    for (const Case& c : cases)
    {
        AdrVoice voice = PlayingVoice(Mono(c.sourceRate, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}));
        voice.pitch = c.pitch;
        const std::vector<float> out = Mix({&voice}, c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(out[2 * i], c.expected[i], 1e-6) << "rate " << c.sourceRate << " pitch " << c.pitch << " frame " << i;
    }
}

TEST(AdrMixerTest, RepeatWrapsAndWithoutRepeatTheVoiceEndsAndRewinds)
{
    AdrVoice looping = PlayingVoice(Mono(100, {0.5f, -0.5f, 0.25f}));
    looping.repeat = true;
    std::vector<float> out = Mix({&looping}, 7);
    const float loopExpected[] = {0.5f, -0.5f, 0.25f, 0.5f, -0.5f, 0.25f, 0.5f};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(out[2 * i], loopExpected[i]) << i;
    EXPECT_TRUE(looping.playing);
    // Seven frames over a three-frame loop leave the position at 7 mod 3 = 1.
    EXPECT_DOUBLE_EQ(looping.position, 1.0);

    AdrVoice once = PlayingVoice(Mono(100, {0.5f, -0.5f, 0.25f}));
    out = Mix({&once}, 7);
    const float onceExpected[] = {0.5f, -0.5f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(out[2 * i], onceExpected[i]) << i;
    EXPECT_FALSE(once.playing);
    // A voice that runs out stops and rewinds to frame 0.
    EXPECT_DOUBLE_EQ(once.position, 0.0);

    // A stopped voice adds nothing.
    out = Mix({&once}, 2);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(AdrMixerTest, InterpolationPastTheLastFrameReachesSilenceOrTheFirstFrame)
{
    AdrVoice once = PlayingVoice(Mono(100, {1.0f, 0.5f}));
    once.pitch = 0.5f;
    // At pitch 0.5, frame 1.5 blends the last sample 0.5 with silence to give 0.25, and frame 2 is
    // past the end, giving 0. When looping, 1.5 blends 0.5 with the first sample 1.0 to give 0.75,
    // and 2 wraps to frame 0.
    std::vector<float> out = Mix({&once}, 5);
    const float onceExpected[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(out[2 * i], onceExpected[i]) << i;

    AdrVoice looping = PlayingVoice(Mono(100, {1.0f, 0.5f}));
    looping.pitch = 0.5f;
    looping.repeat = true;
    out = Mix({&looping}, 5);
    const float loopExpected[] = {1.0f, 0.75f, 0.5f, 0.75f, 1.0f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(out[2 * i], loopExpected[i]) << i;
}

TEST(AdrMixerTest, StereoSourceKeepsItsChannelsUnderPan)
{
    // The source frames are (0.5, -0.5) and (0.25, 1.0). With pan 0.5 the left channel is halved
    // and the right is kept, and each source channel goes only to its own side.
    AdrVoice voice = PlayingVoice(std::make_shared<AdrSampleSource>(100, 2, std::vector<float>{0.5f, -0.5f, 0.25f, 1.0f}));
    voice.pan = 0.5f;
    const std::vector<float> out = Mix({&voice}, 2);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.125f);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
}

TEST(AdrMixerTest, VoicesAddUpAndTheSumIsClamped)
{
    AdrVoice a = PlayingVoice(Mono(100, {0.75f, 0.25f, -0.75f}));
    AdrVoice b = PlayingVoice(Mono(100, {0.75f, -0.5f, -0.75f}));
    // The null entry is skipped. 0.75 + 0.75 = 1.5 clamps to 1 and -0.75 − 0.75 clamps to -1,
    // while 0.25 − 0.5 = -0.25 passes through unchanged.
    const std::vector<float> out = Mix({&a, &b, nullptr}, 3);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[2], -0.25f);
    EXPECT_FLOAT_EQ(out[4], -1.0f);
}

TEST(AdrMixerTest, MixingInPiecesEqualsMixingAtOnce)
{
    std::vector<float> samples;
    for (int i = 0; i < 40; ++i)
        samples.push_back(static_cast<float>((i * 37) % 19) / 19.0f - 0.5f);
    AdrVoice whole = PlayingVoice(Mono(100, samples));
    whole.pitch = 0.75f;
    whole.repeat = true;
    // The copy is taken before any mixing, so both voices start at position 0. The piece sizes add
    // up to 90, and the position carried in the voice between calls must make the output match
    // exactly.
    AdrVoice pieces = whole;

    const std::vector<float> expected = Mix({&whole}, 90);
    std::vector<float> got;
    for (size_t n : {7u, 1u, 33u, 49u})
    {
        const std::vector<float> part = Mix({&pieces}, n);
        got.insert(got.end(), part.begin(), part.end());
    }
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_FLOAT_EQ(got[i], expected[i]) << i;
}

} // namespace
