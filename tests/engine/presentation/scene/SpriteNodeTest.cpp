/*
 * Tests how a scene node builds its sprite from its sprite info, texture and animation. Corner
 * colours take their effective alpha from the parent chain but keep their own RGB. Texture changes
 * that alter the sort key mark the node pending in its render list. Animation settings may arrive
 * before the mesh or the texture. The tests check which kind of sprite results and which errors
 * and warnings are logged, down to frame ranges at the ends of the 32-bit range.
 */
#include "engine/presentation/scene/SpriteNode.h"

#include "engine/presentation/resources/AnimatedSprite.h"
#include "engine/presentation/resources/Sprite.h"
#include "engine/presentation/scene/DynamicTexture.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/RenderList.h"
#include "engine/presentation/scene/TextureRef.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/engine/presentation/SceneFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using testsupport::MakeNode;

namespace {

class SpriteNodeTest : public testsupport::SceneFixture
{
protected:
    // Builds an enabled, playing animation ending at last; the other fields keep their defaults,
    // so the warnings below report last + 1 frames.
    static SpriteAnimation Frames(int last)
    {
        SpriteAnimation animation;
        animation.enabled = true;
        animation.frameEnd = last;
        animation.isPlaying = true;
        return animation;
    }
};

TEST_F(SpriteNodeTest, SpriteCornersCarryEffectiveAlphaAndOwnColour)
{
    IntrusivePtr<Node> parent = MakeNode();
    parent->ApplySpriteInfo(SpriteInfo(0x80FFFFFFu));
    IntrusivePtr<Node> child = MakeNode();
    SpriteInfo info;
    info.Set(4, 4, -1, -1);
    info.SetColors(0xFF112233u, 0x80445566u, 0x00778899u, 0xFFAABBCCu);
    child->ApplySpriteInfo(info);
    child->SetBlendMode(3, false);
    parent->AddChild(child);
    const Sprite* sprite = child->GetSprite();
    ASSERT_NE(sprite, nullptr);
    // Parent alpha 0x80 times each corner's own alpha, divided by 255: 0xFF gives 0x80, 0x80 gives
    // 0x40 and 0x00 stays 0. Each corner keeps its own RGB.
    EXPECT_EQ(sprite->GetColor(0), 0x80112233u);
    EXPECT_EQ(sprite->GetColor(1), 0x40445566u);
    EXPECT_EQ(sprite->GetColor(2), 0x00778899u);
    EXPECT_EQ(sprite->GetColor(3), 0x80AABBCCu);
    EXPECT_EQ(sprite->GetBlendMode(), 3);
    float x = 0;
    float y = 0;
    sprite->GetHotSpot(x, y);
    // With the -1 arguments the hot spot lands at the centre of the 4 × 4 sprite.
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_FLOAT_EQ(y, 2.0f);
}

TEST_F(SpriteNodeTest, EqualTextureReferencesChangeNothing)
{
    RenderList scene;
    IntrusivePtr<Node> node = MakeNode();
    node->SetTexture("/texture/a.png");
    scene.AddToRenderList(node, true, true);
    const TextureRef* before = node->GetTextureRef().Get();
    // The same path again keeps the very same TextureRef and leaves nothing pending.
    node->SetTexture("/texture/a.png");
    EXPECT_EQ(node->GetTextureRef().Get(), before);
    EXPECT_EQ(scene.GetPendingSize(), 0u);
    EXPECT_EQ(node->GetTextureName(), "/texture/a.png");

    IntrusivePtr<DynamicTexture> texture = MakeIntrusive<DynamicTexture>(4, 4);
    node->SetTextureObject(texture);
    // A different texture object changes the sort key, so the listed node goes pending; a texture
    // object has no name.
    EXPECT_TRUE(scene.IsPending(*node));
    EXPECT_EQ(node->GetTextureName(), "");
    EXPECT_EQ(node->GetTextureRef()->GetHandle(), texture->GetTexture());
}

TEST_F(SpriteNodeTest, AnimationBeforeTheMeshWaitsForAFrameSize)
{
    testsupport::LogCapture capture;
    IntrusivePtr<Node> node = MakeNode();
    // As a node file may give them: texture, then an enabled animation, then the mesh.
    node->SetTextureObject(MakeIntrusive<DynamicTexture>(64, 32));
    node->SetAnimation(Frames(3));
    // With no frame size yet there is no sprite at all, only the logged error.
    EXPECT_EQ(node->GetSprite(), nullptr);
    EXPECT_TRUE(capture.Contains("Error: Animated sprite has an empty frame size"));

    SpriteInfo info;
    info.Set(16, 16, -1, -1);
    node->ApplySpriteInfo(info);
    auto* animated = dynamic_cast<AnimatedSprite*>(node->GetSprite());
    ASSERT_NE(animated, nullptr);
    // frameEnd 3 gives 4 frames, and 16 × 16 frames fit the 64 × 32 texture, so no fit warning is
    // logged.
    EXPECT_EQ(animated->GetFrames(), 4);
    EXPECT_FALSE(capture.Contains("frames will fit"));
}

TEST_F(SpriteNodeTest, AnimationTooBigForItsTextureStillGetsItsSprite)
{
    testsupport::LogCapture capture;
    IntrusivePtr<Node> node = MakeNode();
    SpriteInfo info;
    info.Set(48, 16, -1, -1);
    node->ApplySpriteInfo(info);
    node->SetTextureObject(MakeIntrusive<DynamicTexture>(32, 32));
    node->SetAnimation(Frames(4));
    // A 48-wide frame cannot fit a 32-wide texture, so the fit count is 0, yet the node still gets
    // an animated sprite.
    EXPECT_TRUE(capture.Contains("Error: Animated sprite is bigger than texture"));
    EXPECT_TRUE(capture.Contains("Warning: Trying to set animation with 5 frames while only 0 frames will fit in texture"));
    EXPECT_NE(dynamic_cast<AnimatedSprite*>(node->GetSprite()), nullptr);

    // Switching the animation off brings back a plain sprite.
    SpriteAnimation off = node->GetAnimation();
    off.enabled = false;
    node->SetAnimation(off);
    ASSERT_NE(node->GetSprite(), nullptr);
    EXPECT_EQ(dynamic_cast<AnimatedSprite*>(node->GetSprite()), nullptr);
}

TEST_F(SpriteNodeTest, AnimatedCopiesKeepTheirKindOfSprite)
{
    IntrusivePtr<Node> node = MakeNode();
    SpriteInfo info;
    info.Set(8, 8, -1, -1);
    node->ApplySpriteInfo(info);
    node->SetTextureObject(MakeIntrusive<DynamicTexture>(32, 8));
    node->SetAnimation(Frames(3));
    IntrusivePtr<Node> copy = StaticPointerCast<Node>(node->Clone(false));
    // The clone gets its own animated sprite rather than sharing the original's.
    EXPECT_NE(dynamic_cast<AnimatedSprite*>(copy->GetSprite()), nullptr);
    EXPECT_NE(copy->GetSprite(), node->GetSprite());
}

// A node file may give any 32-bit frame range: the frame count (last - first + 1) is computed wide,
// so the extremes neither overflow nor stop the node.
TEST_F(SpriteNodeTest, ExtremeFrameRangesNeitherOverflowNorStopTheAnimation)
{
    struct Range
    {
        int first;
        int last;
        int64_t frames; // as the warning reports them: last + 1
    };
    const std::vector<Range> ranges = {
        {0, 2147483647, 2147483648LL},
        {-2147483647 - 1, 2147483647, 2147483648LL},
        {-2147483647 - 1, -2, -1},
    };
    for (const Range& range : ranges)
    {
        SCOPED_TRACE(range.first);
        testsupport::LogCapture capture;
        IntrusivePtr<Node> node = MakeNode();
        SpriteInfo info;
        info.Set(8, 8, -1, -1);
        node->ApplySpriteInfo(info);
        node->SetTextureObject(MakeIntrusive<DynamicTexture>(32, 8));
        SpriteAnimation animation = Frames(range.last);
        animation.frameBegin = range.first;
        // Starting on the last frame makes the first frame step wrap.
        animation.currentFrame = range.last;
        // At 1000 fps each millisecond is one frame.
        animation.fps = 1000;
        node->SetAnimation(animation);
        for (int step = 0; step < 3; ++step)
        {
            Advance(7);
            node->Update();
        }
        // A range ending at -2 reports -1 frames, which is logged as an error instead of the fit
        // warning.
        if (range.frames > 0)
        {
            EXPECT_TRUE(capture.Contains("Warning: Trying to set animation with " + std::to_string(range.frames) +
                                         " frames while only 4 frames will fit in texture"));
            ASSERT_NE(dynamic_cast<AnimatedSprite*>(node->GetSprite()), nullptr);
            // The first update starts the clock; two more of 7 ms at 1000 fps take the looped
            // animation 14 frames on from the last: wrapped to the first, then 13 beyond it.
            EXPECT_EQ(node->GetAnimation().currentFrame, range.first + 13);
        }
        else
        {
            EXPECT_TRUE(capture.Contains("Error: Animated sprite has no frames: last frame -2"));
        }
    }
}

} // namespace
