/*
 * Builds the 44-byte RIFF/WAVE header with a PCM fmt chunk, followed by the samples, into one
 * little-endian string and writes it in a single call. SquareTone supplies mono test samples.
 */
#include "tests/support/WavWriter.h"

#include <filesystem>
#include <fstream>

namespace testsupport {

namespace {

void PutU32(std::string& out, uint32_t value)
{
    // The least significant byte comes first, as RIFF requires, whatever the host's byte order.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutU16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

} // namespace

bool WriteWav(const std::string& path, int sampleRate, int channels, const std::vector<int16_t>& samples)
{
    // Two bytes per sample; the count covers all channels because the samples are interleaved.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string bytes = "RIFF";
    // The RIFF size counts everything after its first 8 bytes: 36 header bytes plus the data. For
    // example, 1000 samples give 36 + 2000 = 2036.
    PutU32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    PutU32(bytes, 16);
    PutU16(bytes, 1); // PCM
    PutU16(bytes, static_cast<uint16_t>(channels));
    PutU32(bytes, static_cast<uint32_t>(sampleRate));
    // Byte rate: for example, 22050 Hz stereo gives 22050 * 2 * 2 = 88200.
    PutU32(bytes, static_cast<uint32_t>(sampleRate * channels * 2));
    PutU16(bytes, static_cast<uint16_t>(channels * 2));
    PutU16(bytes, 16);
    bytes += "data";
    PutU32(bytes, dataBytes);
    // Negative samples keep their two's-complement bits through the cast, so -1 is written as
    // 0xFFFF.
    for (int16_t sample : samples)
        PutU16(bytes, static_cast<uint16_t>(sample));

    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

std::vector<int16_t> SquareTone(int frames, int halfPeriod, int16_t amplitude)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    // i / halfPeriod counts completed half periods, and even counts are positive. For example,
    // halfPeriod 3 gives + + + - - - + ...; halfPeriod must be nonzero.
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = (i / halfPeriod) % 2 == 0 ? amplitude : static_cast<int16_t>(-amplitude);
    return samples;
}

} // namespace testsupport
