/*
 * Encodes an Image as a PNG file that is built entirely in memory and then written in one go. The
 * file is the signature followed by an IHDR chunk, a single IDAT chunk holding the zlib-compressed
 * rows, and an empty IEND chunk.
 */
#include "tools/datagen/PngWriter.h"

#include <zlib.h>

#include <fstream>

namespace datagen {

namespace {

// PNG stores integers big-endian, with the most significant byte first.
void AppendU32(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    AppendU32(out, static_cast<uint32_t>(data.size()));
    // The length counts only the data, while the CRC covers the type and data but not the length,
    // hence the offset taken before the type.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    AppendU32(out, static_cast<uint32_t>(crc));
}

} // namespace

bool WritePng(const std::string& path, const Image& image)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> header;
    AppendU32(header, static_cast<uint32_t>(image.width));
    AppendU32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter set, no interlace
    AppendChunk(out, "IHDR", header);

    // Every row starts with filter type 0 (none).
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
    {
        // Each row is prefixed with its filter byte, so a row takes width * 4 + 1 bytes.
        raw.push_back(0);
        const uint8_t* row = image.pixels.data() + rowBytes * static_cast<size_t>(y);
        raw.insert(raw.end(), row, row + rowBytes);
    }
    // compressBound is the worst-case output size for this input. compress2 then shrinks
    // packedSize to the actual size and produces the zlib stream that IDAT requires, at maximum
    // level 9.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return false;
    packed.resize(packedSize);
    AppendChunk(out, "IDAT", packed);
    AppendChunk(out, "IEND", {});

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open also leaves the stream failed, so either case returns false.
    return static_cast<bool>(file);
}

} // namespace datagen
