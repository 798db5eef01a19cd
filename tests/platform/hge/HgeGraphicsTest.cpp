#include "platform/hge/hge.h"

#include "platform/hge/HgeTestDriver.h"
#include "tests/platform/hge/HgeTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

// A picture whose texels all differ from their neighbours, so that a texel read from the wrong
// place shows.
std::vector<uint32_t> PatternPixels(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] =
                0xFF000000u | ((x * 37 + y * 11) & 255) << 16 | ((x * 5 + y * 71) & 255) << 8 | ((x ^ y) & 255);
    return pixels;
}

// The frame SDL's software renderer draws for the quad on its own, in a window of this size showing
// an 800 x 600 layout: `texels` is the quad's texture (white vertex colours), or none for an
// untextured quad in its vertex colour.
std::vector<uint32_t> DrawnBySdl(int width, int height, const hgeQuad& quad, const std::vector<uint32_t>& texels,
                                 int textureWidth, int textureHeight, uint32_t background)
{
    std::vector<uint32_t> drawn;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        ADD_FAILURE() << "no software renderer";
        SDL_FreeSurface(surface);
        return drawn;
    }
    SDL_RenderSetLogicalSize(renderer, 800, 600);
    const uint32_t white = 0xFFFFFFFF;
    const bool textured = !texels.empty();
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             textured ? textureWidth : 1, textured ? textureHeight : 1);
    SDL_UpdateTexture(texture, nullptr, textured ? texels.data() : &white, (textured ? textureWidth : 1) * 4);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, (background >> 16) & 255, (background >> 8) & 255, background & 255, 255);
    SDL_RenderClear(renderer);
    static const SDL_FPoint kWhole[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        const uint32_t col = quad.v[i].col;
        vertices[i] = SDL_Vertex{{quad.v[i].x, quad.v[i].y},
                                 {static_cast<Uint8>(col >> 16), static_cast<Uint8>(col >> 8), static_cast<Uint8>(col),
                                  static_cast<Uint8>(col >> 24)},
                                 textured ? SDL_FPoint{quad.v[i].tx, quad.v[i].ty} : kWhole[i]};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, texture, vertices, 4, indices, 6);
    SDL_RenderFlush(renderer);
    drawn.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            drawn[static_cast<size_t>(y) * width + x] =
                static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return drawn;
}

// Pixels of the last frame whose colour differs from `expected`'s.
int PixelsDiffering(const std::vector<uint32_t>& expected)
{
    int width = 0, height = 0;
    const std::vector<uint32_t> frame = hgetest::LastFrame(width, height);
    if (frame.size() != expected.size())
        return -1;
    int differing = 0;
    for (size_t i = 0; i < frame.size(); ++i)
        differing += (frame[i] & 0xFFFFFF) != (expected[i] & 0xFFFFFF);
    return differing;
}

// A quad that SDL draws correctly reaches it unchanged: a whole-screen background over a large
// texture shows the very pixels SDL's own geometry call draws, also with the layout scaled to a
// larger window.
TEST_F(HgeGraphicsDummyVideo, BackgroundsDrawAsSdlDrawsThem)
{
    const struct {
        int textureWidth, textureHeight, windowWidth, windowHeight;
    } cases[] = {{2048, 2048, 800, 600}, {2048, 2048, 1000, 750}, {800, 600, 1000, 750}, {1024, 1024, 960, 720}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.textureWidth << "x" << c.textureHeight << " texture, window "
                                          << c.windowWidth << "x" << c.windowHeight);
        ASSERT_TRUE(hgetest::SetWindowSize(c.windowWidth, c.windowHeight));
        const std::vector<uint32_t> pattern = PatternPixels(c.textureWidth, c.textureHeight);
        const HTEXTURE texture = hge->Texture_Create(c.textureWidth, c.textureHeight);
        uint32_t* pixels = hge->Texture_Lock(texture, false);
        ASSERT_NE(pixels, nullptr);
        std::copy(pattern.begin(), pattern.end(), pixels);
        hge->Texture_Unlock(texture);
        const hgeQuad quad = MakeQuad(0, 0, 800, 600, texture, 0xFFFFFFFF, BLEND_ALPHABLEND);
        DrawFrame(hge, 0xFF102030, {quad});
        int width = 0, height = 0;
        (void)hgetest::LastFrame(width, height);
        ASSERT_EQ(width, c.windowWidth);
        ASSERT_EQ(height, c.windowHeight);
        const std::vector<uint32_t> expected =
            DrawnBySdl(width, height, quad, pattern, c.textureWidth, c.textureHeight, 0xFF102030);
        EXPECT_EQ(PixelsDiffering(expected), 0);
        hge->Texture_Free(texture);
    }
}

