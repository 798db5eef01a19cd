/*
 * Decodes a sound file whole into memory as an AdrSampleSource. The path is first resolved
 * ignoring letter case. libsndfile then decodes it as a sound file; when that fails, or when only
 * tracker modules are asked for, libopenmpt renders it as a module to stereo at a fixed rate. Both
 * decoders read in chunks of kChunkFrames up to kAdrMaxSoundFrames and clamp every sample to [-1,
 * 1] before handing them over.
 */
#include "platform/audio/AdrSampleSource.h"

#include "platform/os/FileSystem.h"

#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

AdrSampleSource::AdrSampleSource(int sampleRate, int channels, std::vector<float> samples)
    : m_sampleRate(sampleRate)
    , m_channels(channels)
    , m_samples(std::move(samples))
{
    // This drops a trailing partial frame: 7 samples with 2 channels become 6, so GetFrameCount
    // divides evenly.
    m_samples.resize(m_samples.size() - m_samples.size() % static_cast<size_t>(m_channels));
}

namespace {

// Sound files whose header rate falls outside this range are refused.
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384000;
// Modules carry no output rate of their own, so they are always rendered at this one.
constexpr int kModuleRate = 44100;
constexpr size_t kChunkFrames = 4096;
// Tracker modules are small; anything far larger is not one.
constexpr long kMaxModuleFileBytes = 64L * 1024 * 1024;

AdrSampleSourcePtr DecodeSoundFile(const char* path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file)
        return nullptr;
    // A file with no channels or an out-of-range rate is closed and refused, just as an unopenable
    // one is.
    if (info.channels < 1 || info.samplerate < kMinSampleRate || info.samplerate > kMaxSampleRate)
    {
        sf_close(file);
        return nullptr;
    }

    // Files with more than two channels keep their first two (front left and right).
    const int outChannels = std::min(info.channels, 2);
    const size_t maxFrames = kAdrMaxSoundFrames;
    // The chunk holds every channel of the file, since sf_readf_float writes whole frames.
    std::vector<float> chunk(kChunkFrames * static_cast<size_t>(info.channels));
    std::vector<float> samples;
    size_t frames = 0;
    // The header's frame count is not trusted: read until the decoder runs dry or the cap is reached.
    while (frames < maxFrames)
    {
        // The request never goes past the cap, so a longer file stops exactly at
        // kAdrMaxSoundFrames frames.
        const sf_count_t wanted = static_cast<sf_count_t>(std::min(kChunkFrames, maxFrames - frames));
        const sf_count_t got = sf_readf_float(file, chunk.data(), wanted);
        if (got <= 0)
            break;
        // Only the first outChannels samples of each frame are copied: a 6-channel frame keeps
        // samples 0 and 1.
        for (sf_count_t f = 0; f < got; ++f)
            for (int c = 0; c < outChannels; ++c)
                samples.push_back(chunk[static_cast<size_t>(f) * info.channels + c]);
        frames += static_cast<size_t>(got);
    }
    sf_close(file);
    // A file that opens but yields no frames counts as unreadable, so AutoDetect goes on to try
    // the module renderer.
    if (frames == 0)
        return nullptr;
    for (float& sample : samples)
        sample = std::clamp(sample, -1.0f, 1.0f);
    return std::make_shared<AdrSampleSource>(info.samplerate, outChannels, std::move(samples));
}

bool ReadWholeFile(const char* path, std::vector<char>& bytes)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    // An empty file, one over kMaxModuleFileBytes, a failed seek or ftell, or a short read all
    // give false.
    ok = ok && size > 0 && size <= kMaxModuleFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok)
    {
        bytes.resize(static_cast<size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

AdrSampleSourcePtr DecodeTrackerModule(const char* path)
{
    std::vector<char> bytes;
    if (!ReadWholeFile(path, bytes))
        return nullptr;
    int error = 0;
    // The library's logging and error callbacks are silenced. A null module means the bytes are in
    // no format libopenmpt knows.
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent,
                                                                nullptr, openmpt_error_func_ignore, nullptr, &error,
                                                                nullptr, nullptr);
    if (!module)
        return nullptr;

    const size_t maxFrames = kAdrMaxSoundFrames;
    std::vector<float> samples;
    size_t frames = 0;
    std::vector<float> chunk(kChunkFrames * 2);
    while (frames < maxFrames)
    {
        const size_t wanted = std::min(kChunkFrames, maxFrames - frames);
        // This asks libopenmpt for interleaved stereo at kModuleRate. The return value is the
        // number of frames rendered, and 0 once the song has ended.
        const size_t got = openmpt_module_read_interleaved_float_stereo(module, kModuleRate, wanted, chunk.data());
        if (got == 0)
            break;
        // got frames are got × 2 floats, so only that part of the chunk is appended.
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got * 2));
        frames += got;
    }
    openmpt_module_destroy(module);
    if (frames == 0)
        return nullptr;
    for (float& sample : samples)
        sample = std::clamp(sample, -1.0f, 1.0f);
    return std::make_shared<AdrSampleSource>(kModuleRate, 2, std::move(samples));
}

} // namespace

AdrSampleSourcePtr AdrOpenSampleSource(const char* path, AdrFileFormat format)
{
    if (!path || !*path)
        return nullptr;
    // The data set names its files in any letter case.
    const std::string found = platform::FindPathIgnoringCase(path).value_or(path);
    // AutoDetect and SoundFile try libsndfile first. AutoDetect and TrackerModule then use the
    // module renderer, so SoundFile alone returns null when libsndfile fails.
    if (format != AdrFileFormat::TrackerModule)
        if (AdrSampleSourcePtr source = DecodeSoundFile(found.c_str()))
            return source;
    if (format != AdrFileFormat::SoundFile)
        return DecodeTrackerModule(found.c_str());
    return nullptr;
}
