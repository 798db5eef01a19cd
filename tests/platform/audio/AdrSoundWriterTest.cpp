/*
 * Checks that AdrWriteSoundFile picks WAV, FLAC or Ogg from the extension in any letter case, and
 * that AdrOpenSampleSource reads the result back with the same rate, channel count and length.
 * Other extensions are refused by both AdrCanWriteSoundFile and the writer.
 */
#include "platform/audio/AdrSoundWriter.h"

#include "platform/audio/AdrSampleSource.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A 441 Hz sine at 22050 Hz: 50 samples per period.
std::vector<int16_t> Sine(int frames)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i)
        samples.push_back(static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * 3.14159265358979 * i / 50.0))));
    return samples;
}

TEST(AdrSoundWriter, TheExtensionChoosesTheFormatAndTheDecoderReadsItBack)
{
    const std::vector<int16_t> tone = Sine(4410);
    struct Case
    {
        const char* name;
        bool lossless;
    };
    for (const Case& c : {Case{"tone.wav", true}, Case{"tone.FLAC", true}, Case{"tone.ogg", false}})
    {
        SCOPED_TRACE(c.name);
        const std::string path = testsupport::TestFolder() + "/" + c.name;
        ASSERT_TRUE(AdrCanWriteSoundFile(path));
        ASSERT_TRUE(AdrWriteSoundFile(path, 22050, tone));
        const AdrSampleSourcePtr source = AdrOpenSampleSource(path.c_str(), AdrFileFormat::SoundFile);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->GetSampleRate(), 22050);
        EXPECT_EQ(source->GetChannelCount(), 1);
        ASSERT_EQ(source->GetFrameCount(), tone.size());
        // A quarter period in: the crest of the sine (16000 / 32768).
        const float crest = source->GetSamples()[12];
        // Sample 12 is just short of the quarter period at 12.5, so the exact sine value at 12 is
        // expected. Lossless formats must match within 1e-4, and lossy Ogg within 0.05.
        EXPECT_NEAR(crest, 16000.0f / 32768.0f * std::sin(2.0f * 3.14159265f * 12.0f / 50.0f), c.lossless ? 1e-4 : 0.05);
    }
}

TEST(AdrSoundWriter, NamesWithoutAWritableFormatAreRefused)
{
    for (const char* name : {"music.it", "noextension", "tone.mp3"})
    {
        const std::string path = testsupport::TestFolder() + "/" + name;
        EXPECT_FALSE(AdrCanWriteSoundFile(path)) << name;
        EXPECT_FALSE(AdrWriteSoundFile(path, 22050, Sine(100))) << name;
    }
}

} // namespace
