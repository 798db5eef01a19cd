#pragma once

#include <cstdint>
#include <string>

namespace presentationtest {

/// Writes an uncompressed 32-bit DDS image of one colour, which the graphics layer loads.
[[nodiscard]] bool WriteSolidDds(const std::string& path, int width, int height, uint32_t argb);

} // namespace presentationtest
