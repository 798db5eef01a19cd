/*
 * Drives streams through a device opened as "manual", whose Mix the test calls itself, so each
 * output frame and each stream position can be checked step by step. Streams are opened on a
 * device with a source and start stopped. They clamp or ignore bad settings, end or loop, and
 * leave the mix once destroyed. The last cases open the SDL and null outputs and check the fall
 * back to silence, with a reason, when no driver starts.
 */
#include "platform/audio/AdrStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

AdrSampleSourcePtr Tone(size_t frames)
{
    // Every frame is 0.5, so the output shows only the volume and pan gains.
    return std::make_shared<AdrSampleSource>(8000, 1, std::vector<float>(frames, 0.5f));
}

std::vector<float> Step(AdrDevice& device, size_t frames)
{
    std::vector<float> out(frames * 2);
    device.Mix(out);
    return out;
}

TEST(AdrStreamTest, StartsStoppedWithLibraryDefaultsAndBoundsItsSettings)
{
    AdrDevicePtr device = AdrOpenDevice("manual", "rate=8000");
    ASSERT_TRUE(device);
    AdrStreamPtr stream = AdrOpenSound(device, Tone(10), false);
    ASSERT_TRUE(stream);
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_FLOAT_EQ(stream->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(stream->GetPan(), 0.0f);
    EXPECT_FLOAT_EQ(stream->GetPitchShift(), 1.0f);
    EXPECT_FALSE(stream->GetRepeat());

    // Out-of-range values clamp: volume to 1, pan to -1 and pitch to kAdrMinPitch.
    stream->SetVolume(2.0f);
    stream->SetPan(-3.0f);
    stream->SetPitchShift(0.0f);
    EXPECT_FLOAT_EQ(stream->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(stream->GetPan(), -1.0f);
    EXPECT_FLOAT_EQ(stream->GetPitchShift(), kAdrMinPitch);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    stream->SetVolume(0.25f);
    // NaN is ignored and the previous value stays.
    stream->SetVolume(nan);
    stream->SetPan(nan);
    stream->SetPitchShift(nan);
    EXPECT_FLOAT_EQ(stream->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(stream->GetPan(), -1.0f);
    EXPECT_FLOAT_EQ(stream->GetPitchShift(), kAdrMinPitch);

    EXPECT_FALSE(AdrOpenSound(device, nullptr, false));
    EXPECT_FALSE(AdrOpenSound(nullptr, Tone(10), false));
}

TEST(AdrStreamTest, SoundThatEndsByItselfReportsNotPlayingAndReplaysFromTheStart)
{
    AdrDevicePtr device = AdrOpenDevice("manual", "rate=8000");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetSampleRate(), 8000);
    AdrStreamPtr stream = AdrOpenSound(device, Tone(10), false);
    stream->SetVolume(0.5f);
    stream->SetPan(1.0f);

    stream->Play();
    std::vector<float> out = Step(*device, 6);
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    // Volume 0.5 with pan 1 gives left 0 and right 0.5 × 0.5 = 0.25.
    EXPECT_FLOAT_EQ(out[1], 0.25f);
    EXPECT_DOUBLE_EQ(stream->GetPosition(), 6.0);

    out = Step(*device, 6);
    // The second step starts at position 6, so its frames 0 to 3 are source frames 6 to 9. Frame 4
    // falls past the ten-frame end and is silent, and the stream stops.
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_FLOAT_EQ(out[2 * 3 + 1], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * 4 + 1], 0.0f);

    stream->Play();
    Step(*device, 4);
    EXPECT_DOUBLE_EQ(stream->GetPosition(), 4.0);
    stream->Stop();
    EXPECT_FALSE(stream->IsPlaying());
    // Stop rewinds to 0, as a sound that ran out does.
    EXPECT_DOUBLE_EQ(stream->GetPosition(), 0.0);

    stream->SetRepeat(true);
    stream->Play();
    Step(*device, 25);
    EXPECT_TRUE(stream->IsPlaying());
    // 25 frames over a 10-frame loop leave the position at 25 mod 10 = 5.
    EXPECT_DOUBLE_EQ(stream->GetPosition(), 5.0);
}

TEST(AdrStreamTest, DestroyedStreamLeavesTheMix)
{
    AdrDevicePtr device = AdrOpenDevice("manual", "rate=8000");
    AdrStreamPtr stream = AdrOpenSound(device, Tone(100), false);
    stream->Play();
    stream.reset();
    const std::vector<float> out = Step(*device, 4);
    // Once the last pointer is dropped, the device mixes nothing from that stream even though it
    // was playing.
    EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(AdrStreamTest, DeviceNamesAndParameters)
{
    EXPECT_FALSE(AdrOpenDevice("no-such-device", ""));
    AdrDevicePtr device = AdrOpenDevice("manual", "global=1");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetSampleRate(), 44100);
    // An unusable rate such as 1 leaves the 44100 default.
    EXPECT_EQ(AdrOpenDevice("manual", "rate=1")->GetSampleRate(), 44100);
    EXPECT_EQ(AdrOpenDevice("manual", "global=1,rate=22050")->GetSampleRate(), 22050);

    AdrSetDefaultDevice("manual");
    device = AdrOpenDevice(nullptr, "global=1");
    // Restores the default so that later tests with a null name open SDL again.
    AdrSetDefaultDevice("sdl");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetOutput(), AdrDevice::EOutput::Manual);

    device = AdrOpenDevice("null", "");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetOutput(), AdrDevice::EOutput::Silent);
    // The null output is silent by choice, so it reports no problem.
    EXPECT_EQ(device->GetOutputProblem(), "");
}

TEST(AdrStreamTest, SdlDeviceOpensUnderTheDummyDriver)
{
    AdrDevicePtr device = AdrOpenDevice(nullptr, "global=1");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetOutput(), AdrDevice::EOutput::Sdl) << device->GetOutputProblem();
    EXPECT_EQ(device->GetOutputProblem(), "");
    AdrStreamPtr stream = AdrOpenSound(device, Tone(100), false);
    stream->SetRepeat(true);
    stream->Play();
    EXPECT_TRUE(stream->IsPlaying());
}

TEST(AdrStreamTest, MachineWithoutSoundDeviceRunsSilentAndSaysWhy)
{
    // An unknown driver makes SDL fail to open. The variable is set back to dummy right away so
    // that later tests are unaffected.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AdrDevicePtr device = AdrOpenDevice("sdl", "");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetOutput(), AdrDevice::EOutput::Silent);
    EXPECT_NE(device->GetOutputProblem(), "");
    AdrStreamPtr stream = AdrOpenSound(device, Tone(100), false);
    stream->SetRepeat(true);
    stream->Play();
    EXPECT_TRUE(stream->IsPlaying());
}

} // namespace
