#pragma once

#include "engine/core/IntrusivePtr.h"

#include <cstdint>

class Datagram;
class MemoryFile;

/// The transformations of the datagram framing, on memory files. Senders scramble, then compress,
/// then checksum what travels; receivers check, inflate and unscramble in the opposite order.

/// zlib's default compression level.
inline constexpr int kDefaultCompressionLevel = -1;

/// Compresses the whole of `source` (from its start) into `target` at its position, as one zlib
/// stream. 0 on success; a negative zlib code on failure; -1 when `target` takes fewer bytes than
/// offered.
[[nodiscard]] int DeflateFile(MemoryFile& source, MemoryFile& target, int level);

/// Decompresses the whole of `source` (from its start), one complete zlib stream, into `target` at
/// its position. 0 on success; -3 when the data is not a complete, valid stream (also when it asks
/// for a preset dictionary); another negative zlib code on other errors; -1 when `target` takes
/// fewer bytes than offered. Bytes behind the stream's end are ignored.
[[nodiscard]] int InflateFile(MemoryFile& source, MemoryFile& target);

/// XORs every byte of `payload` with `key`, in place; applying it twice restores the bytes.
void ScramblePayload(MemoryFile& payload, uint8_t key);

/// The payload's checksum: the sum of its bytes (0..255 each) in 32 bits, times the shared checksum
/// multiplier, low 16 bits of the product.
[[nodiscard]] uint16_t ComputePayloadChecksum(const MemoryFile& payload);

/// Frames `datagram` in place with the `requested` flags (bits 0, 1, 2, 7) and returns the frame:
/// the 8 header bytes followed by the payload as it travels. The datagram's fields and payload
/// become those of the frame. Logs "DatagramManager: cannot pack datagram" when compression fails
/// (the payload then travels uncompressed).
[[nodiscard]] IntrusivePtr<MemoryFile> BuildFrame(Datagram& datagram, uint8_t requested);

/// Header fields read from 8 bytes.
struct DatagramHeader
{
    uint8_t magic = 0;
    uint8_t flags = 0;
    uint32_t length = 0;
    uint16_t checksum = 0;
};

/// Reads the header from the first 8 bytes of `bytes` (little-endian fields).
[[nodiscard]] DatagramHeader ReadDatagramHeader(const uint8_t* bytes);

/// What became of a received frame's payload.
enum class DatagramDecodeResult
{
    Ok,
    BadChecksum,
    CannotUnpack,
};

/// Checks and undoes the transformations the datagram's flags announce, in place: on Ok the payload
/// is the plain message and the compressed and scrambled flags are clear.
[[nodiscard]] DatagramDecodeResult DecodeDatagram(Datagram& datagram);