// An untextured rectangle larger than the screen (a battle's ground, 3000 x 1500 in one colour)
// shows the very pixels SDL's own geometry call draws for it, wherever it lies (its middle on the
// screen, or one of its edges) and at whatever size the window shows the layout; also one too large
// for the temporary picture SDL scales it into.
TEST_F(HgeGraphicsDummyVideo, LargeOneColourRectanglesDrawAsSdlDrawsThem)
{
    constexpr uint32_t kBackground = 0xFF000000;
    constexpr uint32_t kGround = 0xFF6E6E6A;
    // Window 800 x 600 shows the layout at scale 1, 1440 x 1080 at 1.8, 1023 x 767 at 1.27875 with
    // bands beside it.
    const struct {
        const char* name;
        float x, y, w, h;
        int windowWidth, windowHeight;
    } cases[] = {
        {"middle", -1100.37f, -450.71f, 3000, 1500, 800, 600},
        {"middle", -1100.37f, -450.71f, 3000, 1500, 1440, 1080},
        {"left edge", 100.37f, -450.55f, 3000, 1500, 1440, 1080},
        {"left edge", 100.37f, -450.55f, 3000, 1500, 1023, 767},
        {"right edge", -2300.61f, -450.45f, 3000, 1500, 800, 600},
        {"right edge", -2300.61f, -450.45f, 3000, 1500, 1440, 1080},
        {"right edge", -2300.61f, -450.45f, 3000, 1500, 1023, 767},
        {"top edge", -1100.5f, 80.45f, 3000, 1500, 1023, 767},
        {"top edge", -1100.5f, 80.45f, 3000, 1500, 1440, 1080},
        {"bottom edge", -1100.25f, -1100.3f, 3000, 1500, 800, 600},
        {"bottom edge", -1100.25f, -1100.3f, 3000, 1500, 1440, 1080},
        {"bottom edge", -1100.25f, -1100.3f, 3000, 1500, 1023, 767},
        {"a corner of 4200 x 4100", -3899.7f, -3799.6f, 4200.4f, 4100.35f, 800, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << ", window " << c.windowWidth << "x" << c.windowHeight);
        ASSERT_TRUE(hgetest::SetWindowSize(c.windowWidth, c.windowHeight));
        const hgeQuad quad = MakeQuad(c.x, c.y, c.w, c.h, 0, kGround, BLEND_ALPHABLEND);
        DrawFrame(hge, kBackground, {quad});
        EXPECT_EQ(PixelsDiffering(DrawnBySdl(c.windowWidth, c.windowHeight, quad, {}, 0, 0, kBackground)), 0);
    }
}

// The pixels a quad covers by its own geometry, computed apart from the graphics layer: a pixel is
// the quad's when its centre lies inside the triangle (0, 1, 2) or (0, 2, 3), and its colour is
// the corner colours interpolated over that triangle.
class QuadGeometry
{
public:
    explicit QuadGeometry(const hgeQuad& quad) : m_quad(quad) {}

    enum Cover { Outside, Inside, OnEdge };

