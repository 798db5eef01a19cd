/*
 * Builds a minimal PNG in memory. Each RGB row gets a leading filter byte, all rows are deflated
 * with zlib in one call, and the result is wrapped in IHDR, IDAT and IEND chunks. WritePng saves
 * those bytes to a file.
 */
#include "launcher/PngWriter.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>

namespace launcher {

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // Big-endian, as PNG stores its numbers: 258 becomes 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the four type bytes and the data but not the length, which is why it starts
    // at typeStart.
    const uLong crc = crc32(0L, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

} // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb)
{
    // The byte count must match exactly: a 2x2 image needs 2*2*3 = 12 bytes.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3)
        return {};
    std::vector<std::uint8_t> raw;
    // Each row takes width*3 bytes plus one filter byte: 2x2 gives 2*(6+1) = 14 raw bytes.
    raw.reserve(static_cast<std::size_t>(height) * (width * 3 + 1));
    for (int y = 0; y < height; ++y)
    {
        raw.push_back(0);  // filter: none
        const auto row = rgb.begin() + static_cast<std::ptrdiff_t>(y) * width * 3;
        raw.insert(raw.end(), row, row + width * 3);
    }
    // compressBound is the worst case for this input. compress2 replaces packedSize with the
    // length it actually wrote, and the resize below uses that length.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb)
{
    const std::vector<std::uint8_t> png = EncodePng(width, height, rgb);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The file is opened and emptied before this check, so bad sizes or a failed compress leave an
    // empty file and the same message as a failed write.
    if (png.empty() || !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size())))
    {
        std::fprintf(stderr, "Cannot write the image \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace launcher
