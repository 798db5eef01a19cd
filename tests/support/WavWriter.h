#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

/// Writes a 16-bit PCM WAV file (interleaved `samples`, `channels` per frame), creating parent folders.
/// Written byte by byte here so that decoder tests do not trust the decoder's own writer.
[[nodiscard]] bool WriteWav(const std::string& path, int sampleRate, int channels, const std::vector<int16_t>& samples);

/// A mono square tone of `frames` frames alternating between +amplitude and -amplitude every
/// `halfPeriod` frames.
[[nodiscard]] std::vector<int16_t> SquareTone(int frames, int halfPeriod, int16_t amplitude);

} // namespace testsupport