    /// Whether the centre of pixel (x, y) lies inside; its colour when it does.
    Cover At(int x, int y, double (&colour)[3]) const
    {
        const double px = x + 0.5;
        const double py = y + 0.5;
        static const int kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
        bool onEdge = false;
        for (const auto& triangle : kTriangles) {
            const hgeVertex* v[3] = {&m_quad.v[triangle[0]], &m_quad.v[triangle[1]], &m_quad.v[triangle[2]]};
            const double area = Cross(*v[0], *v[1], v[2]->x, v[2]->y);
            double weights[3];
            bool inside = area != 0;
            for (int i = 0; i < 3; ++i) {
                weights[i] = Cross(*v[(i + 1) % 3], *v[(i + 2) % 3], px, py) / area;
                inside = inside && weights[i] >= 0;
                // Exactly on one of the quad's own edges (not the diagonal): either way is right.
                const bool diagonal = (i == 1 && triangle[2] == 2) || (i == 2 && triangle[1] == 2);
                onEdge = onEdge || (weights[i] == 0 && !diagonal && area != 0 && weights[(i + 1) % 3] >= 0 &&
                                    weights[(i + 2) % 3] >= 0);
            }
            if (!inside)
                continue;
            if (onEdge)
                return OnEdge;
            for (int channel = 0; channel < 3; ++channel) {
                colour[channel] = 0;
                for (int i = 0; i < 3; ++i)
                    colour[channel] += weights[i] * ((v[i]->col >> (16 - 8 * channel)) & 255);
            }
            return Inside;
        }
        return onEdge ? OnEdge : Outside;
    }

private:
    static double Cross(const hgeVertex& a, const hgeVertex& b, double x, double y)
    {
        return (static_cast<double>(b.x) - a.x) * (y - a.y) - (static_cast<double>(b.y) - a.y) * (x - a.x);
    }

    hgeQuad m_quad;
};

// Pixels of the last frame that are not what the quad's own geometry gives over `background`
// (pixels whose centres lie exactly on an edge are left out); also the set of covered pixels.
int PixelsOffTheGeometry(const hgeQuad& quad, uint32_t background, std::vector<bool>& covered)
{
    int width = 0, height = 0;
    const std::vector<uint32_t> frame = hgetest::LastFrame(width, height);
    const QuadGeometry geometry(quad);
    covered.assign(frame.size(), false);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = frame[static_cast<size_t>(y) * width + x];
            double colour[3];
            const QuadGeometry::Cover cover = geometry.At(x, y, colour);
            covered[static_cast<size_t>(y) * width + x] = cover == QuadGeometry::Inside;
            if (cover == QuadGeometry::OnEdge)
                continue;
            if (cover == QuadGeometry::Outside) {
                wrong += (pixel & 0xFFFFFF) != (background & 0xFFFFFF);
                continue;
            }
            for (int channel = 0; channel < 3; ++channel)
                if (std::fabs(((pixel >> (16 - 8 * channel)) & 255) - colour[channel]) > 2) {
                    ++wrong;
                    break;
                }
        }
    return wrong;
}

