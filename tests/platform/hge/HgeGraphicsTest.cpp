#include "platform/hge/hge.h"

#include "platform/hge/HgeTestDriver.h"
#include "tests/platform/hge/HgeTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace {

using namespace hgetestsupport;

int Red(uint32_t argb) { return (argb >> 16) & 255; }
int Green(uint32_t argb) { return (argb >> 8) & 255; }
int Blue(uint32_t argb) { return argb & 255; }

// Channels of a pixel within 2 of the expected ones (the renderer rounds blends its own way).
void ExpectColor(uint32_t pixel, int red, int green, int blue)
{
    EXPECT_NEAR(Red(pixel), red, 2) << std::hex << pixel;
    EXPECT_NEAR(Green(pixel), green, 2) << std::hex << pixel;
    EXPECT_NEAR(Blue(pixel), blue, 2) << std::hex << pixel;
}

class HgeGraphicsDummyVideo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hge = OpenWindow();
        ASSERT_NE(hge, nullptr);
    }
    void TearDown() override { Close(hge); }

    // A texture of one colour.
    HTEXTURE SolidTexture(int width, int height, uint32_t argb)
    {
        const HTEXTURE texture = hge->Texture_Create(width, height);
        uint32_t* pixels = hge->Texture_Lock(texture, false);
        EXPECT_NE(pixels, nullptr);
        for (int i = 0; pixels && i < width * height; ++i)
            pixels[i] = argb;
        hge->Texture_Unlock(texture);
        return texture;
    }

    HGE* hge = nullptr;
};

TEST_F(HgeGraphicsDummyVideo, UntexturedQuadsBlendByMode)
{
    DrawFrame(hge, 0xFF0000C8,
              {MakeQuad(10, 10, 20, 20, 0, 0xFFFF0000, BLEND_ALPHABLEND),
               MakeQuad(40, 10, 20, 20, 0, 0x80FF0000, BLEND_ALPHABLEND),
               MakeQuad(70, 10, 20, 20, 0, 0xFF640000, 0),
               MakeQuad(100, 10, 20, 20, 0, 0x80640000, 0)});
    ExpectColor(FramePixel(5, 5), 0, 0, 200);       // background
    ExpectColor(FramePixel(20, 20), 255, 0, 0);     // opaque
    ExpectColor(FramePixel(50, 20), 128, 0, 100);   // half over blue
    ExpectColor(FramePixel(80, 20), 100, 0, 200);   // added to blue
    ExpectColor(FramePixel(110, 20), 50, 0, 200);   // half of the colour added
    ExpectColor(FramePixel(31, 20), 0, 0, 200);     // just right of the first quad
}

TEST_F(HgeGraphicsDummyVideo, TexturedQuadsMultiplyOrAddTheVertexColour)
{
    const HTEXTURE grey = SolidTexture(4, 4, 0xFF646464);
    DrawFrame(hge, 0xFF000000,
              {MakeQuad(0, 0, 20, 20, grey, 0xFFFFFFFF, BLEND_ALPHABLEND),
               MakeQuad(30, 0, 20, 20, grey, 0xFF808080, BLEND_ALPHABLEND),
               MakeQuad(60, 0, 20, 20, grey, 0xFF320000, BLEND_ALPHABLEND | BLEND_COLORADD),
               MakeQuad(90, 0, 20, 20, grey, 0x80320000, BLEND_ALPHABLEND | BLEND_COLORADD),
               MakeQuad(120, 0, 20, 20, grey, 0xFFC80000, BLEND_ALPHABLEND | BLEND_COLORADD)});
    ExpectColor(FramePixel(10, 10), 100, 100, 100);
    ExpectColor(FramePixel(40, 10), 50, 50, 50);    // multiplied by one half
    ExpectColor(FramePixel(70, 10), 150, 100, 100); // (100 + 50, 100, 100)
    ExpectColor(FramePixel(100, 10), 75, 50, 50);   // the same sum at half alpha over black
    ExpectColor(FramePixel(130, 10), 255, 100, 100); // the sum is clamped
}

