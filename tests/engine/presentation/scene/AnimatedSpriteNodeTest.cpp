/*
 * Tests keyframe animation of scene nodes and the frame stepping of their sprite animation, both
 * driven by the fixture clock. Now() gives the current time in milliseconds, Advance moves it, and
 * each Update reads it. Colour keyframes interpolate per channel, adding a delta truncated toward
 * zero, while position and scale run linearly; the last keyframe's values hold afterwards. The
 * second fixture builds a node with a playing SpriteAnimation record and collects the current
 * frame after each step. It checks looping, one-shot play, ping-pong, extreme frame rates and
 * empty ranges.
 */
#include "engine/presentation/scene/AnimatedSpriteNode.h"

#include "engine/presentation/scene/Node.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/engine/presentation/SceneFixture.h"

#include <gtest/gtest.h>

using testsupport::MakeNode;

namespace {

class AnimatedSpriteNodeTest : public testsupport::SceneFixture
{
};

TEST_F(AnimatedSpriteNodeTest, IntegerColourFadeUpAndDown)
{
    IntrusivePtr<Node> node = MakeNode();
    node->ApplySpriteInfo(SpriteInfo(0x00FFFFFFu));
    const int64_t start = Now();
    IntrusivePtr<Keyframe> k0 = MakeIntrusive<Keyframe>(start);
    k0->SetColor(0x00FFFFFFu);
    IntrusivePtr<Keyframe> k1 = MakeIntrusive<Keyframe>(start + 500);
    k1->SetColor(0xFFFFFFFFu);
    IntrusivePtr<Keyframe> k2 = MakeIntrusive<Keyframe>(start + 1000);
    k2->SetColor(0x00FFFFFFu);
    node->AddKeyframe(k0);
    node->AddKeyframe(k1);
    node->AddKeyframe(k2);

    // The delta is truncated toward zero before it is added. Going up, 0 + 127.5 gives 127; going
    // down, 255 + (-127.5 -> -127) gives 128.
    const uint8_t expected[] = {0, 127, 255, 128, 0};
    for (int step = 0; step < 5; ++step)
    {
        // Update comes before Advance, so the samples fall at 0, 250, 500, 750 and 1000 ms.
        node->Update();
        EXPECT_EQ(node->GetAlpha(), expected[step]) << "at " << step * 250 << " ms";
        // Only alpha changes; the RGB of every corner colour stays white.
        for (uint32_t color : node->GetSpriteInfo().colors)
            EXPECT_EQ(color & 0x00FFFFFFu, 0x00FFFFFFu);
        Advance(250);
    }
    // After the last keyframe the track keeps its value.
    node->Update();
    EXPECT_EQ(node->GetAlpha(), 0);
    EXPECT_FALSE(node->HasFutureKeyframes());
}

TEST_F(AnimatedSpriteNodeTest, ColourChannelsInterpolateSeparatelyAndTruncate)
{
    IntrusivePtr<Node> node = MakeNode();
    node->ApplySpriteInfo(SpriteInfo(0xFFFFFFFFu));
    // Alpha runs from 0x10 to 0x20 over 3 ms.
    node->AddAlphaKeyframes(true, Now(), Now() + 3, 0x10, 0x20);
    node->Update();
    Advance(1);
    node->Update();
    // 0x10 + 16 * 1 / 3 = 16 + 5.33 -> 21; the white colour channels stay.
    EXPECT_EQ(node->GetSpriteInfo().colors[0], 0x15FFFFFFu);

    IntrusivePtr<Node> other = MakeNode();
    IntrusivePtr<Keyframe> a = MakeIntrusive<Keyframe>(Now());
    a->SetColor(0xFF00FF10u);
    IntrusivePtr<Keyframe> b = MakeIntrusive<Keyframe>(Now() + 4);
    b->SetColor(0x0FFF0000u);
    other->AddKeyframe(a);
    other->AddKeyframe(b);
    other->Update();
    Advance(1);
    other->Update();
    // Alpha 255 - 240/4 = 195, red 0 + 255/4 = 63, green 255 - 255/4 = 192 (truncated toward zero:
    // 255 - 63.75), blue 16 - 16/4 = 12.
    EXPECT_EQ(other->GetSpriteInfo().colors[0], 0xC33FC00Cu);
}

TEST_F(AnimatedSpriteNodeTest, PositionAndScaleRunLinearlyBetweenKeyframes)
{
    IntrusivePtr<Node> node = MakeNode(0, 0, 0);
    node->Update();
    IntrusivePtr<Keyframe> later = MakeIntrusive<Keyframe>(Now() + 1000);
    later->SetPositionXYZ(100, -50, 10);
    later->SetScaleUniform(3);
    node->AddKeyframe(later);
    Advance(250);
    node->Update();
    // The track starts from the node's state at its last Update: a quarter of the way from (0, 0,
    // 0) to (100, -50, 10) is (25, -12.5, 2.5), and scale 1 to 3 gives 1.5.
    EXPECT_FLOAT_EQ(node->GetPosition().x, 25.0f);
    EXPECT_FLOAT_EQ(node->GetPosition().y, -12.5f);
    EXPECT_FLOAT_EQ(node->GetPosition().z, 2.5f);
    EXPECT_FLOAT_EQ(node->GetScale().x, 1.5f);
    Advance(750);
    node->Update();
    EXPECT_FLOAT_EQ(node->GetPosition().x, 100.0f);
    // Long after the keyframe, the values stay at its target.
    Advance(5000);
    node->Update();
    EXPECT_FLOAT_EQ(node->GetPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(node->GetScale().y, 3.0f);
}

TEST_F(AnimatedSpriteNodeTest, KeyframeAlreadyReachedAppliesAtOnce)
{
    IntrusivePtr<Node> node = MakeNode();
    node->Update();
    // A keyframe already in the past is applied by AddKeyframe itself, before any Update.
    IntrusivePtr<Keyframe> past = MakeIntrusive<Keyframe>(Now() - 10);
    past->SetRotation(1.25f);
    node->AddKeyframe(past);
    EXPECT_FLOAT_EQ(node->GetRotation(), 1.25f);
}

TEST_F(AnimatedSpriteNodeTest, SecondKeyframeAtTheSameTimeReplacesTheFirstEntirely)
{
    IntrusivePtr<Node> node = MakeNode();
    node->Update();
    IntrusivePtr<Keyframe> first = MakeIntrusive<Keyframe>(Now() + 100);
    first->SetPositionXYZ(10, 0, 0);
    first->SetRotation(1.0f);
    IntrusivePtr<Keyframe> second = MakeIntrusive<Keyframe>(Now() + 100);
    second->SetScaleUniform(2);
    node->AddKeyframe(first);
    node->AddKeyframe(second);
    // Only one keyframe remains for the shared time, the second one.
    ASSERT_EQ(node->GetKeyframes().size(), 1u);
    const Keyframe& kept = *node->GetKeyframes()[0];
    EXPECT_FALSE(kept.HasPosition());
    EXPECT_FALSE(kept.HasRotation());
    EXPECT_TRUE(kept.HasScale());
}

TEST_F(AnimatedSpriteNodeTest, ClearingAPropertyDropsKeyframesLeftEmpty)
{
    IntrusivePtr<Node> node = MakeNode();
    // Scale adds keyframes at +100 and +200, and alpha adds them at +200 and +300. The shared +200
    // makes three in all.
    node->AddScaleKeyframe(true, Now() + 100, Now() + 200, Vector2(1, 1), Vector2(2, 2));
    node->AddAlphaKeyframes(true, Now() + 200, Now() + 300, 0, 255);
    EXPECT_EQ(node->GetKeyframes().size(), 3u);
    // False clears scale from every keyframe. The one at +100 then holds nothing and is dropped,
    // while +200 keeps its alpha.
    node->AddScaleKeyframe(false, 0, 0, Vector2(), Vector2());
    EXPECT_EQ(node->GetKeyframes().size(), 2u);
    node->ResetKeyframes();
    EXPECT_TRUE(node->GetKeyframes().empty());
    EXPECT_FALSE(node->HasFutureKeyframes());
}

TEST_F(AnimatedSpriteNodeTest, CopiesStartTheirTracksAfresh)
{
    IntrusivePtr<Node> node = MakeNode();
    node->ApplySpriteInfo(SpriteInfo(0xFFFFFFFFu));
    node->AddAlphaKeyframes(true, 0, 1000, 0, 255);
    // A loaded tree holds times relative to 0; the instance starts now.
    IntrusivePtr<Node> instance = StaticPointerCast<Node>(node->CloneTree(false));
    // ShiftTime moves the copy's keyframes by Now(); the source's keyframe stays at 0, as the last
    // check shows.
    instance->ShiftTime(Now(), true);
    instance->Update();
    EXPECT_EQ(instance->GetAlpha(), 0);
    Advance(500);
    instance->Update();
    // Halfway through, 255 * 500/1000 = 127.5 is truncated to 127.
    EXPECT_EQ(instance->GetAlpha(), 127);
    EXPECT_EQ(node->GetKeyframes()[0]->GetTime(), 0);
}

// Frame animation of sprite nodes: the record alone decides the frame, with or without a texture.
class FrameAnimationTest : public testsupport::SceneFixture
{
protected:
    // currentFrame starts on frameBegin when forward and on frameEnd otherwise. The closing Update
    // sets the start from which Frames measures time.
    IntrusivePtr<Node> MakeAnimated(int begin, int end, int fps, bool looped, bool swap, bool forward = true)
    {
        IntrusivePtr<Node> node = MakeNode();
        SpriteAnimation animation;
        animation.enabled = true;
        animation.frameBegin = begin;
        animation.frameEnd = end;
        animation.currentFrame = forward ? begin : end;
        animation.fps = fps;
        animation.isPlaying = true;
        animation.isLooped = looped;
        animation.isForward = forward;
        animation.swapDirection = swap;
        node->SetAnimation(animation);
        node->Update();
        return node;
    }

    // Advances the clock before each Update, so the first recorded frame comes after one step.
    std::vector<int> Frames(Node& node, int count, int64_t stepMs)
    {
        std::vector<int> frames;
        for (int i = 0; i < count; ++i)
        {
            Advance(stepMs);
            node.Update();
            frames.push_back(node.GetAnimation().currentFrame);
        }
        return frames;
    }
};

TEST_F(FrameAnimationTest, FramesStepByTheElapsedFrameTimes)
{
    IntrusivePtr<Node> looped = MakeAnimated(2, 5, 10, true, false);
    // 10 fps is 100 ms a frame. Starting at 2 the frame moves one per step, and after 5 the loop
    // returns to 2.
    EXPECT_EQ(Frames(*looped, 6, 100), (std::vector<int>{3, 4, 5, 2, 3, 4}));
    // Time below one frame adds up until a frame is due.
    IntrusivePtr<Node> slow = MakeAnimated(0, 9, 10, true, false);
    // At 60 ms steps: 60 ms gives no frame, 120 gives one, 180 still one, and 240 two.
    EXPECT_EQ(Frames(*slow, 4, 60), (std::vector<int>{0, 1, 1, 2}));
    // Several frames in one step.
    IntrusivePtr<Node> jump = MakeAnimated(0, 3, 10, true, false);
    // Each 350 ms step moves three frames: 0 -> 3, then 3 wraps through 0 and 1 to 2.
    EXPECT_EQ(Frames(*jump, 2, 350), (std::vector<int>{3, 2}));
}

TEST_F(FrameAnimationTest, NonLoopedForwardStopsOnTheLastFrame)
{
    IntrusivePtr<Node> node = MakeAnimated(0, 3, 10, false, false);
    // Without looping, the frame stays on frameEnd while isPlaying remains true.
    EXPECT_EQ(Frames(*node, 5, 100), (std::vector<int>{1, 2, 3, 3, 3}));
    EXPECT_TRUE(node->GetAnimation().isPlaying);
    IntrusivePtr<Node> backward = MakeAnimated(0, 3, 10, false, false, false);
    // Backward play starts on frameEnd 3 and stops on frameBegin 0.
    EXPECT_EQ(Frames(*backward, 5, 100), (std::vector<int>{2, 1, 0, 0, 0}));
}

TEST_F(FrameAnimationTest, PingPongBouncesOnceWithoutLoopAndForeverWithIt)
{
    IntrusivePtr<Node> once = MakeAnimated(0, 3, 10, false, true);
    // Without a loop, ping-pong turns once at 3, stops at 0 and clears swapDirection.
    EXPECT_EQ(Frames(*once, 8, 100), (std::vector<int>{1, 2, 3, 2, 1, 0, 0, 0}));
    EXPECT_FALSE(once->GetAnimation().swapDirection);

    IntrusivePtr<Node> looped = MakeAnimated(0, 3, 10, true, true);
    // With a loop it turns at each end and keeps going.
    EXPECT_EQ(Frames(*looped, 8, 100), (std::vector<int>{1, 2, 3, 2, 1, 0, 1, 2}));
}

TEST_F(FrameAnimationTest, LongPausesDoNotHangPingPong)
{
    IntrusivePtr<Node> looped = MakeAnimated(0, 3, 1000, true, true);
    // 10^9 frames later; the direction after an even number of periods is forward again.
    Advance(1000000000);
    looped->Update();
    const int frame = looped->GetAnimation().currentFrame;
    EXPECT_GE(frame, 0);
    EXPECT_LE(frame, 3);

    // A one-frame range with ping-pong stays on frame 4.
    IntrusivePtr<Node> single = MakeAnimated(4, 4, 10, true, true);
    EXPECT_EQ(Frames(*single, 3, 500), (std::vector<int>{4, 4, 4}));
}

TEST_F(FrameAnimationTest, FrameRatesOutsideTheRangeDoNotDivideByZero)
{
    // Above 1000 fps a frame still lasts 1 ms.
    IntrusivePtr<Node> fast = MakeAnimated(0, 9, 5000, true, false);
    // Each 3 ms step therefore moves three frames: 0 -> 3 -> 6.
    EXPECT_EQ(Frames(*fast, 2, 3), (std::vector<int>{3, 6}));
    // No frame rate: the animation stands.
    IntrusivePtr<Node> stopped = MakeAnimated(0, 9, 0, true, false);
    EXPECT_EQ(Frames(*stopped, 2, 1000), (std::vector<int>{0, 0}));
    // A negative rate stands still, as 0 does.
    IntrusivePtr<Node> negative = MakeAnimated(0, 9, -5, true, false);
    EXPECT_EQ(Frames(*negative, 1, 1000), (std::vector<int>{0}));
}

TEST_F(FrameAnimationTest, AnEmptyFrameRangeIsNotSteppedAndSaidOnce)
{
    testsupport::LogCapture capture;
    // frameBegin 5 above frameEnd 2 is an empty range, and three Updates must log the warning only
    // once.
    IntrusivePtr<Node> node = MakeAnimated(5, 2, 10, true, false);
    (void)Frames(*node, 3, 100);
    int said = 0;
    for (const std::string& line : capture.Messages())
        said += line.find("Frame animation has no frames") != std::string::npos ? 1 : 0;
    EXPECT_EQ(said, 1);
}

TEST_F(FrameAnimationTest, SetAnimationClampsTheCurrentFrame)
{
    IntrusivePtr<Node> node = MakeNode();
    SpriteAnimation animation;
    animation.frameBegin = 3;
    animation.frameEnd = 6;
    // A frame of 9, above the range, is clamped to frameEnd 6; below, 1 is clamped to frameBegin
    // 3.
    animation.currentFrame = 9;
    node->SetAnimation(animation);
    EXPECT_EQ(node->GetAnimation().currentFrame, 6);
    animation.currentFrame = 1;
    node->SetAnimation(animation);
    EXPECT_EQ(node->GetAnimation().currentFrame, 3);
}

} // namespace