// A thin quad across the screen with its corners far off it, on the screen or on a render
// target: wherever its ends lie, the pixels on the target are its own (its edges, its colours
// blended from red at one end to blue at the other), and the same ones while the ends move along
// the same edges. Ends whose corners lie beyond any pixel's reach draw nothing.
TEST_F(HgeGraphicsDummyVideo, QuadsFarOffTheTargetKeepTheirOwnPixelsOnIt)
{
    const HTEXTURE white = SolidTexture(4, 4, 0xFFFFFFFF);
    constexpr uint32_t kBackground = 0xFF00FF00;
    // Colours run along the quad: corners 0 and 3 at one end, 1 and 2 at the other.
    const auto coloured = [white](const double (&corners)[4][2]) {
        hgeQuad quad = MakeQuad(0, 0, 0, 0, white, 0xFFFF0000, BLEND_ALPHABLEND);
        for (int i = 0; i < 4; ++i) {
            quad.v[i].x = static_cast<float>(corners[i][0]);
            quad.v[i].y = static_cast<float>(corners[i][1]);
        }
        quad.v[1].col = quad.v[2].col = 0xFF0000FF;
        return quad;
    };
    // A sliver 10 pixels high on the line y = 300 + (x - 401) / 2, from x = -n to x = 800 + n.
    const auto sliver = [&coloured](double n) {
        const auto top = [](double x) { return 300 + (x - 401) / 2; };
        const double corners[4][2] = {{-n, top(-n)}, {800 + n, top(800 + n)}, {800 + n, top(800 + n) + 10},
                                      {-n, top(-n) + 10}};
        return coloured(corners);
    };
    // A line 2 pixels high from (51, 100) along (3, 1) for `steps` steps: it leaves the screen at its
    // right edge, between two rows.
    const auto line = [&coloured](double steps) {
        const double corners[4][2] = {{51, 100}, {51 + 3 * steps, 100 + steps}, {51 + 3 * steps, 102 + steps}, {51, 102}};
        return coloured(corners);
    };
    const struct {
        const char* family;
        double end;
        hgeQuad quad;
    } cases[] = {
        {"sliver", 2047, sliver(2047)},        {"sliver", 2049, sliver(2049)},
        {"sliver", 20001, sliver(20001)},      {"sliver", 1000001, sliver(1000001)},
        {"line", 632, line(632)},              {"line", 1897, line(1897)},
        {"line", 316228, line(316228)},        {"line", 3162278, line(3162278)},
    };
    std::vector<bool> first[2];
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.family << " to " << c.end);
        DrawFrame(hge, kBackground, {c.quad});
        std::vector<bool> covered;
        EXPECT_EQ(PixelsOffTheGeometry(c.quad, kBackground, covered), 0);
        std::vector<bool>& same = first[c.family[0] == 'l'];
        if (same.empty())
            same = covered;
        EXPECT_TRUE(covered == same) << "the pixels on the screen moved";
        EXPECT_GT(std::count(covered.begin(), covered.end(), true), 1000);
    }

    // The same on a render target (cut at its own size, drawn at its own scale).
    const HTARGET target = hge->Target_Create(256, 128, false);
    ASSERT_NE(target, 0u);
    for (double end : {2047.0, 1000001.0}) {
        SCOPED_TRACE(::testing::Message() << "on the target, sliver to " << end);
        hgeQuad quad = sliver(end);
        for (hgeVertex& v : quad.v)
            v.y -= 150; // through the target's middle
        ASSERT_TRUE(hge->Gfx_BeginScene(target));
        hge->Gfx_Clear(kBackground);
        hge->Gfx_RenderQuad(&quad);
        hge->Gfx_EndScene();
        hgeQuad shown = MakeQuad(0, 0, 256, 128, hge->Target_GetTexture(target), 0xFFFFFFFF, BLEND_ALPHABLEND);
        DrawFrame(hge, 0xFF000000, {shown});
        hgeQuad expected = quad;
        std::vector<bool> covered;
        int width = 0, height = 0;
        const std::vector<uint32_t> frame = hgetest::LastFrame(width, height);
        const QuadGeometry geometry(expected);
        int wrong = 0, inside = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x) {
                double colour[3];
                const QuadGeometry::Cover cover = geometry.At(x, y, colour);
                const uint32_t pixel = frame[static_cast<size_t>(y) * width + x];
                inside += cover == QuadGeometry::Inside;
                if (cover == QuadGeometry::Outside)
                    wrong += (pixel & 0xFFFFFF) != (kBackground & 0xFFFFFF);
                else if (cover == QuadGeometry::Inside)
                    wrong += std::fabs(((pixel >> 16) & 255) - colour[0]) > 2 || std::fabs((pixel & 255) - colour[2]) > 2;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(inside, 500);
    }
    hge->Target_Free(target);

    // Corners beyond the reach of any pixel (2^30 and more): nothing, as for corners that are no numbers.
    for (double far : {2e9, 1e10, 1e12, 1e30}) {
        SCOPED_TRACE(::testing::Message() << "corners at " << far);
        const double corners[4][2] = {{400, 300 - far}, {400 + far, 300}, {400, 300 + far}, {400 - far, 300}};
        DrawFrame(hge, kBackground, {coloured(corners), line(far)});
        int width = 0, height = 0;
        const std::vector<uint32_t> frame = hgetest::LastFrame(width, height);
        EXPECT_EQ(std::count_if(frame.begin(), frame.end(),
                                [](uint32_t pixel) { return (pixel & 0xFFFFFF) != (kBackground & 0xFFFFFF); }),
                  0);
    }
}

