/*
 * Checks how an animated sprite lays out its frames on a 128×128 texture, keeps mirroring when the
 * frame changes, steps frames for each play mode and frame rate, and handles empty frame sets.
 * SetUp creates an HGE instance whose log file lies in the test folder, so a test can clear that
 * file and read it back, and TearDown releases the instance. Run drives a sprite with a fixed 0.1
 * s delta and records each frame it shows, with -1 marking a stop. ShownRect turns the quad's
 * texture coordinates back into pixels.
 */
#include "engine/presentation/resources/AnimatedSprite.h"

#include "platform/os/AbsoluteFolders.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The pixel rectangle the sprite shows, read back from its texture coordinates.
struct Shown {
    // Pixel values: x and y are the top-left corner, w and h the size.
    float x, y, w, h;
};

// Vertex 0 gives the top-left corner, vertex 1 the width along tx and vertex 3 the height along
// ty. Scaling the texture coordinates by the texture size gives pixels, so tx 0.25 on a 128-wide
// texture is x 32.
Shown ShownRect(const Sprite& sprite, float textureWidth, float textureHeight)
{
    const hgeQuad& quad = sprite.GetQuad();
    return {quad.v[0].tx * textureWidth, quad.v[0].ty * textureHeight, (quad.v[1].tx - quad.v[0].tx) * textureWidth,
            (quad.v[3].ty - quad.v[0].ty) * textureHeight};
}

class AnimatedSpriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hge = hgeCreate(HGE_VERSION);
        log = testsupport::TestFolder() + "/hgelog.txt";
        hge->System_SetState(HGE_LOGFILE, log.c_str());
        // A 128×128 sheet holds four rows of four 32-pixel frames.
        sheet = hge->Texture_Create(128, 128);
    }
    void TearDown() override { hge->Release(); }

    // Frames visited by `steps` updates of one frame time each, starting with Play.
    static std::vector<int> Run(AnimatedSprite& sprite, int mode, int steps)
    {
        sprite.SetMode(mode);
        sprite.Play();
        sprite.Update(0.1f); // the first update only starts the clock
        std::vector<int> frames = {sprite.GetFrame()};
        for (int i = 0; i < steps; ++i) {
            sprite.Update(0.1f);
            if (!sprite.IsPlaying()) {
                frames.push_back(-1); // stopped
                break;
            }
            frames.push_back(sprite.GetFrame());
        }
        return frames;
    }

    HGE* hge = nullptr;
    HTEXTURE sheet = 0;
    std::string log;
};

TEST_F(AnimatedSpriteTest, FramesRunRightThenOnInTheNextRows)
{
    struct Case {
        float startX, startY;
        int frame;
        Shown expected;
    };
    // With four frames per row, frame 5 is row 1, column 1, which gives (32, 32), and frame 17 mod
    // 16 = 1 gives (32, 0). Starting at (64, 32), frames 0 and 1 fill that row, frames 2 to 5 fill
    // the row at y 64, and frame 7 is the second frame of the row at y 96.
    const Case cases[] = {
        {0, 0, 0, {0, 0, 32, 32}},    {0, 0, 3, {96, 0, 32, 32}},  {0, 0, 5, {32, 32, 32, 32}},
        {0, 0, 8, {0, 64, 32, 32}},   {0, 0, -1, {96, 96, 32, 32}}, // -1 is the last of 16
        {0, 0, 17, {32, 0, 32, 32}},  // taken modulo the count
        {64, 32, 0, {64, 32, 32, 32}}, {64, 32, 1, {96, 32, 32, 32}},
        {64, 32, 2, {0, 64, 32, 32}}, // the next row from the texture's left edge
        {64, 32, 7, {32, 96, 32, 32}},
    };
    for (const Case& c : cases) {
        AnimatedSprite sprite(sheet, 16, 10, c.startX, c.startY, 32, 32);
        sprite.SetFrame(c.frame);
        const Shown shown = ShownRect(sprite, 128, 128);
        EXPECT_FLOAT_EQ(shown.x, c.expected.x) << c.startX << "," << c.startY << " frame " << c.frame;
        EXPECT_FLOAT_EQ(shown.y, c.expected.y) << c.startX << "," << c.startY << " frame " << c.frame;
        EXPECT_FLOAT_EQ(shown.w, c.expected.w);
        EXPECT_FLOAT_EQ(shown.h, c.expected.h);
    }
}

TEST_F(AnimatedSpriteTest, SetFrameKeepsTheMirroring)
{
    AnimatedSprite sprite(sheet, 16, 10, 0, 0, 32, 32);
    sprite.SetMirror(true, false);
    sprite.SetFrame(1);
    // Frame 1 spans tx 0.25 to 0.5, and the mirroring swaps the two edges, so v[0] holds 0.5 after
    // SetFrame.
    EXPECT_FLOAT_EQ(sprite.GetQuad().v[0].tx, 0.5f);
    EXPECT_FLOAT_EQ(sprite.GetQuad().v[1].tx, 0.25f);
}

