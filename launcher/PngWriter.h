#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace launcher {

/// The bytes of a PNG image (8-bit RGB, no interlace) of `width` x `height` pixels from `rgb`
/// (3 bytes per pixel, rows top to bottom). Empty when the sizes do not match.
[[nodiscard]] std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

/// Writes EncodePng's result to `path`. False (logged) on failure.
[[nodiscard]] bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

} // namespace launcher
