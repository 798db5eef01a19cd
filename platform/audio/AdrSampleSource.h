#pragma once

#include <cstddef>
#include <memory>
#include <vector>

/// A whole sound decoded into memory: interleaved float samples in [-1, 1], one or two channels.
/// Immutable once made, so voices on the mixing thread share it without locking.
class AdrSampleSource
{
public:
    /// Takes the samples as given; `channels` is 1 or 2 and `samples.size()` a multiple of it.
    AdrSampleSource(int sampleRate, int channels, std::vector<float> samples);

    [[nodiscard]] int GetSampleRate() const { return m_sampleRate; }
    [[nodiscard]] int GetChannelCount() const { return m_channels; }
    /// Number of frames (one sample per channel).
    [[nodiscard]] size_t GetFrameCount() const { return m_samples.size() / static_cast<size_t>(m_channels); }
    [[nodiscard]] const std::vector<float>& GetSamples() const { return m_samples; }

private:
    int m_sampleRate;
    int m_channels;
    std::vector<float> m_samples;
};

using AdrSampleSourcePtr = std::shared_ptr<const AdrSampleSource>;

/// How `AdrOpenSampleSource` reads a file.
enum class AdrFileFormat
{
    AutoDetect,    ///< Sound file first (WAV, OGG/Vorbis, FLAC, ...), then tracker module.
    SoundFile,     ///< Only the sound-file decoder.
    TrackerModule, ///< Only the tracker-module renderer (".it", ".xm", ".s3m", ".mod", ...).
};

/// Upper bound of a decoded sound, in frames (ten minutes at 48 kHz); longer files are cut there. Bounds
/// the memory a hostile or broken file can make the program take, since every sound is decoded whole.
inline constexpr size_t kAdrMaxSoundFrames = size_t{600} * 48000;

/// Decodes the whole file at `path` (looked up ignoring letter case when the exact name is missing). Null when the file is missing, unreadable or in no known format.
[[nodiscard]] AdrSampleSourcePtr AdrOpenSampleSource(const char* path, AdrFileFormat format = AdrFileFormat::AutoDetect);
