/*
 * Tests AudiereSound through a fresh AudiereSoundDevice per test on the SoundFixture. Each test
 * writes a tone file, opens it through the device, then checks the result in two ways: by mixing
 * frames from the device's audio layer and reading the samples, and by counting lines in the
 * captured log. SetUp builds the device only after the fixture is set up, and TearDown releases it
 * before the fixture tears down. Hold-delay checks set the clock through SetTime, and the
 * sound-output tests switch the default device or the SDL driver around one device's construction.
 */
#include "engine/presentation/sound/AudiereSound.h"

#include "engine/presentation/sound/AudiereSoundDevice.h"
#include "tests/engine/presentation/SoundFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

class AudiereSoundTest : public testsupport::SoundFixture
{
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        m_device = IntrusivePtr<AudiereSoundDevice>(new AudiereSoundDevice());
        // A missing audio layer stops the test here, because every mixing check below goes through
        // GetAudioDevice.
        ASSERT_TRUE(m_device->GetAudioDevice());
    }

    void TearDown() override
    {
        // The device is released before SoundFixture::TearDown, the reverse of the order SetUp
        // built them in.
        m_device.Reset();
        SoundFixture::TearDown();
    }

    IntrusivePtr<AudiereSound> Open(const std::string& path)
    {
        // The cast is unchecked; the tests rely on this device creating AudiereSound objects for
        // file names.
        return StaticPointerCast<AudiereSound>(m_device->CreateSound(path));
    }

    std::vector<float> Mix(size_t frames) { return MixFrames(*m_device->GetAudioDevice(), frames); }

    size_t CountLines(const std::string& text) const
    {
        // Counts messages that contain the text anywhere, so a prefix such as "Error: ..." matches
        // a line with more after it, and each message counts at most once.
        const std::vector<std::string> lines = m_log.Messages();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    IntrusivePtr<AudiereSoundDevice> m_device;
};

// The fourth Play is refused because all three instances still sound; Mix(100) runs past the
// 100-frame tone, so all three end by themselves and free their slots.
TEST_F(AudiereSoundTest, StackBoundsHowManyInstancesSoundTogether)
{
    IntrusivePtr<AudiereSound> sound = Open(WriteTone("shot.wav", 100));
    sound->SetStackSize(3);
    ASSERT_EQ(sound->GetStackSize(), 3u);
    EXPECT_TRUE(sound->Play());
    EXPECT_TRUE(sound->Play());
    EXPECT_TRUE(sound->Play());
    EXPECT_FALSE(sound->Play());
    EXPECT_TRUE(sound->IsPlaying());
    // Three instances of 0.25 add up in the mix.
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.75f);

    // Once they have ended by themselves, an instance is free again.
    Mix(100);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_TRUE(sound->Play());
    EXPECT_TRUE(sound->Stop());
    EXPECT_FALSE(sound->IsPlaying());
}

// Traced from 20000: a start at 20100 or 20199 is inside the 200 ms delay and refused, and 20200
// is exactly 200 later and accepted, so the gate is inclusive at its edge.
TEST_F(AudiereSoundTest, HoldDelayRefusesEarlyStartsByTheSystemTimer)
{
    IntrusivePtr<AudiereSound> sound = Open(WriteTone("click.wav", 100));
    sound->SetStackSize(4);
    sound->SetHoldDelay(200);
    EXPECT_EQ(sound->GetHoldDelay(), 200);

    SetTime(20000);
    EXPECT_TRUE(sound->Play());
    SetTime(20100);
    EXPECT_FALSE(sound->Play());
    SetTime(20199);
    EXPECT_FALSE(sound->Play());
    SetTime(20200);
    EXPECT_TRUE(sound->Play());

    // A refused start because every instance plays does not move the gate.
    IntrusivePtr<AudiereSound> single = Open(WriteTone("single.wav", 100));
    // single keeps the default stack of one. At 30300 the delay has passed, but the only instance
    // still plays. If that refusal had reset the gate to 30300, the start at 30350 would fall
    // inside the delay and fail.
    single->SetHoldDelay(200);
    SetTime(30000);
    EXPECT_TRUE(single->Play());
    SetTime(30300);
    EXPECT_FALSE(single->Play());
    Mix(100);
    SetTime(30350);
    EXPECT_TRUE(single->Play());
}