TEST_F(HgeGraphicsDummyVideo, ColourAddKeepsTransparentTexelsTransparent)
{
    const HTEXTURE clear = SolidTexture(2, 2, 0x00646464);
    DrawFrame(hge, 0xFF101010, {MakeQuad(0, 0, 20, 20, clear, 0xFFFF0000, BLEND_ALPHABLEND | BLEND_COLORADD)});
    ExpectColor(FramePixel(10, 10), 16, 16, 16);
}

// The recorder keeps what one stretch of frames handed the graphics layer, quad for quad, and
// forgets it when switched on again.
TEST_F(HgeGraphicsDummyVideo, RecordsTheQuadsHandedToItWhileSwitchedOn)
{
    const HTEXTURE grey = SolidTexture(4, 4, 0xFF646464);
    const hgeQuad first = MakeQuad(0, 0, 20, 20, grey, 0xFF808080, BLEND_ALPHABLEND | BLEND_COLORADD);
    const hgeQuad second = MakeQuad(30, 5, 10, 40, 0, 0x80FF0000, 0);
    DrawFrame(hge, 0xFF000000, {second});
    hgetest::SetQuadRecording(true);
    DrawFrame(hge, 0xFF000000, {first, second});
    hgetest::SetQuadRecording(false);
    DrawFrame(hge, 0xFF000000, {first});

    const std::vector<hgeQuad> recorded = hgetest::RecordedQuads();
    ASSERT_EQ(recorded.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const hgeQuad& expected = i == 0 ? first : second;
        EXPECT_EQ(recorded[i].tex, expected.tex);
        EXPECT_EQ(recorded[i].blend, expected.blend);
        for (int corner = 0; corner < 4; ++corner)
        {
            EXPECT_EQ(recorded[i].v[corner].x, expected.v[corner].x);
            EXPECT_EQ(recorded[i].v[corner].y, expected.v[corner].y);
            EXPECT_EQ(recorded[i].v[corner].col, expected.v[corner].col);
            EXPECT_EQ(recorded[i].v[corner].tx, expected.v[corner].tx);
            EXPECT_EQ(recorded[i].v[corner].ty, expected.v[corner].ty);
        }
    }
    hgetest::SetQuadRecording(true);
    hgetest::SetQuadRecording(false);
    EXPECT_TRUE(hgetest::RecordedQuads().empty());
}

// A source rectangle past the texture's edge (an icon scaled up to a text line) shows the texture
// at its own scale and nothing beyond it, as a texture padded with transparent texels would.
TEST_F(HgeGraphicsDummyVideo, TextureCoordinatesPastTheTextureShowNothingThere)
{
    const HTEXTURE texture = hge->Texture_Create(2, 2);
    uint32_t* pixels = hge->Texture_Lock(texture, false);
    ASSERT_NE(pixels, nullptr);
    pixels[0] = pixels[2] = 0xFFFF0000; // left column red
    pixels[1] = pixels[3] = 0xFF00FF00; // right column green
    hge->Texture_Unlock(texture);
    const auto withCoordinates = [&](float x, float y, float u0, float u1, float v0, float v1) {
        hgeQuad quad = MakeQuad(x, y, 40, 40, texture, 0xFFFFFFFF, BLEND_ALPHABLEND);
        quad.v[0].tx = quad.v[3].tx = u0;
        quad.v[1].tx = quad.v[2].tx = u1;
        quad.v[0].ty = quad.v[1].ty = v0;
        quad.v[3].ty = quad.v[2].ty = v1;
        return quad;
    };
    DrawFrame(hge, 0xFF0000C8,
              {withCoordinates(0, 0, 0, 2, 0, 1),        // the texture on the left half
               withCoordinates(50, 0, 2, 0, 0, 1),       // mirrored: on the right half
               withCoordinates(100, 0, 0, 1, -1, 1),     // on the lower half
               withCoordinates(150, 0, 1.5f, 3, 0, 1)}); // wholly past the texture
    ExpectColor(FramePixel(5, 20), 255, 0, 0);
    ExpectColor(FramePixel(15, 20), 0, 255, 0);
    ExpectColor(FramePixel(25, 20), 0, 0, 200);
    ExpectColor(FramePixel(35, 20), 0, 0, 200);
    ExpectColor(FramePixel(55, 20), 0, 0, 200);
    ExpectColor(FramePixel(75, 20), 0, 255, 0);
    ExpectColor(FramePixel(85, 20), 255, 0, 0);
    ExpectColor(FramePixel(110, 10), 0, 0, 200);
    ExpectColor(FramePixel(110, 30), 255, 0, 0);
    ExpectColor(FramePixel(130, 30), 0, 255, 0);
    ExpectColor(FramePixel(170, 20), 0, 0, 200);
}

