#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Whether `AdrWriteSoundFile` can make a file with this name's extension (".wav", ".ogg" as
/// Vorbis, ".flac"; any letter case).
[[nodiscard]] bool AdrCanWriteSoundFile(const std::string& path);

/// Writes mono 16-bit samples as a sound file whose format follows the name's extension (see
/// AdrCanWriteSoundFile). False when the extension has no format or the file cannot be written.
[[nodiscard]] bool AdrWriteSoundFile(const std::string& path, int sampleRate, const std::vector<int16_t>& samples);
