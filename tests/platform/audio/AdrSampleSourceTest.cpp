/*
 * Checks AdrOpenSampleSource, which decodes a file into in-memory float samples with their rate
 * and channel count. It reads either a sound file or a tracker module, which it renders to 44100
 * Hz stereo. Inputs are first written to the test folder: WAV files through WriteWav, and a
 * minimal ProTracker module built byte by byte. The tests then check decoded values, reduction to
 * two channels, letter case of names, forcing a format, and that missing or bad input yields a
 * null pointer.
 */
#include "platform/audio/AdrSampleSource.h"

#include "tests/support/TestEnvironment.h"
#include "tests/support/WavWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Module headers store 16-bit fields high byte first, so 428 becomes 0x01, 0xAC.
void PutU16BigEndian(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
}

// A four-channel ProTracker module: one looping square-wave instrument, one note on row 0 and a
// pattern break on row 1, so the song lasts two rows (0.24 s at speed 6 and tempo 125).
std::string TinyModule()
{
    std::string bytes(20, '\0'); // title
    for (int sample = 0; sample < 31; ++sample)
    {
        std::string header(22, '\0');
        const bool used = sample == 0;
        // Sixteen words are the 32 bytes of sample data appended at the end.
        PutU16BigEndian(header, used ? 16 : 0); // length in words
        header.push_back(0);                    // finetune
        header.push_back(used ? 64 : 0);        // volume
        PutU16BigEndian(header, 0);             // loop start
        PutU16BigEndian(header, used ? 16 : 1); // loop length
        bytes += header;
    }
    bytes.push_back(1);    // song length
    bytes.push_back(127);  // restart position
    bytes += std::string(128, '\0'); // order table: pattern 0
    bytes += "M.K.";
    std::string pattern(1024, '\0');
    const uint16_t period = 428;
    // The first byte of a cell holds the high nibble of the sample number and the top 4 bits of
    // the period. The third byte holds the sample's low nibble and the effect.
    pattern[0] = static_cast<char>((0 << 4) | (period >> 8)); // sample 1, high nibble 0
    pattern[1] = static_cast<char>(period & 0xFF);
    pattern[2] = static_cast<char>(1 << 4); // sample 1, no effect
    pattern[3] = 0;
    // Rows are 16 bytes, four channels of four bytes each, so offset 16 + 2 is the effect byte of
    // row 1, channel 0.
    pattern[16 + 2] = 0x0D; // row 1, channel 0: pattern break
    bytes += pattern;
    // One square-wave period: 16 bytes high, then 16 bytes low.
    for (int i = 0; i < 32; ++i)
        bytes.push_back(static_cast<char>(i < 16 ? 100 : -100));
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(AdrSampleSourceTest, WavFilesDecodeToTheirSamples)
{
    const std::string mono = testsupport::TestFolder() + "/mono.wav";
    ASSERT_TRUE(testsupport::WriteWav(mono, 22050, 1, {16384, -8192, 32767, -32768, 0}));
    AdrSampleSourcePtr source = AdrOpenSampleSource(mono.c_str());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetSampleRate(), 22050);
    EXPECT_EQ(source->GetChannelCount(), 1);
    ASSERT_EQ(source->GetFrameCount(), 5u);
    // 16-bit values are divided by 32768, so 16384 becomes 0.5, -8192 becomes -0.25, and 32767
    // falls just short of 1.
    const std::vector<float> expected = {0.5f, -0.25f, 32767.0f / 32768.0f, -1.0f, 0.0f};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(source->GetSamples()[i], expected[i]) << i;

    const std::string stereo = testsupport::TestFolder() + "/stereo.wav";
    ASSERT_TRUE(testsupport::WriteWav(stereo, 44100, 2, {16384, -16384, 8192, 0}));
    source = AdrOpenSampleSource(stereo.c_str(), AdrFileFormat::SoundFile);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetChannelCount(), 2);
    ASSERT_EQ(source->GetFrameCount(), 2u);
    // Samples stay interleaved: index 1 is the right channel of frame 0 (-16384 gives -0.5), and
    // index 2 is the left channel of frame 1.
    EXPECT_FLOAT_EQ(source->GetSamples()[1], -0.5f);
    EXPECT_FLOAT_EQ(source->GetSamples()[2], 0.25f);

    // More than two channels: the first two (front left and right) are kept.
    const std::string surround = testsupport::TestFolder() + "/surround.wav";
    ASSERT_TRUE(testsupport::WriteWav(surround, 48000, 3, {16384, -16384, 8192, -8192, 4096, 2048}));
    source = AdrOpenSampleSource(surround.c_str());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetChannelCount(), 2);
    // The frames are (16384, -16384, 8192) and (-8192, 4096, 2048). Dropping the third channel
    // leaves 0.5, -0.5, -0.25, 0.125.
    const std::vector<float> firstTwo = {0.5f, -0.5f, -0.25f, 0.125f};
    ASSERT_EQ(source->GetSamples().size(), firstTwo.size());
    for (size_t i = 0; i < firstTwo.size(); ++i)
        EXPECT_FLOAT_EQ(source->GetSamples()[i], firstTwo[i]) << i;

    // Names are found whatever their letter case, as the data set expects.
    const std::string otherCase = testsupport::TestFolder() + "/MONO.WAV";
    EXPECT_TRUE(AdrOpenSampleSource(otherCase.c_str()));

    // Forcing the tracker format on a WAV file fails rather than falling back to the sound-file
    // decoder.
    EXPECT_FALSE(AdrOpenSampleSource(mono.c_str(), AdrFileFormat::TrackerModule));
}

TEST(AdrSampleSourceTest, TrackerModuleIsRenderedWhole)
{
    const std::string path = testsupport::TestFolder() + "/tiny.mod";
    WriteBytes(path, TinyModule());
    AdrSampleSourcePtr source = AdrOpenSampleSource(path.c_str());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetSampleRate(), 44100);
    EXPECT_EQ(source->GetChannelCount(), 2);
    // The 0.24 s song is about 10 600 frames, which lies between the 0.1 s and 0.5 s bounds.
    EXPECT_GT(source->GetFrameCount(), 44100u / 10);
    EXPECT_LT(source->GetFrameCount(), 44100u / 2);
    float loudest = 0.0f;
    for (float sample : source->GetSamples())
        loudest = std::max(loudest, sample < 0 ? -sample : sample);
    // The square wave must come through audibly, not as silence.
    EXPECT_GT(loudest, 0.05f);

    EXPECT_FALSE(AdrOpenSampleSource(path.c_str(), AdrFileFormat::SoundFile));
}

TEST(AdrSampleSourceTest, MissingEmptyOrUndecodableFilesGiveNothing)
{
    const std::string folder = testsupport::TestFolder();
    WriteBytes(folder + "/empty.wav", "");
    WriteBytes(folder + "/text.ogg", "this is not a sound file at all, just some text");
    // This RIFF header stops right after the fmt chunk id, with no chunk body.
    std::string truncated = "RIFF\x24\x00\x00\x00WAVEfmt ";
    WriteBytes(folder + "/truncated.wav", truncated);
    // The empty name opens the folder path itself.
    for (const std::string name : {"/missing.wav", "/empty.wav", "/text.ogg", "/truncated.wav", ""})
        EXPECT_FALSE(AdrOpenSampleSource((folder + name).c_str())) << name;
    EXPECT_FALSE(AdrOpenSampleSource(nullptr));
    EXPECT_FALSE(AdrOpenSampleSource(""));
}

} // namespace