// Quads whose corners lie far off the screen (a figure or an effect on a cell at the end of the
// map's range, a sprite stretched across it) show the part of them that falls on the screen, as a
// rasteriser without limits would; the part beyond is left out. Corners that are no numbers draw
// nothing. On the screen and on a render target.
TEST_F(HgeGraphicsDummyVideo, QuadsReachingFarPastTheTargetShowTheirPartOnIt)
{
    const HTEXTURE halves = hge->Texture_Create(2, 1);
    uint32_t* pixels = hge->Texture_Lock(halves, false);
    ASSERT_NE(pixels, nullptr);
    pixels[0] = 0xFFFF0000; // left red
    pixels[1] = 0xFF00FF00; // right green
    hge->Texture_Unlock(halves);
    const HTEXTURE white = SolidTexture(4, 4, 0xFFFFFFFF);
    constexpr float kFar = 100000.0f;
    // A diamond around (x, y) with corners `radius` away: its edges run across the target.
    const auto diamond = [](float x, float y, float radius, HTEXTURE texture, uint32_t color) {
        hgeQuad quad = MakeQuad(0, 0, 0, 0, texture, color, BLEND_ALPHABLEND);
        const float corners[4][2] = {{x, y - radius}, {x + radius, y}, {x, y + radius}, {x - radius, y}};
        for (int i = 0; i < 4; ++i) {
            quad.v[i].x = corners[i][0];
            quad.v[i].y = corners[i][1];
        }
        return quad;
    };
    const struct {
        const char* name;
        hgeQuad quad;
        uint32_t left;   // the colour at (100, 300)
        uint32_t right;  // the colour at (700, 300)
    } cases[] = {
        {"a diamond over the whole screen", diamond(400, 300, kFar, white, 0xFF3060C0), 0xFF3060C0, 0xFF3060C0},
        {"a texture stretched from far left to the middle: its right half up to the middle",
         MakeQuad(-kFar, 0, kFar + 400, 600, halves, 0xFFFFFFFF, BLEND_ALPHABLEND), 0xFF00FF00, 0xFF0000C8},
        {"the same, tilted", [&] {
             hgeQuad quad = MakeQuad(-kFar, 0, kFar + 400, 600, halves, 0xFFFFFFFF, BLEND_ALPHABLEND);
             quad.v[0].y -= 5000;
             quad.v[3].y += 5000;
             return quad;
         }(), 0xFF00FF00, 0xFF0000C8},
        {"colours blended from far left to far right", [&] {
             hgeQuad quad = MakeQuad(400 - kFar, 0, 2 * kFar, 600, white, 0xFFFF0000, BLEND_ALPHABLEND);
             quad.v[1].col = quad.v[2].col = 0xFF0000FF;
             return quad;
         }(), 0xFF80007F, 0xFF7F0080},
        {"a quad wholly far off", MakeQuad(3 * kFar, kFar, 40, 40, white, 0xFFFFFFFF, BLEND_ALPHABLEND), 0xFF0000C8,
         0xFF0000C8},
        {"a corner at infinity", diamond(400, 300, std::numeric_limits<float>::infinity(), white, 0xFFFFFFFF),
         0xFF0000C8, 0xFF0000C8},
        {"a corner that is no number", [&] {
             hgeQuad quad = diamond(400, 300, kFar, white, 0xFFFFFFFF);
             quad.v[2].x = std::numeric_limits<float>::quiet_NaN();
             return quad;
         }(), 0xFF0000C8, 0xFF0000C8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFrame(hge, 0xFF0000C8, {c.quad});
        for (const auto& [x, expected] : {std::pair{100, c.left}, std::pair{700, c.right}})
            ExpectColor(FramePixel(x, 300), Red(expected), Green(expected), Blue(expected));
        ExpectColor(FramePixel(0, 0), Red(c.left), Green(c.left), Blue(c.left));
        ExpectColor(FramePixel(799, 599), Red(c.right), Green(c.right), Blue(c.right));
    }

    // Colour add over a white texture: white whatever the colour.
    hgeQuad added = diamond(400, 300, kFar, white, 0xFF3060C0);
    added.blend = BLEND_ALPHABLEND | BLEND_COLORADD;
    DrawFrame(hge, 0xFF000000, {added});
    ExpectColor(FramePixel(400, 300), 255, 255, 255);

    // A render target is cut at its own size.
    const HTARGET target = hge->Target_Create(16, 16, false);
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(hge->Gfx_BeginScene(target));
    hge->Gfx_Clear(0xFF000000);
    const hgeQuad green = diamond(8, 8, kFar, white, 0xFF00FF00);
    hge->Gfx_RenderQuad(&green);
    hge->Gfx_EndScene();
    DrawFrame(hge, 0xFF0000C8, {MakeQuad(100, 100, 16, 16, hge->Target_GetTexture(target), 0xFFFFFFFF,
                                         BLEND_ALPHABLEND)});
    ExpectColor(FramePixel(101, 101), 0, 255, 0);
    ExpectColor(FramePixel(114, 114), 0, 255, 0);
    hge->Target_Free(target);
}

TEST_F(HgeGraphicsDummyVideo, LockModifyUnlockRoundTrip)
{
    const HTEXTURE texture = hge->Texture_Create(4, 2);
    EXPECT_EQ(hge->Texture_GetWidth(texture), 4);
    EXPECT_EQ(hge->Texture_GetHeight(texture, true), 2);
    hgeQuad quad = MakeQuad(0, 0, 40, 20, texture, 0xFFFFFFFF, BLEND_ALPHABLEND);
    DrawFrame(hge, 0xFF000000, {quad}); // uploads the texture before it changes

    // Write the right half of the lower row only: rows stay 4 pixels apart.
    uint32_t* region = hge->Texture_Lock(texture, false, 2, 1, 2, 1);
    ASSERT_NE(region, nullptr);
    region[0] = 0xFFFF0000;
    region[1] = 0xFF00FF00;
    hge->Texture_Unlock(texture);

    const uint32_t* all = hge->Texture_Lock(texture, true);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all[0], 0u);
    EXPECT_EQ(all[6], 0xFFFF0000u);
    EXPECT_EQ(all[7], 0xFF00FF00u);
    hge->Texture_Unlock(texture);

    DrawFrame(hge, 0xFF000000, {quad});
    ExpectColor(FramePixel(25, 15), 255, 0, 0);
    ExpectColor(FramePixel(35, 15), 0, 255, 0);
    ExpectColor(FramePixel(5, 5), 0, 0, 0);
}

