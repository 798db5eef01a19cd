#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hgeimage {

/// True when the bytes begin with the DDS signature.
[[nodiscard]] bool IsDds(const uint8_t* data, size_t size);

/// Decodes a DDS image: uncompressed RGB/RGBA masks (16, 24 or 32 bits) or DXT1, DXT3, DXT5
/// compressed, first mip level only. Pixels come out as ARGB words, row by row. False for other
/// formats and for truncated or oversized files.
[[nodiscard]] bool DecodeDds(const uint8_t* data, size_t size, int& width, int& height,
                             std::vector<uint32_t>& pixels);

} // namespace hgeimage
