/*
 * Writes mono 16-bit sample buffers as WAV, Ogg Vorbis or FLAC through libsndfile, choosing the
 * format from the file name's extension. AdrCanWriteSoundFile uses the same lookup, so any name it
 * accepts maps to a format here.
 */
#include "platform/audio/AdrSoundWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>

namespace {

/// The libsndfile format of a file name's extension; 0 when there is none.
int FormatOf(const std::string& path)
{
    // Only the text after the last dot counts, compared in lower case: "song.backup.WAV" gives
    // "wav".
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos)
        return 0;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "wav")
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    if (extension == "ogg")
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    if (extension == "flac")
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    return 0;
}

} // namespace

bool AdrCanWriteSoundFile(const std::string& path)
{
    return FormatOf(path) != 0;
}

bool AdrWriteSoundFile(const std::string& path, int sampleRate, const std::vector<int16_t>& samples)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = FormatOf(path);
    // sf_format_check refuses a format and rate that libsndfile cannot write, before any file is
    // created.
    if (info.format == 0 || !sf_format_check(&info))
        return false;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t count = static_cast<sf_count_t>(samples.size());
    const bool written = sf_write_short(file, samples.data(), count) == count;
    // sf_close runs even when the write came up short, and the result is true only if both
    // succeed.
    return sf_close(file) == 0 && written;
}
