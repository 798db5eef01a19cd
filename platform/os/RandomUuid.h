#pragma once

#include <array>
#include <cstdint>

namespace platform {

/// Fills `bytes` with a new random (version 4) UUID from the system's random source, in the in-memory
/// layout: a 32-bit and two 16-bit fields, each little-endian, then 8 bytes in order. Returns false
/// when the random source fails; `bytes` is then unspecified.
[[nodiscard]] bool CreateRandomUuid(std::array<uint8_t, 16>& bytes);

} // namespace platform
