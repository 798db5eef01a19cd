/*
 * Decodes DDS images into 32-bit ARGB pixels, with alpha in the top byte. DecodeDds checks the
 * signature, the header size and the dimensions, then reads the pixel format at offset 76. DXT1,
 * DXT3 and DXT5 data go to DecodeCompressed and other formats to DecodeUncompressed. Both decoders
 * read width × height pixels starting right after the 128-byte header and first check that enough
 * bytes remain; later bytes are ignored.
 */
#include "platform/hge/DdsDecoder.h"

#include <cstring>

namespace hgeimage {

namespace {

constexpr size_t kHeaderSize = 128; // signature and header
// These are pixel-format flag bits: an alpha mask is present, a FourCC names a compressed format,
// and RGB masks describe uncompressed pixels.
constexpr uint32_t kFlagAlphaPixels = 0x1;
constexpr uint32_t kFlagFourCc = 0x4;
constexpr uint32_t kFlagRgb = 0x40;
// Larger sides are refused, which bounds the pixel buffer at 16384 × 16384.
constexpr int kMaxSide = 16384;

uint32_t Read32(const uint8_t* p)
{
    // Values in the header are little-endian.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t Read16(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

uint32_t FourCc(const char* text)
{
    // This packs four characters in file order, so FourCc("DXT1") equals the word read from the
    // header.
    return Read32(reinterpret_cast<const uint8_t*>(text));
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Expands a channel selected by `mask` to 8 bits (a missing mask gives `missing`).
uint32_t Channel(uint32_t value, uint32_t mask, uint32_t missing)
{
    // With red mask 0xF800, the shift is 11 and bits is 31. A raw 31 gives (31 × 255 + 15) / 31 =
    // 255, and a raw 16 gives (4080 + 15) / 31 = 132.
    if (mask == 0)
        return missing;
    int shift = 0;
    // The mask is nonzero here, so this loop ends.
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const uint32_t bits = mask >> shift;
    const uint32_t raw = (value & mask) >> shift;
    return static_cast<uint32_t>((static_cast<uint64_t>(raw) * 255 + bits / 2) / bits);
}

// The four colours of a colour block; `allowTransparent` gives DXT1's three-colour mode.
void BlockColors(const uint8_t* block, bool allowTransparent, uint32_t out[4])
{
    const uint32_t c0 = Read16(block);
    const uint32_t c1 = Read16(block + 2);
    uint32_t r[4], g[4], b[4];
    const uint32_t colors[2] = {c0, c1};
    for (int i = 0; i < 2; ++i) {
        const uint32_t rr = (colors[i] >> 11) & 31, gg = (colors[i] >> 5) & 63, bb = colors[i] & 31;
        // Fields are widened by repeating their top bits: a 5-bit 31 gives 255 and 16 gives 132; a
        // 6-bit 63 gives 255.
        r[i] = (rr << 3) | (rr >> 2);
        g[i] = (gg << 2) | (gg >> 4);
        b[i] = (bb << 3) | (bb >> 2);
    }
    out[0] = Argb(255, r[0], g[0], b[0]);
    out[1] = Argb(255, r[1], g[1], b[1]);
    // c0 > c1, compared as plain 16-bit numbers, picks four-colour mode, and DXT3 and DXT5 always
    // use it. With red 255 and 0, entries 2 and 3 get red 170 and 85.
    if (c0 > c1 || !allowTransparent) {
        out[2] = Argb(255, (2 * r[0] + r[1]) / 3, (2 * g[0] + g[1]) / 3, (2 * b[0] + b[1]) / 3);
        out[3] = Argb(255, (r[0] + 2 * r[1]) / 3, (g[0] + 2 * g[1]) / 3, (b[0] + 2 * b[1]) / 3);
    } else {
        out[2] = Argb(255, (r[0] + r[1]) / 2, (g[0] + g[1]) / 2, (b[0] + b[1]) / 2);
        // In three-colour mode, index 3 is fully transparent black.
        out[3] = 0;
    }
}

bool DecodeCompressed(const uint8_t* data, size_t size, int width, int height, uint32_t fourCc,
                      std::vector<uint32_t>& pixels)
{
    const bool dxt1 = fourCc == FourCc("DXT1");
    const size_t blockBytes = dxt1 ? 8 : 16;
    const size_t blocksX = (static_cast<size_t>(width) + 3) / 4;
    const size_t blocksY = (static_cast<size_t>(height) + 3) / 4;
    // DecodeDds already checked that size is at least kHeaderSize, so the subtraction stays
    // non-negative. A 10 × 6 DXT1 image needs 3 × 2 blocks × 8 bytes = 48 bytes.
    if (size - kHeaderSize < blocksX * blocksY * blockBytes)
        return false;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    const uint8_t* block = data + kHeaderSize;
    for (size_t by = 0; by < blocksY; ++by) {
        for (size_t bx = 0; bx < blocksX; ++bx, block += blockBytes) {
            uint32_t alpha[16];
            const uint8_t* colorBlock = block;
            if (fourCc == FourCc("DXT3")) {
                for (int i = 0; i < 16; ++i) {
                    // These are sixteen 4-bit alphas, low nibble first; multiplying by 17 maps 15
                    // to 255.
                    const uint32_t nibble = (block[i / 2] >> ((i % 2) * 4)) & 15;
                    alpha[i] = nibble * 17;
                }
                colorBlock = block + 8;
            } else if (fourCc == FourCc("DXT5")) {
                const uint32_t a0 = block[0], a1 = block[1];
                uint32_t table[8] = {a0, a1};
                // When a0 > a1 there are six interpolated levels; otherwise there are four, plus
                // an explicit 0 and 255. With a0 = 255 and a1 = 0, table[2] = 6 × 255 / 7 = 218.
                if (a0 > a1) {
                    for (uint32_t i = 1; i < 7; ++i)
                        table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
                } else {
                    for (uint32_t i = 1; i < 5; ++i)
                        table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
                    table[6] = 0;
                    table[7] = 255;
                }
                // Sixteen 3-bit alpha indices are packed into these 48 bits, read little-endian.
                uint64_t bits = 0;
                for (int i = 0; i < 6; ++i)
                    bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
                for (int i = 0; i < 16; ++i)
                    alpha[i] = table[(bits >> (3 * i)) & 7];
                colorBlock = block + 8;
            }
            uint32_t colors[4];
            BlockColors(colorBlock, dxt1, colors);
            const uint32_t indices = Read32(colorBlock + 4);
            for (int i = 0; i < 16; ++i) {
                const size_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // When a side is not a multiple of 4, edge blocks cover pixels outside the image;
                // those are skipped.
                if (x >= static_cast<size_t>(width) || y >= static_cast<size_t>(height))
                    continue;
                uint32_t pixel = colors[(indices >> (2 * i)) & 3];
                // DXT1 keeps the alpha from its colour table: 255, or 0 for the transparent index.
                if (!dxt1)
                    pixel = (pixel & 0x00FFFFFF) | (alpha[i] << 24);
                pixels[y * width + x] = pixel;
            }
        }
    }
    return true;
}

bool DecodeUncompressed(const uint8_t* data, size_t size, int width, int height, const uint8_t* format,
                        std::vector<uint32_t>& pixels)
{
    const uint32_t flags = Read32(format + 4);
    const uint32_t bitCount = Read32(format + 12);
    const uint32_t rMask = Read32(format + 16), gMask = Read32(format + 20), bMask = Read32(format + 24);
    // Without the alpha flag the mask is ignored, so Channel returns 255 and the image is opaque.
    const uint32_t aMask = (flags & kFlagAlphaPixels) ? Read32(format + 28) : 0;
    // Only RGB formats of 16, 24 or 32 bits per pixel are decoded; any other layout gives false.
    if (!(flags & kFlagRgb) || (bitCount != 16 && bitCount != 24 && bitCount != 32))
        return false;
    const size_t bytesPerPixel = bitCount / 8;
    if (size - kHeaderSize < static_cast<size_t>(width) * height * bytesPerPixel)
        return false;
    pixels.resize(static_cast<size_t>(width) * height);
    const uint8_t* p = data + kHeaderSize;
    for (size_t i = 0; i < pixels.size(); ++i, p += bytesPerPixel) {
        uint32_t value = 0;
        for (size_t k = 0; k < bytesPerPixel; ++k)
            value |= static_cast<uint32_t>(p[k]) << (8 * k);
        pixels[i] = Argb(Channel(value, aMask, 255), Channel(value, rMask, 0), Channel(value, gMask, 0),
                         Channel(value, bMask, 0));
    }
    return true;
}

} // namespace

bool IsDds(const uint8_t* data, size_t size)
{
    return size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

bool DecodeDds(const uint8_t* data, size_t size, int& width, int& height, std::vector<uint32_t>& pixels)
{
    // The header's size field must read 124, which is the 128 bytes less the 4-byte signature.
    if (!IsDds(data, size) || size < kHeaderSize || Read32(data + 4) != 124)
        return false;
    // Height comes before width in the header.
    const uint32_t h = Read32(data + 12), w = Read32(data + 16);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
        return false;
    // width and height are set here even when decoding fails afterwards.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    const uint8_t* format = data + 76;
    if (Read32(format + 4) & kFlagFourCc) {
        const uint32_t fourCc = Read32(format + 8);
        if (fourCc != FourCc("DXT1") && fourCc != FourCc("DXT3") && fourCc != FourCc("DXT5"))
            return false;
        return DecodeCompressed(data, size, width, height, fourCc, pixels);
    }
    return DecodeUncompressed(data, size, width, height, format, pixels);
}

} // namespace hgeimage
