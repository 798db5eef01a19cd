/*
 * Tests how a sprite maps its pixel source rectangle to texture coordinates for a given texture
 * size, and how each render call places the four quad corners around the hotspot. It also covers
 * mirroring, per-corner colours and depths, and copying. Most tests inspect only the quad the
 * sprite keeps after a call. One test opens a window and reads pixels back to check the drawn
 * image. A last test covers the Rect box that GetTransformedBounds fills.
 */
#include "engine/presentation/resources/Sprite.h"

#include "tests/platform/hge/HgeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SpriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hge = hgeCreate(HGE_VERSION);
        // x divides by 64 and y by 32: rect 16, 8, 32, 16 gives u 0.25 to 0.75 and v 0.25 to 0.75.
        texture = hge->Texture_Create(64, 32);
    }
    void TearDown() override { hge->Release(); }

    // Corners go top-left, top-right, bottom-right, bottom-left, as the expected arrays list them.
    static void ExpectCorners(const hgeQuad& quad, const float (&expected)[4][2])
    {
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(quad.v[i].x, expected[i][0]) << "corner " << i;
            EXPECT_FLOAT_EQ(quad.v[i].y, expected[i][1]) << "corner " << i;
        }
    }
    static void ExpectTextureCoordinates(const hgeQuad& quad, const float (&expected)[4][2])
    {
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(quad.v[i].tx, expected[i][0]) << "corner " << i;
            EXPECT_FLOAT_EQ(quad.v[i].ty, expected[i][1]) << "corner " << i;
        }
    }

    HGE* hge = nullptr;
    HTEXTURE texture = 0;
};

TEST_F(SpriteTest, ConstructorSetsTextureCoordinatesAndDefaults)
{
    Sprite sprite(texture, 16, 8, 32, 16);
    ExpectTextureCoordinates(sprite.GetQuad(), {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}});
    EXPECT_EQ(sprite.GetBlendMode(), 2);
    EXPECT_EQ(sprite.GetTexture(), texture);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sprite.GetColor(i), 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(sprite.GetDepth(i), 0.5f);
    }
    // Without a texture the coordinates are the pixel rectangle itself (a 1 x 1 texture).
    Sprite plain(0, 0, 0, 2, 3);
    ExpectTextureCoordinates(plain.GetQuad(), {{0, 0}, {2, 0}, {2, 3}, {0, 3}});
}

