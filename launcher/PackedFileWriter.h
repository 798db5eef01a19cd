#pragma once

#include "launcher/ZlibInflater.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace launcher {

/// Unpacks a packed file (one zlib stream) into a file on disk while its bytes arrive, checksumming
/// what it writes: downloading, unpacking and checking in one pass, with no packed copy on disk.
class PackedFileWriter
{
public:
    /// `path` is the file to write; the result must have `expectedSize` bytes and the list checksum
    /// `expectedChecksum` (see FileChecksum).
    PackedFileWriter(std::string path, uint32_t expectedSize, uint32_t expectedChecksum);

    /// Creates (or empties) the file. False when it cannot be created.
    [[nodiscard]] bool Open();
    /// Unpacks one piece of the packed stream into the file. After the first fault the rest is
    /// ignored and Finish reports the fault.
    void Feed(const char* data, size_t size);
    /// Ends the stream and closes the file. False with `error` set unless the stream ended
    /// properly and the file matches the expected size and checksum. The file is the caller's to
    /// remove either way.
    [[nodiscard]] bool Finish(std::string& error);

    [[nodiscard]] const std::string& Path() const { return m_path; }
    [[nodiscard]] bool IsOpen() const { return m_opened; }

private:
    std::string m_path;
    uint32_t m_expectedSize;
    uint32_t m_expectedChecksum;
    std::ofstream m_out;
    ZlibInflater m_inflater;
    uint32_t m_checksum = 0;
    bool m_opened = false;
    std::string m_error;
};

} // namespace launcher
