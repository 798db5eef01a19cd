#pragma once

#include <cstdint>
#include <string>

namespace launcher {

// One zlib stream (deflate, level 9) per packed file and per file list body. The readers insist on
// a stream that ends properly with nothing after it: a cut or padded stream is a damaged file.

/// `input` deflated at level 9 into `output`. False when zlib fails.
[[nodiscard]] bool DeflateBytes(const std::string& input, std::string& output);

/// Inflates `input`, which must be exactly one complete stream, of at most `maxOutput` bytes.
/// False with `error` set otherwise.
[[nodiscard]] bool InflateBytes(const std::string& input, uint64_t maxOutput, std::string& output, std::string& error);

/// Deflates the file `source` into the file `destination` (created or overwritten) and gives the
/// packed size. False with `error` set when a file cannot be read or written.
[[nodiscard]] bool DeflateFile(const std::string& source, const std::string& destination, uint64_t& packedSize,
                               std::string& error);

} // namespace launcher
