#include "engine/presentation/scene/DynamicTexture.h"

#include "engine/presentation/resources/HgeRef.h"
#include "tests/engine/core/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pixel work is exact integer arithmetic: every expectation below is worked out by hand from the
// blend formulas (over: (s*a + d*(255-a)) >> 8, alpha (dA*(255-a) + a*a) >> 8; tint: d + floor((s-d)*a/256)).
class DynamicTextureTest : public ::testing::Test
{
protected:
    /// A texture of `pixels.size()` x 1 holding the given pixels.
    HTEXTURE MakeRow(const std::vector<uint32_t>& pixels)
    {
        const HTEXTURE texture = m_hge->Texture_Create(static_cast<int>(pixels.size()), 1);
        uint32_t* data = m_hge->Texture_Lock(texture, false);
        for (size_t i = 0; i < pixels.size(); ++i)
            data[i] = pixels[i];
        m_hge->Texture_Unlock(texture);
        m_sources.push_back(texture);
        return texture;
    }

    /// Every pixel of the texture, read through the library after the drawing ended.
    std::vector<uint32_t> ReadBack(const DynamicTexture& texture)
    {
        const int count = texture.GetTextureWidth() * texture.GetTextureHeight();
        const uint32_t* data = m_hge->Texture_Lock(texture.GetTexture(), true);
        std::vector<uint32_t> pixels(data, data + count);
        m_hge->Texture_Unlock(texture.GetTexture());
        return pixels;
    }

    void TearDown() override
    {
        for (HTEXTURE texture : m_sources)
            m_hge->Texture_Free(texture);
    }

    HgeRef m_hge;
    std::vector<HTEXTURE> m_sources;
};

TEST_F(DynamicTextureTest, FillRectCoversTheLockedRectangleOnly)
{
    DynamicTexture texture(4, 3);
    ASSERT_NE(texture.GetTexture(), 0u);
    EXPECT_EQ(texture.GetTextureWidth(), 4);
    texture.BeginDraw(0, 0, 0, 0);
    ASSERT_TRUE(texture.IsDrawing());
    texture.FillRect(0xFF112233u, 0, 0, 0, 0);
    texture.EndDraw();
    for (uint32_t pixel : ReadBack(texture))
        EXPECT_EQ(pixel, 0xFF112233u);

    texture.BeginDraw(1, 1, 2, 2);
    texture.FillRect(0x80ABCDEFu, -5, -5, 7, 100);
    EXPECT_EQ(texture.GetPixel(1, 1), 0x80ABCDEFu);
    texture.EndDraw();
    const std::vector<uint32_t> expected = {
        0xFF112233u, 0xFF112233u, 0xFF112233u, 0xFF112233u,
        0xFF112233u, 0x80ABCDEFu, 0xFF112233u, 0xFF112233u,
        0xFF112233u, 0x80ABCDEFu, 0xFF112233u, 0xFF112233u,
    };
    EXPECT_EQ(ReadBack(texture), expected);
}

TEST_F(DynamicTextureTest, EndDrawTwiceSaysSoAndChangesNothing)
{
    testsupport::LogCapture capture;
    DynamicTexture texture(2, 2);
    texture.BeginDraw(0, 0, 0, 0);
    texture.EndDraw();
    texture.EndDraw();
    EXPECT_FALSE(texture.IsDrawing());
    EXPECT_TRUE(capture.Contains("Error: You must call DynamicTexture::BeginDraw before DynamicTexture::EndDraw."));
}

TEST_F(DynamicTextureTest, PutTextureBlendsEveryModeExactly)
{
    struct Case
    {
        int mode;
        uint32_t source;
        uint32_t destination;
        uint32_t expected;
    };
    const Case cases[] = {
        // White, opaque, over opaque black: (255 * 255) >> 8 = 254 everywhere.
        {0, 0xFFFFFFFFu, 0xFF000000u, 0xFEFEFEFEu},
        {0, 0x80FF0000u, 0xFF0000FFu, 0xBE7F007Eu},
        {0, 0x00FFFFFFu, 0x40102030u, 0x3F0F1F2Fu},
        // Tint moves towards the source and keeps the destination's alpha; the floor of a negative
        // difference rounds away from the destination.
        {2, 0x80FF0000u, 0xFF0000FFu, 0xFF7F007Fu},
        {2, 0xFF000000u, 0x20FFFFFFu, 0x20000000u},
        {2, 0x00FFFFFFu, 0x7F123456u, 0x7F123456u},
        // Both: over, then tint with the same source.
        {1, 0x80FF0000u, 0xFF0000FFu, 0xBEBF003Fu},
        // Unknown modes draw nothing.
        {3, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u},
        {-1, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u},
    };
    for (const Case& c : cases)
    {
        const HTEXTURE source = MakeRow({c.source});
        DynamicTexture texture(1, 1);
        texture.BeginDraw(0, 0, 0, 0);
        texture.SetPixel(0, 0, c.destination);
        texture.PutTexture(source, 0, 0, 0, 0, 0, 0, c.mode);
        EXPECT_EQ(texture.GetPixel(0, 0), c.expected) << "mode " << c.mode << std::hex << " source " << c.source;
        texture.EndDraw();
    }
}

