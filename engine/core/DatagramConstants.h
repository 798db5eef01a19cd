#pragma once

#include <cstdint>

/// The two numbers of the datagram framing that the client shares with its servers. The scripted
/// test servers keep their own copy (tools/testserver/datagram.py); change both together.

/// Every payload byte of a scrambled datagram is XORed with this key.
inline constexpr uint8_t kDatagramScrambleKey = 0x6B;

/// The checksum is the low 16 bits of (sum of the payload bytes) * this multiplier, in 32 bits.
inline constexpr uint32_t kDatagramChecksumMultiplier = 0x2545F491u;