TEST_F(AnimatedSpriteTest, ModesPlayStopAndTurn)
{
    struct Case {
        int mode;
        int steps;
        std::vector<int> frames;
    };
    // At 10 fps each 0.1 s update advances one of the three frames. The once modes add -1 when
    // they stop, and the loop modes keep going for all steps.
    const Case cases[] = {
        {0, 5, {0, 1, 2, -1}},             // forward once
        {1, 5, {2, 1, 0, -1}},             // reverse once
        {2, 8, {0, 1, 2, 1, 0, -1}},       // ping-pong once
        {4, 4, {0, 1, 2, 0, 1}},           // loop
        {5, 4, {2, 1, 0, 2, 1}},           // loop reverse
        {6, 6, {0, 1, 2, 1, 0, 1, 2}},     // ping-pong loop
    };
    for (const Case& c : cases) {
        AnimatedSprite sprite(sheet, 3, 10, 0, 0, 32, 32);
        EXPECT_EQ(Run(sprite, c.mode, c.steps), c.frames) << "mode " << c.mode;
    }
}

TEST_F(AnimatedSpriteTest, UpdateStepsByTheFrameTime)
{
    AnimatedSprite sprite(sheet, 8, 4, 0, 0, 32, 32); // 0.25 s per frame
    sprite.Play();
    sprite.Update(1.0f); // starts the clock only
    EXPECT_EQ(sprite.GetFrame(), 0);
    // 0.6 s is two frames of 0.25 s, and 0.1 s is carried to the next update.
    sprite.Update(0.6f);
    EXPECT_EQ(sprite.GetFrame(), 2);
    sprite.Update(0.15f); // 0.1 carried + 0.15
    EXPECT_EQ(sprite.GetFrame(), 3);
    sprite.Stop();
    // After Stop, even a 5 s update leaves the frame unchanged.
    sprite.Update(5.0f);
    EXPECT_EQ(sprite.GetFrame(), 3);

    AnimatedSprite frozen(sheet, 8, 0, 0, 0, 32, 32); // 0 fps never steps
    frozen.Play();
    frozen.Update(0);
    frozen.Update(100);
    EXPECT_EQ(frozen.GetFrame(), 0);
    AnimatedSprite backwards(sheet, 8, -5, 0, 0, 32, 32); // a negative rate must not spin forever
    backwards.Play();
    backwards.Update(0);
    backwards.Update(1);
    EXPECT_EQ(backwards.GetFrame(), 0);
}

TEST_F(AnimatedSpriteTest, NoFramesMeansNothingDrawnAndOneLogLine)
{
    struct Case {
        int frames;
        float w, h;
    };
    // A zero or negative frame count, a 0.4-pixel width and a zero height are each expected to
    // count as having no frames.
    const Case cases[] = {{0, 32, 32}, {-3, 32, 32}, {4, 0.4f, 32}, {4, 32, 0}};
    for (const Case& c : cases) {
        // The log is emptied so each case counts only its own message.
        ASSERT_TRUE(testsupport::WriteTextFile(log, ""));
        AnimatedSprite sprite(sheet, c.frames, 10, 0, 0, c.w, c.h);
        sprite.SetFrame(3);
        sprite.SetMode(AnimatedSprite::kReverse | AnimatedSprite::kLoop);
        sprite.Play();
        sprite.Update(0);
        sprite.Update(1);
        EXPECT_EQ(sprite.GetFrame(), 0);
        const std::string text = testsupport::ReadTextFile(log);
        const size_t first = text.find("Animated sprite without frames");
        EXPECT_NE(first, std::string::npos) << c.frames << " " << c.w << "x" << c.h;
        // Searching again past the first hit checks that SetFrame, SetMode, Play and two updates
        // add no second message.
        EXPECT_EQ(text.find("Animated sprite without frames", first + 1), std::string::npos);
    }
}

TEST_F(AnimatedSpriteTest, FrameWiderThanTheTextureStepsDownRows)
{
    const HTEXTURE narrow = hge->Texture_Create(32, 256);
    // The frame is 64 pixels wide on a 32-pixel-wide texture. The test expects frame 2 at the left
    // edge, three 32-pixel rows down.
    AnimatedSprite sprite(narrow, 3, 10, 0, 0, 64, 32);
    sprite.SetFrame(2);
    const Shown shown = ShownRect(sprite, 32, 256);
    EXPECT_FLOAT_EQ(shown.x, 0);
    EXPECT_FLOAT_EQ(shown.y, 96);
}

} // namespace