TEST_F(DynamicTextureTest, PutTextureLeftOfTheLockStartsAtTheLockWithTheSourcesLeftPart)
{
    const HTEXTURE source = MakeRow({0xFF101010u, 0xFF202020u, 0xFF303030u, 0xFF404040u});
    DynamicTexture texture(8, 1);
    texture.BeginDraw(0, 0, 0, 0);
    texture.FillRect(0xFF000000u, 0, 0, 0, 0);
    texture.EndDraw();
    texture.BeginDraw(2, 0, 4, 1);
    texture.PutTexture(source, 0, 0, 0, 0, 0, 0, 0);
    texture.EndDraw();
    // Opaque over opaque: c * 255 >> 8.
    const std::vector<uint32_t> expected = {0xFF000000u, 0xFF000000u, 0xFE0F0F0Fu, 0xFE1F1F1Fu,
                                            0xFE2F2F2Fu, 0xFE3F3F3Fu, 0xFF000000u, 0xFF000000u};
    EXPECT_EQ(ReadBack(texture), expected);
}

TEST_F(DynamicTextureTest, PutTextureClipsToTheSourceAndTheLock)
{
    const HTEXTURE source = MakeRow({0xFF101010u, 0xFF202020u, 0xFF303030u});
    DynamicTexture texture(4, 1);
    texture.BeginDraw(0, 0, 0, 0);
    texture.FillRect(0xFF000000u, 0, 0, 0, 0);
    // From source column 1 on, two pixels at most; placed at 3, cut at the lock's right edge.
    texture.PutTexture(source, 3, 0, 5, 1, 1, 0, 0);
    texture.EndDraw();
    const std::vector<uint32_t> expected = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFE1F1F1Fu};
    EXPECT_EQ(ReadBack(texture), expected);
}

// A rectangle of a wider source, placed inside a lock that starts off the origin: each row of the
// source lands on its own row, pixel for pixel, and nothing outside the rectangle changes.
TEST_F(DynamicTextureTest, PutTextureCopiesARectangleRowByRowIntoALockedRegion)
{
    // Source 5 x 4, opaque; pixel (x, y) holds red x + 1, green y + 1, blue 0x10.
    constexpr int kSourceWidth = 5;
    constexpr int kSourceHeight = 4;
    const HTEXTURE source = m_hge->Texture_Create(kSourceWidth, kSourceHeight);
    uint32_t* data = m_hge->Texture_Lock(source, false);
    for (int y = 0; y < kSourceHeight; ++y)
        for (int x = 0; x < kSourceWidth; ++x)
            data[y * kSourceWidth + x] = 0xFF000010u | static_cast<uint32_t>(x + 1) << 16 | static_cast<uint32_t>(y + 1) << 8;
    m_hge->Texture_Unlock(source);
    m_sources.push_back(source);

    DynamicTexture texture(6, 5);
    texture.BeginDraw(1, 1, 4, 3);
    // Three by two source pixels from (1, 2) to (2, 1).
    texture.PutTexture(source, 2, 1, 3, 2, 1, 2, 0);
    texture.EndDraw();

    // Opaque over transparent black: each channel c becomes c * 255 >> 8 (c - 1), alpha 0xFE.
    std::vector<uint32_t> expected(6 * 5, 0u);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
        {
            const uint32_t sourceX = 1 + column;
            const uint32_t sourceY = 2 + row;
            expected[static_cast<size_t>((1 + row) * 6 + 2 + column)] = 0xFE00000Fu | sourceX << 16 | sourceY << 8;
        }
    EXPECT_EQ(ReadBack(texture), expected);
}

TEST_F(DynamicTextureTest, PutTextureNeedsASourceAndADrawing)
{
    testsupport::LogCapture capture;
    const HTEXTURE source = MakeRow({0xFFFFFFFFu});
    DynamicTexture texture(1, 1);
    texture.PutTexture(source, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(capture.Contains("Error: DynamicTexture::PutTexture - you must call BeginDraw first"));
    texture.BeginDraw(0, 0, 0, 0);
    texture.PutTexture(0, 0, 0, 0, 0, 0, 0, 0);
    texture.EndDraw();
    EXPECT_TRUE(capture.Contains("Error: DynamicTexture::PutTexture - failed to get texture handle"));
}

TEST_F(DynamicTextureTest, OrColorSetsColourBitsAndKeepsAlpha)
{
    DynamicTexture texture(3, 1);
    texture.BeginDraw(0, 0, 0, 0);
    texture.SetPixel(0, 0, 0xFF000000u);
    texture.SetPixel(1, 0, 0xFFFFFFFFu);
    texture.SetPixel(2, 0, 0x12400000u);
    texture.EndDraw();
    texture.OrColor(0xFF0000FFu);
    EXPECT_FALSE(texture.IsDrawing());
    EXPECT_EQ(ReadBack(texture), (std::vector<uint32_t>{0xFF0000FFu, 0xFFFFFFFFu, 0x124000FFu}));
}

TEST_F(DynamicTextureTest, FailuresAreLoggedAndLeaveTheTextureIdle)
{
    testsupport::LogCapture capture;
    DynamicTexture empty(0, 5);
    EXPECT_EQ(empty.GetTexture(), 0u);
    EXPECT_TRUE(capture.Contains("Error: Failed to create dynamic texture of size 0:5"));
    empty.BeginDraw(0, 0, 0, 0);
    EXPECT_FALSE(empty.IsDrawing());
    EXPECT_TRUE(capture.Contains("Error: Error locking DynamicTexture region (0, 0, 0, 0)"));
    empty.OrColor(0xFFFFFFFFu);
    EXPECT_FALSE(empty.IsDrawing());
}

} // namespace