TEST_F(AudiereSoundTest, StackGrowsButNeverShrinksUntilZero)
{
    // A new sound starts with one instance; a smaller size is ignored, but zero empties the stack,
    // after which any size can be set again.
    IntrusivePtr<AudiereSound> sound = Open(WriteTone("step.wav", 10));
    EXPECT_EQ(sound->GetStackSize(), 1u);
    sound->SetStackSize(3);
    EXPECT_EQ(sound->GetStackSize(), 3u);
    sound->SetStackSize(1);
    EXPECT_EQ(sound->GetStackSize(), 3u);
    sound->SetStackSize(0);
    EXPECT_EQ(sound->GetStackSize(), 0u);
    EXPECT_FALSE(sound->Play());
    sound->SetStackSize(2);
    EXPECT_EQ(sound->GetStackSize(), 2u);

    // A sound made without a file cannot grow its stack and logs exactly one error for the
    // attempt.
    IntrusivePtr<AudiereSound> empty(new AudiereSound(m_device));
    empty->SetStackSize(2);
    EXPECT_EQ(empty->GetStackSize(), 0u);
    EXPECT_EQ(CountLines("Error: Trying to set stack size of empty sound."), 1u);
}

TEST_F(AudiereSoundTest, SettingsReachCurrentInstancesOnlyAndNewOnesStartAtDefaults)
{
    IntrusivePtr<AudiereSound> sound = Open(WriteTone("tone.wav", 1000));
    sound->SetVolume(0.5f);
    sound->SetPan(1.0f);
    sound->SetPitch(2.0f);
    sound->SetRepeat(true);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sound->GetPan(), 1.0f);
    EXPECT_FLOAT_EQ(sound->GetPitch(), 2.0f);
    EXPECT_TRUE(sound->GetRepeat());

    ASSERT_TRUE(sound->Play());
    std::vector<float> out(2);
    m_device->GetAudioDevice()->Mix(out);
    // One mixed stereo frame: the first sample is the left channel, silent because the instance is
    // panned fully right.
    EXPECT_FLOAT_EQ(out[0], 0.0f);   // panned right
    EXPECT_FLOAT_EQ(out[1], 0.125f); // 0.25 at volume 0.5

    // The second instance has the audio layer's defaults: centre, full volume, no repeat.
    sound->SetStackSize(2);
    ASSERT_TRUE(sound->Play());
    m_device->GetAudioDevice()->Mix(out);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    // Left 0.25 is the new centred instance alone; right 0.375 is 0.125 from the first plus 0.25
    // from the second.
    EXPECT_FLOAT_EQ(out[1], 0.375f);

    // The next setter call reaches both; the first instance, repeating, outlives the second.
    sound->SetVolume(1.0f);
    m_device->GetAudioDevice()->Mix(out);
    // Both instances now play at full volume on the right, 0.25 + 0.25.
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    // 2000 frames outlast the 1000-frame tone, so only the repeating first instance is still
    // playing.
    Mix(2000);
    EXPECT_TRUE(sound->IsPlaying());
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(AudiereSoundTest, VerticalPanIsRefused)
{
    IntrusivePtr<AudiereSound> sound = Open(WriteTone("tone.wav", 10));
    sound->SetVerticalPan(0.5f);
    // The refused value is not stored; the getter keeps reporting 0.
    EXPECT_FLOAT_EQ(sound->GetVerticalPan(), 0.0f);
    EXPECT_EQ(CountLines("Error: Audiere does not support vertical pan."), 1u);
}

TEST_F(AudiereSoundTest, MissingFileGivesASilentSoundAndOneMessagePerAttempt)
{
    const std::string name = testsupport::TestFolder() + "/missing.ogg";
    // A missing file still yields a sound object, but one with no instances.
    IntrusivePtr<AudiereSound> sound = Open(name);
    ASSERT_TRUE(sound);
    const std::string message = "Error: Failed to create Audiere sound object from file \"" + name + "\".";
    EXPECT_EQ(CountLines(message), 1u);
    EXPECT_EQ(sound->GetStackSize(), 0u);
    EXPECT_FALSE(sound->Play());
    EXPECT_FALSE(sound->IsPlaying());

    // Growing the stack tries once more and gives up instead of trying for ever.
    sound->SetStackSize(3);
    // The second attempt logs the same error again and the stack stays empty.
    EXPECT_EQ(sound->GetStackSize(), 0u);
    EXPECT_EQ(CountLines(message), 2u);
    // The message sits in a section that names the place.
    EXPECT_TRUE(m_log.Contains("PushSound"));
}

