#pragma once

#include "engine/core/Core.h"
#include "engine/presentation/sound/SoundManager.h"
#include "platform/audio/AdrDevice.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/core/FakeClock.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

/// Sound tests: a hand-stepped clock, a captured log, and an audio layer whose default device is mixed
/// only when the test says so (`MixFrames`), so that sounds end exactly when the test lets them.
class SoundFixture : public ::testing::Test
{
protected:
    static constexpr int kRate = 44100; // the engine's device opens at the audio layer's default rate

    void SetUp() override
    {
        AdrSetDefaultDevice("manual");
        platform::AddAbsoluteFolder(TestFolder());
        // The core's timers start at the fake clock's 0; tests then run from 10 s on.
        Core::DestroyInstance();
        Core::Instance();
        SetTime(10000);
    }

    void TearDown() override
    {
        SoundManager::DestroyInstance();
        Core::DestroyInstance();
        AdrSetDefaultDevice("sdl");
        platform::ClearAddedAbsoluteFolders();
    }

    /// A WAV file of a steady tone of `frames` frames at `value`/32768, in the test's folder.
    std::string WriteTone(const std::string& name, int frames, int16_t value = 8192)
    {
        const std::string path = TestFolder() + "/" + name;
        EXPECT_TRUE(WriteWav(path, kRate, 1, std::vector<int16_t>(static_cast<size_t>(frames), value)));
        return path;
    }

    /// Moves the fake clock to `ms` and runs one frame of the task kernel (which steps the system timer).
    void RunFrameAt(int64_t ms)
    {
        m_clock.m_now = ms;
        Core::Instance().GetTaskManager()->Update();
    }

    /// Moves the system timer to `ms`.
    void SetTime(int64_t ms)
    {
        m_clock.m_now = ms;
        Core::Instance().GetSystemTimer()->Execute();
    }

    /// Lets `device` mix `frames` frames; returns the left channel.
    static std::vector<float> MixFrames(AdrDevice& device, size_t frames)
    {
        std::vector<float> out(frames * 2);
        device.Mix(out);
        std::vector<float> left(frames);
        for (size_t i = 0; i < frames; ++i)
            left[i] = out[2 * i];
        return left;
    }

    FakeClock m_clock;
    LogCapture m_log;
};

} // namespace testsupport