TEST_F(HgeGraphicsDummyVideo, LockRules)
{
    const HTEXTURE a = hge->Texture_Create(8, 8);
    const HTEXTURE b = hge->Texture_Create(8, 8);
    uint32_t* pa = hge->Texture_Lock(a, false);
    uint32_t* pb = hge->Texture_Lock(b, true, 1, 1, 2, 2);
    EXPECT_NE(pa, nullptr); // two textures locked at once
    EXPECT_NE(pb, nullptr);
    EXPECT_EQ(hge->Texture_Lock(a, true), nullptr); // already locked
    hge->Texture_Unlock(a);
    hge->Texture_Unlock(b);
    EXPECT_EQ(hge->Texture_Lock(a, true, 6, 6, 4, 4), nullptr); // past the edge
    EXPECT_EQ(hge->Texture_Lock(a, true, -1, 0, 2, 2), nullptr);
    EXPECT_EQ(hge->Texture_Lock(12345, true), nullptr);
    EXPECT_EQ(hge->Texture_Create(0, 4), 0u);
    EXPECT_EQ(hge->Texture_GetWidth(0), 0);
    hge->Texture_Free(a);
    EXPECT_EQ(hge->Texture_GetWidth(a), 0);
}

TEST_F(HgeGraphicsDummyVideo, RenderTargetDrawsIntoItsTexture)
{
    const HTARGET target = hge->Target_Create(16, 16, false);
    ASSERT_NE(target, 0u);
    const HTEXTURE texture = hge->Target_GetTexture(target);
    EXPECT_EQ(hge->Texture_GetWidth(texture), 16);
    EXPECT_EQ(hge->Texture_Lock(texture, true), nullptr);

    ASSERT_TRUE(hge->Gfx_BeginScene(target));
    hge->Gfx_Clear(0xFF00FF00);
    const hgeQuad blue = MakeQuad(8, 0, 8, 16, 0, 0xFF0000FF, BLEND_ALPHABLEND);
    hge->Gfx_RenderQuad(&blue);
    hge->Gfx_EndScene();

    DrawFrame(hge, 0xFF000000, {MakeQuad(100, 100, 32, 32, texture, 0xFFFFFFFF, BLEND_ALPHABLEND)});
    ExpectColor(FramePixel(105, 115), 0, 255, 0);
    ExpectColor(FramePixel(125, 115), 0, 0, 255);
    EXPECT_FALSE(hge->Gfx_BeginScene(9999));
    hge->Target_Free(target);
    EXPECT_EQ(hge->Target_GetTexture(target), 0u);
}