TEST_F(AudiereSoundTest, UndecodableFileIsSilentToo)
{
    const std::string path = testsupport::TestFolder() + "/broken.wav";
    // The file has a RIFF header and nothing a decoder can use, so opening it leaves no instance.
    ASSERT_TRUE(testsupport::WriteTextFile(path, "RIFF....WAVE but nothing after"));
    IntrusivePtr<AudiereSound> sound = Open(path);
    EXPECT_EQ(sound->GetStackSize(), 0u);
    EXPECT_FALSE(sound->Play());
}

TEST_F(AudiereSoundTest, ResourceNamesAreReadFromTheDataFolder)
{
    // "/sound/x.wav" names "data/sound/x.wav" under the working folder.
    const std::string folder = testsupport::TestFolder() + "/work";
    WriteTone("work/data/sound/Blip.wav", 10);
    std::string previous = std::filesystem::current_path().string();
    // The working folder is restored right after both opens, so the rest of the test and later
    // tests run in the original folder.
    std::filesystem::current_path(folder);
    IntrusivePtr<AudiereSound> exact = Open("/sound/Blip.wav");
    IntrusivePtr<AudiereSound> otherCase = Open("/sound/blip.wav");
    std::filesystem::current_path(previous);
    EXPECT_EQ(exact->GetStackSize(), 1u);
    // The lowercase name also finds "Blip.wav", so the lookup does not depend on case here.
    EXPECT_EQ(otherCase->GetStackSize(), 1u);
}

TEST_F(AudiereSoundTest, DeviceCopiesASoundOfTheSameFile)
{
    IntrusivePtr<AudiereSound> original = Open(WriteTone("tone.wav", 10));
    original->SetGroup(SoundGroupMusic);
    // The copy is a separate object; it takes the original's file name and group and gets a stack
    // of one.
    IntrusivePtr<Sound> copy = m_device->CreateSound(*original);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), original.Get());
    EXPECT_EQ(StaticPointerCast<AudiereSound>(copy)->GetFileName(), original->GetFileName());
    EXPECT_EQ(copy->GetStackSize(), 1u);
    EXPECT_EQ(copy->GetGroup(), SoundGroupMusic);
}

TEST_F(AudiereSoundTest, NoAudioDeviceLogsAndEverySoundIsSilent)
{
    // When the requested device does not exist, construction logs one error and leaves the device
    // without an audio layer. Sounds can still be created, but their stacks are empty.
    AdrSetDefaultDevice("no-such-device");
    IntrusivePtr<AudiereSoundDevice> device(new AudiereSoundDevice());
    EXPECT_FALSE(device->GetAudioDevice());
    EXPECT_EQ(CountLines("Error: Failed to create Audiere audio device."), 1u);
    IntrusivePtr<Sound> sound = device->CreateSound(WriteTone("tone.wav", 10));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetStackSize(), 0u);
    EXPECT_FALSE(sound->Play());
}

TEST_F(AudiereSoundTest, MachineWithoutSoundOutputWarnsOnceAndRunsSilent)
{
    AdrSetDefaultDevice("sdl");
    // The bad SDL driver is in effect only while the device is built; it is reset to "dummy" at
    // once so the other tests keep a working output.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    IntrusivePtr<AudiereSoundDevice> device(new AudiereSoundDevice());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(device->GetAudioDevice());
    EXPECT_EQ(CountLines("Warning: No sound output, the game runs silent: "), 1u);
    // The warning is the only message, so the fallback to silent output logs nothing else.
    EXPECT_EQ(m_log.Messages().size(), 1u);
    IntrusivePtr<Sound> sound = device->CreateSound(WriteTone("tone.wav", 10));
    EXPECT_EQ(sound->GetStackSize(), 1u);
}

} // namespace
