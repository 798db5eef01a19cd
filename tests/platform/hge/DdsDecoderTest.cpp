/*
 * Tests the DDS decoder on hand-built files: `DdsFixture` lays out the signature, a 124-byte
 * header and a payload, and `Decode` runs `DecodeDds` on the result. The block payloads are chosen
 * so that each expected pixel can be traced by hand through DXT1, DXT3 and DXT5 colour and alpha
 * interpolation, and through mask-based uncompressed formats. Broken headers and short payloads
 * must be refused, and a DDS file written to disk must load through `Texture_Load`.
 */
#include "platform/hge/DdsDecoder.h"

#include "platform/hge/hge.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using hgeimage::DecodeDds;

// Builds a DDS file: the signature, a 124-byte header and the payload.
struct DdsFixture {
    uint32_t width = 4, height = 4;
    // Bit 0x4 selects a fourCC-compressed format; the uncompressed tests use 0x40 for RGB and add
    // 0x1 for alpha.
    uint32_t formatFlags = 0x4; // compressed
    const char* fourCc = "DXT1";
    uint32_t bitCount = 0;
    uint32_t masks[4] = {}; // red, green, blue, alpha
    uint32_t headerSize = 124;

    std::vector<uint8_t> Build(const std::vector<uint8_t>& payload) const
    {
        // Zero-filled, so every header field that `Build` does not set reads as 0.
        std::vector<uint8_t> file(128 + payload.size(), 0);
        // Stores `value` little-endian at `offset`.
        auto put = [&](size_t offset, uint32_t value) {
            for (int i = 0; i < 4; ++i)
                file[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        };
        std::memcpy(file.data(), "DDS ", 4);
        put(4, headerSize);
        put(8, 0x1007); // caps, height, width, pixel format
        put(12, height);
        put(16, width);
        // The pixel-format structure's own size field, which starts at offset 76.
        put(76, 32);
        put(80, formatFlags);
        if (formatFlags & 0x4)
            std::memcpy(&file[84], fourCc, 4);
        put(88, bitCount);
        for (int i = 0; i < 4; ++i)
            put(92 + 4 * i, masks[i]);
        std::copy(payload.begin(), payload.end(), file.begin() + 128);
        return file;
    }
};

// Uses EXPECT rather than ASSERT, so a refused file gives an empty vector and the caller's checks
// still run.
std::vector<uint32_t> Decode(const std::vector<uint8_t>& file, int& width, int& height)
{
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(DecodeDds(file.data(), file.size(), width, height, pixels));
    return pixels;
}

TEST(DdsDecoder, Dxt1FourColourBlock)
{
    // c0 pure red, c1 pure blue; pixels 0..3 use the indices 0, 1, 2, 3.
    DdsFixture dds;
    int w = 0, h = 0;
    // The colour words are little-endian: 0xF800 is red and 0x001F is blue in 5:6:5. Index byte
    // 0xE4 is binary 11 10 01 00, read from the low bits up, so pixels 0 to 3 take indices 0 to 3;
    // the zero bytes give index 0 (red) everywhere else.
    const auto pixels = Decode(dds.Build({0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0}), w, h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 4);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[1], 0xFF0000FFu);
    // Index 2 is (2·c0 + c1) / 3: red is 2·255/3 = 170 (0xAA) and blue is 255/3 = 85 (0x55).
    EXPECT_EQ(pixels[2], 0xFFAA0055u); // two thirds red, one third blue
    EXPECT_EQ(pixels[3], 0xFF5500AAu);
    EXPECT_EQ(pixels[15], 0xFFFF0000u);
}

TEST(DdsDecoder, Dxt1ThreeColourBlockHasTransparentBlack)
{
    // c0 <= c1: index 2 is the average, index 3 transparent.
    DdsFixture dds;
    dds.width = dds.height = 2; // one block, cut to the image
    int w = 0, h = 0;
    // c0 = 0x001F (blue) and c1 = 0xF800 (red). Index byte 0x0E gives pixel 0 index 2, the average
    // 255/2 = 127 (0x7F) in red and blue; pixel 1 gets index 3, and pixels 2 and 3 get index 0.
    const auto pixels = Decode(dds.Build({0x1F, 0x00, 0x00, 0xF8, 0x0E, 0, 0, 0}), w, h);
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_EQ(pixels[0], 0xFF7F007Fu);
    EXPECT_EQ(pixels[1], 0x00000000u);
    EXPECT_EQ(pixels[2], 0xFF0000FFu);
}

TEST(DdsDecoder, Dxt3ExplicitAlphaAndFourColours)
{
    DdsFixture dds;
    dds.fourCc = "DXT3";
    // Alpha nibbles F and 8 for pixels 0 and 1; colours black and white with c0 < c1 still give
    // four colours: index 2 is one third white.
    const std::vector<uint8_t> block = {0x8F, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0xFF, 0xFF, 0x0A, 0, 0, 0};
    int w = 0, h = 0;
    const auto pixels = Decode(dds.Build(block), w, h);
    EXPECT_EQ(pixels[0], 0xFF555555u);
    EXPECT_EQ(pixels[1], 0x88555555u);
    EXPECT_EQ(pixels[2], 0x00000000u);
}