TEST_F(HgeGraphicsDummyVideo, LoadsPngBmpAndTgaAtTheirOwnSize)
{
    // Images written by the test through SDL_image's writer are read back by the loader.
    const HTEXTURE source = SolidTexture(3, 5, 0xFF204060);
    DrawFrame(hge, 0xFF000000, {MakeQuad(0, 0, 3, 5, source, 0xFFFFFFFF, BLEND_ALPHABLEND)});
    const std::string png = testsupport::TestFolder() + "/Shot.PNG";
    ASSERT_TRUE(hgetest::SaveLastFrame(png));

    // Found under its own name and, lower case, through the case-insensitive fallback.
    for (const std::string& name : {png, testsupport::TestFolder() + "/shot.png"}) {
        const HTEXTURE loaded = hge->Texture_Load(name.c_str());
        ASSERT_NE(loaded, 0u) << name;
        EXPECT_EQ(hge->Texture_GetWidth(loaded), 800);
        EXPECT_EQ(hge->Texture_GetHeight(loaded), 600);
        const uint32_t* pixels = hge->Texture_Lock(loaded, true);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels[800 * 2 + 1], 0xFF204060u);
        EXPECT_EQ(pixels[800 * 2 + 10], 0xFF000000u);
        hge->Texture_Unlock(loaded);
    }

    // A hand-made 2 x 1 uncompressed true-colour TGA, bottom-up as TGA files usually are.
    const std::string tga = testsupport::TestFolder() + "/two.tga";
    std::string bytes(18, '\0');
    bytes[2] = 2;    // uncompressed true colour
    bytes[12] = 2;   // width
    bytes[14] = 1;   // height
    bytes[16] = 32;  // bits per pixel
    bytes[17] = 8;   // alpha bits
    bytes += std::string("\x30\x20\x10\xFF\x03\x02\x01\x80", 8); // BGRA
    ASSERT_TRUE(testsupport::WriteTextFile(tga, bytes));
    const HTEXTURE fromTga = hge->Texture_Load(tga.c_str());
    ASSERT_NE(fromTga, 0u);
    const uint32_t* pixels = hge->Texture_Lock(fromTga, true);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0xFF102030u);
    EXPECT_EQ(pixels[1], 0x80010203u);
    hge->Texture_Unlock(fromTga);

    EXPECT_EQ(hge->Texture_Load((testsupport::TestFolder() + "/missing.png").c_str()), 0u);
    ASSERT_TRUE(testsupport::WriteTextFile(testsupport::TestFolder() + "/bad.png", "not an image"));
    EXPECT_EQ(hge->Texture_Load((testsupport::TestFolder() + "/bad.png").c_str()), 0u);
    const std::string log = testsupport::ReadTextFile(testsupport::TestFolder() + "/hgelog.txt");
    EXPECT_NE(log.find("Can't load resource: " + testsupport::TestFolder() + "/missing.png"), std::string::npos);
    EXPECT_NE(log.find("Can't load texture: " + testsupport::TestFolder() + "/bad.png"), std::string::npos);
}

} // namespace