// Turned and mirrored pictures from the far cell of a large texture, a whole screen's size: too
// large for SDL's texel sums in one piece, so the layer splits them. Every part of them shows, with
// their own outline. The outline here is reckoned apart from SDL's rules for pixel centres lying
// exactly on an edge, so a stray pixel or two may differ along an edge (at most one in 10,000 of
// the picture's); SplitPicturesDrawExactlySdlsOutline compares with SDL's own drawing exactly.
TEST_F(HgeGraphicsDummyVideo, SplitPicturesShowWhole)
{
    const HTEXTURE white = SolidTexture(2048, 2048, 0xFFFFFFFF);
    constexpr uint32_t kBackground = 0xFF000000;
    // Corners in the order a sprite gives them, showing the lower right quarter of the texture.
    const auto picture = [white](const double (&corners)[4][2]) {
        static const float kCell[4][2] = {{0.5f, 0.5f}, {1, 0.5f}, {1, 1}, {0.5f, 1}};
        hgeQuad quad = MakeQuad(0, 0, 0, 0, white, 0xFFFFFFFF, BLEND_ALPHABLEND);
        for (int i = 0; i < 4; ++i)
            quad.v[i] = hgeVertex{static_cast<float>(corners[i][0]), static_cast<float>(corners[i][1]), 0.5f,
                                  0xFFFFFFFFu, kCell[i][0], kCell[i][1]};
        return quad;
    };
    // A square of `side` around (x, y) turned by `angle`, mirrored or not, its corners on whole pixels.
    const auto square = [&picture](double side, double angle, bool mirrored, double x, double y) {
        static const double kUnit[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        double corners[4][2];
        for (int i = 0; i < 4; ++i) {
            const double u = kUnit[i][0] * side / 2 * (mirrored ? -1 : 1);
            const double v = kUnit[i][1] * side / 2;
            corners[i][0] = std::trunc(x + u * std::cos(angle) - v * std::sin(angle));
            corners[i][1] = std::trunc(y + u * std::sin(angle) + v * std::cos(angle));
        }
        return picture(corners);
    };
    const auto given = [white](const float (&corners)[4][4]) {
        hgeQuad quad = MakeQuad(0, 0, 0, 0, white, 0xFFFFFFFF, BLEND_ALPHABLEND);
        for (int i = 0; i < 4; ++i)
            quad.v[i] = hgeVertex{corners[i][0], corners[i][1], 0.5f, 0xFFFFFFFFu, corners[i][2], corners[i][3]};
        return quad;
    };
    const struct {
        const char* name;
        hgeQuad quad;
    } cases[] = {
        {"the lower left quarter, turned and far off the screen in part",
         given({{842.625f, -78.539f, 0, 0.5f}, {409.655f, 644.285f, 0.5f, 0.5f}, {-313.169f, 211.314f, 0.5f, 1},
                {119.801f, -511.510f, 0, 1}})},
        {"1081 mirrored at 9.59 rad", square(1081, 9.5901, true, 489, 227)},
        {"1046 mirrored at 118.77 rad", square(1046, 118.77, true, 333, 319)},
        {"1100 at 129.835 rad", square(1100, 129.835, false, 328, 154)},
        {"600 straight", square(600, 0, false, 400, 300)},
        {"800 mirrored at a right angle", square(800, M_PI / 2, true, 300, 250)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFrame(hge, kBackground, {c.quad});
        // SDL puts a corner on the whole pixel its position truncates to.
        hgeQuad placed = c.quad;
        for (hgeVertex& v : placed.v) {
            v.x = std::trunc(v.x);
            v.y = std::trunc(v.y);
        }
        std::vector<bool> covered;
        const int wrong = PixelsOffTheGeometry(placed, kBackground, covered);
        const auto inside = std::count(covered.begin(), covered.end(), true);
        EXPECT_GT(inside, 250000);
        EXPECT_LE(wrong, inside / 10000);
    }
}

// A quad's corners, (x, y | u, v), in a window of this size showing the 800 x 600 layout, over a
// texture of this size.
struct PlacedPicture {
    std::string name;
    int textureWidth, textureHeight;
    int windowWidth, windowHeight;
    float corners[4][4];
};

// Pseudo-random pictures from large textures: turned, mirrored, sheared and skewed, across the
// screen and past it, from a cell of the texture or the whole of it. The same ones on every run.
std::vector<PlacedPicture> ScannedPictures(int count)
{
    static const int kTextures[][2] = {{1024, 1024}, {2048, 2048}, {4096, 4096}, {4096, 256}, {300, 2048}};
    static const int kWindows[][2] = {{800, 600}, {1440, 1080}, {1440, 900}, {1023, 767}};
    static const double kUnit[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::mt19937 random(20261216);
    const auto between = [&random](double low, double high) {
        return low + (high - low) * (static_cast<double>(random()) / 4294967296.0);
    };
    std::vector<PlacedPicture> pictures;
    for (int n = 0; n < count; ++n) {
        PlacedPicture p;
        p.name = "scan " + std::to_string(n);
        const int* texture = kTextures[random() % 5];
        const int* window = kWindows[random() % 4];
        p.textureWidth = texture[0];
        p.textureHeight = texture[1];
        p.windowWidth = window[0];
        p.windowHeight = window[1];
        const double centreX = between(0, 800);
        const double centreY = between(0, 600);
        const double halfWidth = between(150, 900);
        const double halfHeight = between(150, 900);
        const double angle = between(0, 2 * M_PI);
        const double shear = between(-0.6, 0.6);
        const double mirror = random() % 2 ? -1 : 1;
        const double skew = 0.15 * std::max(halfWidth, halfHeight);
        // The texture's far cell, its whole, or a cell of it.
        double u0 = 0.5, v0 = 0.5, u1 = 1, v1 = 1;
        switch (random() % 3) {
        case 0:
            break;
        case 1:
            u0 = v0 = 0;
            break;
        default:
            u0 = between(0, 0.5);
            v0 = between(0, 0.5);
            u1 = between(u0 + 0.25, 1);
            v1 = between(v0 + 0.25, 1);
        }
        for (int i = 0; i < 4; ++i) {
            const double x = kUnit[i][0] * halfWidth * mirror + shear * kUnit[i][1] * halfHeight;
            const double y = kUnit[i][1] * halfHeight;
            // Corners on eighths of a pixel, as a sprite's place and a camera's scroll give them.
            const auto eighths = [](double value) { return static_cast<float>(std::round(value * 8) / 8); };
            p.corners[i][0] = eighths(centreX + x * std::cos(angle) - y * std::sin(angle) + between(-skew, skew));
            p.corners[i][1] = eighths(centreY + x * std::sin(angle) + y * std::cos(angle) + between(-skew, skew));
            p.corners[i][2] = static_cast<float>(kUnit[i][0] < 0 ? u0 : u1);
            p.corners[i][3] = static_cast<float>(kUnit[i][1] < 0 ? v0 : v1);
        }
        pictures.push_back(p);
    }
    return pictures;
}

// Pictures too large for SDL's arithmetic in one piece are split by the layer, and still draw the
// very pixels SDL draws for the same corners from a one-texel texture (nothing to overflow, nothing
// split): none lost, none outside the outline, none drawn twice (half see-through white over black
// shows a pixel drawn twice brighter). Their edges that move one pixel across over their whole
// length pass through no whole pixel, so a split on such an edge moved the outline.
TEST_F(HgeGraphicsDummyVideo, SplitPicturesDrawExactlySdlsOutline)
{
    constexpr uint32_t kBackground = 0xFF000000;
    constexpr uint32_t kColour = 0x80FFFFFF;
    std::vector<PlacedPicture> pictures = {
        {"a 2048 texture's far quarter, top edge one pixel up", 2048, 2048, 800, 600,
         {{-500, 101.5f, 0.5f, 0.5f}, {1300, 100.5f, 1, 0.5f}, {1300, 1500, 1, 1}, {-500, 1500, 0.5f, 1}}},
        {"a 2048 texture's far quarter, top edge one pixel down", 2048, 2048, 800, 600,
         {{-500, 100.5f, 0.5f, 0.5f}, {1300, 101.5f, 1, 0.5f}, {1300, 1500, 1, 1}, {-500, 1500, 0.5f, 1}}},
        {"a kite from a 4096 texture, its diagonal one pixel down", 4096, 4096, 800, 600,
         {{0.5f, 300.5f, 0.5f, 0.5f}, {400.5f, 200.5f, 1, 0.5f}, {800.5f, 301.5f, 1, 1}, {400.5f, 900.5f, 0.5f, 1}}},
        {"a kite from a 4096 texture, its diagonal one pixel up", 4096, 4096, 800, 600,
         {{0.5f, 301.5f, 0.5f, 0.5f}, {400.5f, 200.5f, 1, 0.5f}, {800.5f, 300.5f, 1, 1}, {400.5f, 900.5f, 0.5f, 1}}},
    };
    const std::vector<PlacedPicture> scanned = ScannedPictures(120);
    pictures.insert(pictures.end(), scanned.begin(), scanned.end());

    std::map<std::pair<int, int>, HTEXTURE> textures;
    int differing = 0, lost = 0, outside = 0, twice = 0;
    for (const PlacedPicture& p : pictures) {
        SCOPED_TRACE(p.name);
        HTEXTURE& texture = textures[{p.textureWidth, p.textureHeight}];
        if (!texture)
            texture = SolidTexture(p.textureWidth, p.textureHeight, 0xFFFFFFFF);
        ASSERT_TRUE(hgetest::SetWindowSize(p.windowWidth, p.windowHeight));
        hgeQuad quad = MakeQuad(0, 0, 0, 0, texture, kColour, BLEND_ALPHABLEND);
        for (int i = 0; i < 4; ++i)
            quad.v[i] = hgeVertex{p.corners[i][0], p.corners[i][1], 0.5f, kColour, p.corners[i][2], p.corners[i][3]};
        DrawFrame(hge, kBackground, {quad});
        int width = 0, height = 0;
        const std::vector<uint32_t> frame = hgetest::LastFrame(width, height);
        ASSERT_EQ(width, p.windowWidth);
        const std::vector<uint32_t> expected = DrawnBySdl(width, height, quad, {}, 0, 0, kBackground);
        ASSERT_EQ(frame.size(), expected.size());
        int lostHere = 0, outsideHere = 0, twiceHere = 0, otherHere = 0;
        for (size_t i = 0; i < frame.size(); ++i) {
            const uint32_t drawn = frame[i] & 0xFFFFFF;
            const uint32_t wanted = expected[i] & 0xFFFFFF;
            if (drawn == wanted)
                continue;
            if (drawn == (kBackground & 0xFFFFFF))
                ++lostHere;
            else if (wanted == (kBackground & 0xFFFFFF))
                ++outsideHere;
            else if (Red(drawn) > Red(wanted))
                ++twiceHere;
            else
                ++otherHere;
        }
        EXPECT_EQ(lostHere + outsideHere + twiceHere + otherHere, 0)
            << lostHere << " lost, " << outsideHere << " outside, " << twiceHere << " twice, " << otherHere
            << " of another colour";
        differing += lostHere + outsideHere + twiceHere + otherHere > 0;
        lost += lostHere;
        outside += outsideHere;
        twice += twiceHere;
    }
    EXPECT_EQ(differing, 0) << "of " << pictures.size() << " pictures: " << lost << " px lost, " << outside
                            << " outside, " << twice << " twice";
    for (const auto& [size, texture] : textures)
        hge->Texture_Free(texture);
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