TEST(DdsDecoder, Dxt5InterpolatedAlpha)
{
    DdsFixture dds;
    dds.fourCc = "DXT5";
    int w = 0, h = 0;
    // a0 255 > a1 0: eight steps; pixel 0 index 2 = 6/7 of 255, pixel 1 index 7 = 1/7.
    const auto eight = Decode(dds.Build({255, 0, 0x3A, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), w, h);
    EXPECT_EQ(eight[0], 0xDAFFFFFFu);
    EXPECT_EQ(eight[1], 0x24FFFFFFu);
    EXPECT_EQ(eight[2], 0xFFFFFFFFu);
    // a0 0 <= a1 255: six steps plus 0 and 255; pixel 0 index 2 = 1/5, pixel 1 index 6 = 0, pixel 2 index 7.
    const uint8_t bits0 = 2 | (6 << 3) | ((7 & 3) << 6);
    const uint8_t bits1 = 7 >> 2;
    const auto six = Decode(dds.Build({0, 255, bits0, bits1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), w, h);
    EXPECT_EQ(six[0], 0x33FFFFFFu);
    EXPECT_EQ(six[1], 0x00FFFFFFu);
    EXPECT_EQ(six[2], 0xFFFFFFFFu);
}

TEST(DdsDecoder, UncompressedMasks)
{
    int w = 0, h = 0;
    DdsFixture argb;
    argb.width = 2;
    argb.height = 1;
    argb.formatFlags = 0x41; // RGB with alpha
    argb.bitCount = 32;
    argb.masks[0] = 0x00FF0000;
    argb.masks[1] = 0x0000FF00;
    argb.masks[2] = 0x000000FF;
    argb.masks[3] = 0xFF000000;
    const auto a = Decode(argb.Build({0x30, 0x20, 0x10, 0x80, 0x01, 0x02, 0x03, 0x04}), w, h);
    EXPECT_EQ(a[0], 0x80102030u);
    EXPECT_EQ(a[1], 0x04030201u);

    // Keeps the alpha mask but clears the alpha flag, so the result must still come out opaque.
    DdsFixture rgb = argb;
    rgb.formatFlags = 0x40; // no alpha: opaque
    rgb.bitCount = 24;
    const auto b = Decode(rgb.Build({0x30, 0x20, 0x10, 0x03, 0x02, 0x01}), w, h);
    EXPECT_EQ(b[0], 0xFF102030u);
    EXPECT_EQ(b[1], 0xFF010203u);

    DdsFixture r565 = rgb;
    r565.bitCount = 16;
    r565.masks[0] = 0xF800;
    r565.masks[1] = 0x07E0;
    r565.masks[2] = 0x001F;
    // 5-bit and 6-bit fields are widened to full 255.
    const auto c = Decode(r565.Build({0x00, 0xF8, 0xE0, 0x07}), w, h);
    EXPECT_EQ(c[0], 0xFFFF0000u);
    EXPECT_EQ(c[1], 0xFF00FF00u);
}

TEST(DdsDecoder, RefusesBrokenFiles)
{
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    DdsFixture dds;
    // An 8 x 8 DXT1 image needs four 8-byte blocks (32 bytes), but only one is given.
    dds.width = dds.height = 8; // four blocks needed
    const auto shortFile = dds.Build({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(DecodeDds(shortFile.data(), shortFile.size(), w, h, pixels));
    // 100 bytes do not even cover the 128-byte header.
    EXPECT_FALSE(DecodeDds(shortFile.data(), 100, w, h, pixels));

    DdsFixture dx10;
    dx10.fourCc = "DX10";
    const auto other = dx10.Build(std::vector<uint8_t>(64, 0));
    EXPECT_FALSE(DecodeDds(other.data(), other.size(), w, h, pixels));

    DdsFixture empty;
    empty.width = 0;
    const auto zero = empty.Build({});
    EXPECT_FALSE(DecodeDds(zero.data(), zero.size(), w, h, pixels));

    DdsFixture huge;
    // The block count is vastly larger than the 64 bytes supplied.
    huge.width = huge.height = 0x10000000;
    const auto big = huge.Build(std::vector<uint8_t>(64, 0));
    EXPECT_FALSE(DecodeDds(big.data(), big.size(), w, h, pixels));

    DdsFixture badHeader;
    badHeader.headerSize = 100;
    const auto bad = badHeader.Build(std::vector<uint8_t>(8, 0));
    EXPECT_FALSE(DecodeDds(bad.data(), bad.size(), w, h, pixels));
}

TEST(DdsDecoder, TextureLoadReadsDdsFiles)
{
    // The folder is registered before loading and cleared at the end, so later tests see no added
    // folder.
    platform::AddAbsoluteFolder(testsupport::TestFolder());
    DdsFixture dds;
    const auto file = dds.Build({0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0});
    const std::string path = testsupport::TestFolder() + "/red.dds";
    // The binary bytes pass through a string unchanged.
    ASSERT_TRUE(testsupport::WriteTextFile(path, std::string(file.begin(), file.end())));
    HGE* hge = hgeCreate(HGE_VERSION);
    const HTEXTURE texture = hge->Texture_Load(path.c_str());
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(hge->Texture_GetWidth(texture), 4);
    const uint32_t* pixels = hge->Texture_Lock(texture, true);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[1], 0xFF0000FFu);
    hge->Texture_Unlock(texture);
    hge->Release();
    platform::ClearAddedAbsoluteFolders();
}

} // namespace