TEST_F(SpriteTest, RenderPlacesTheHotSpot)
{
    Sprite sprite(texture, 0, 0, 32, 16);
    sprite.SetHotSpot(4, 2);
    sprite.Render(100, 50);
    // The hotspot (4, 2) is subtracted from the render point, (100 - 4, 50 - 2) = (96, 48), and
    // the 32 x 16 size is added from there.
    ExpectCorners(sprite.GetQuad(), {{96, 48}, {128, 48}, {128, 64}, {96, 64}});
    sprite.RenderStretched(1, 2, 3, 4);
    // RenderStretched takes the two opposite corners as given, without the hotspot.
    ExpectCorners(sprite.GetQuad(), {{1, 2}, {3, 2}, {3, 4}, {1, 4}});
    sprite.RenderCorners(1, 2, 3, 4, 5, 6, 7, 8);
    ExpectCorners(sprite.GetQuad(), {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
}

TEST_F(SpriteTest, RenderTransformedScalesAboutTheHotSpotThenRotates)
{
    Sprite sprite(texture, 0, 0, 32, 16);
    sprite.SetHotSpot(16, 8);
    sprite.RenderTransformed(100, 100, 0, 2); // vscale 0 means hscale
    // Offsets from the hotspot (16, 8) double on both axes, so (-16, -8) becomes (-32, -16) and
    // the top-left corner lands at (68, 84).
    ExpectCorners(sprite.GetQuad(), {{68, 84}, {132, 84}, {132, 116}, {68, 116}});
    sprite.RenderTransformed(100, 100, 0, 1, 3);
    // With hscale 1 and vscale 3, y offsets of -8 and 8 become -24 and 24, giving 76 and 124.
    ExpectCorners(sprite.GetQuad(), {{84, 76}, {116, 76}, {116, 124}, {84, 124}});

    const float r = static_cast<float>(M_PI / 2);
    sprite.RenderTransformed(0, 0, r, 1);
    // (u, v) -> (u cos r - v sin r, u sin r + v cos r): (-16, -8) -> (8, -16).
    EXPECT_NEAR(sprite.GetQuad().v[0].x, 8, 1e-4);
    EXPECT_NEAR(sprite.GetQuad().v[0].y, -16, 1e-4);
    EXPECT_NEAR(sprite.GetQuad().v[2].x, -8, 1e-4);
    EXPECT_NEAR(sprite.GetQuad().v[2].y, 16, 1e-4);

    Rect bounds;
    // x spans 10 - 32 to 10 + 32 and both y bounds are 20. A zero-height box still counts as set,
    // so IsClean is false.
    sprite.GetTransformedBounds(10, 20, 0, 2, 0, bounds); // vscale 0 stays 0 here
    EXPECT_FLOAT_EQ(bounds.x1, -22);
    EXPECT_FLOAT_EQ(bounds.x2, 42);
    EXPECT_FLOAT_EQ(bounds.y1, 20);
    EXPECT_FLOAT_EQ(bounds.y2, 20);
    EXPECT_FALSE(bounds.IsClean());
}

TEST_F(SpriteTest, MirrorSwapsTextureCoordinatesAndTwiceRestoresThem)
{
    Sprite sprite(texture, 16, 8, 32, 16);
    const hgeQuad original = sprite.GetQuad();
    sprite.SetMirror(true, false);
    // Horizontal mirroring swaps the left and right u values of each row; v stays.
    ExpectTextureCoordinates(sprite.GetQuad(), {{0.75f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}});
    sprite.SetMirror(true, false); // no change: already mirrored
    ExpectTextureCoordinates(sprite.GetQuad(), {{0.75f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}});
    sprite.SetMirror(true, true);
    // Adding vertical mirroring also swaps the top and bottom v values.
    ExpectTextureCoordinates(sprite.GetQuad(), {{0.75f, 0.75f}, {0.25f, 0.75f}, {0.25f, 0.25f}, {0.75f, 0.25f}});
    sprite.SetMirror(false, false);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sprite.GetQuad().v[i].tx, original.v[i].tx);
        EXPECT_EQ(sprite.GetQuad().v[i].ty, original.v[i].ty);
    }
    // A new source rectangle keeps the mirroring.
    sprite.SetMirror(true, false);
    // A 32 x 32 rect at the origin gives u 0 to 0.5 and v 0 to 1, with u swapped because the
    // mirror is kept.
    sprite.SetSourceRect(0, 0, 32, 32);
    ExpectTextureCoordinates(sprite.GetQuad(), {{0.5f, 0}, {0, 0}, {0, 1}, {0.5f, 1}});
}

TEST_F(SpriteTest, SetTextureKeepsThePixelRectangle)
{
    Sprite sprite(texture, 16, 8, 32, 16);
    const HTEXTURE wide = hge->Texture_Create(128, 32);
    sprite.SetTexture(wide);
    // The same pixel rect over a 128-wide texture: 16/128 = 0.125 and 48/128 = 0.375. v is
    // unchanged, since the height is still 32.
    ExpectTextureCoordinates(sprite.GetQuad(), {{0.125f, 0.25f}, {0.375f, 0.25f}, {0.375f, 0.75f}, {0.125f, 0.75f}});
    sprite.SetTexture(0); // 1 x 1: coordinates in pixels
    ExpectTextureCoordinates(sprite.GetQuad(), {{16, 8}, {48, 8}, {48, 24}, {16, 24}});
}

TEST_F(SpriteTest, ColoursDepthsAndCopies)
{
    Sprite sprite(texture, 0, 0, 8, 8);
    // Without an index the colour goes to all four corners; the next call then overrides only
    // corner 2.
    sprite.SetColor(0x80FF0000);
    sprite.SetColor(0xFF00FF00, 2);
    sprite.SetColor(0x12345678, 7); // no such corner
    sprite.SetDepth(0.25f, 1);
    EXPECT_EQ(sprite.GetColor(0), 0x80FF0000u);
    EXPECT_EQ(sprite.GetColor(2), 0xFF00FF00u);
    EXPECT_FLOAT_EQ(sprite.GetDepth(1), 0.25f);
    // Corners other than 1 keep the default depth of 0.5.
    EXPECT_FLOAT_EQ(sprite.GetDepth(0), 0.5f);

    Sprite copy(sprite);
    EXPECT_EQ(copy.GetColor(2), 0xFF00FF00u);
    Sprite assigned(0, 0, 0, 1, 1);
    assigned = copy;
    EXPECT_EQ(assigned.GetTexture(), texture);
    EXPECT_FLOAT_EQ(assigned.GetDepth(1), 0.25f);
}

// Draws a 2 x 1 texture scaled by 20 into a real frame and reads pixels back. The left half is red
// and the right half green, and mirroring swaps them.
TEST(SpriteDummyVideo, DrawsMirroredAtItsHotSpot)
{
    HGE* hge = hgetestsupport::OpenWindow();
    ASSERT_NE(hge, nullptr);
    // A 2 x 1 texture: red left, green right.
    const HTEXTURE texture = hge->Texture_Create(2, 1);
    uint32_t* pixels = hge->Texture_Lock(texture, false);
    ASSERT_NE(pixels, nullptr);
    pixels[0] = 0xFFFF0000;
    pixels[1] = 0xFF00FF00;
    hge->Texture_Unlock(texture);

    Sprite sprite(texture, 0, 0, 2, 1);
    sprite.SetHotSpot(1, 0.5f);
    ASSERT_TRUE(hge->Gfx_BeginScene());
    hge->Gfx_Clear(0xFF000000);
    sprite.RenderTransformed(100, 100, 0, 20); // 40 x 20 centred on (100, 100)
    sprite.SetMirror(true, false);
    sprite.RenderTransformed(300, 100, 0, 20);
    hge->Gfx_EndScene();

    // The quad spans x 80 to 120, so 85 and 115 lie inside the left and right 20-pixel halves.
    EXPECT_EQ(hgetestsupport::FramePixel(85, 100) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(hgetestsupport::FramePixel(115, 100) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(hgetestsupport::FramePixel(100, 85) & 0xFFFFFF, 0u);  // above the sprite
    // x 121 is just past the right edge at 120.
    EXPECT_EQ(hgetestsupport::FramePixel(121, 100) & 0xFFFFFF, 0u); // right of it
    // For the mirrored copy centred at x 300, green is now on the left and red on the right.
    EXPECT_EQ(hgetestsupport::FramePixel(285, 100) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(hgetestsupport::FramePixel(315, 100) & 0xFFFFFF, 0xFF0000u);
    hgetestsupport::Close(hge);
}

TEST(RectTest, EncapsulateTestPointAndIntersect)
{
    Rect rect;
    EXPECT_TRUE(rect.IsClean());
    // The first point becomes both corners, and later points grow the box to include them.
    rect.Encapsulate(5, 5);
    EXPECT_FALSE(rect.IsClean());
    EXPECT_FLOAT_EQ(rect.x1, 5);
    EXPECT_FLOAT_EQ(rect.x2, 5);
    rect.Encapsulate(1, 9);
    EXPECT_FLOAT_EQ(rect.x1, 1);
    EXPECT_FLOAT_EQ(rect.y2, 9);
    EXPECT_TRUE(rect.TestPoint(1, 5));
    EXPECT_FALSE(rect.TestPoint(5, 5)); // right edge is outside
    EXPECT_TRUE(Rect(0, 0, 10, 10).Intersect(Rect(9, 9, 20, 20)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).Intersect(Rect(10, 0, 20, 10))); // touching edges only
    rect.Clear();
    EXPECT_TRUE(rect.IsClean());
}

} // namespace
