/*
 * Checks the music player's pop effect on a caption node: a null node adds nothing, while a real
 * one puts an animated copy with its child into the render list, gives it one end keyframe and a
 * death time, and leaves the caption's own alpha and blend mode alone. The fixture releases the
 * player before the base fixture's teardown.
 */
#include "game/client/MusicPlayer.h"

#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/RenderList.h"
#include "tests/engine/presentation/ScreenFixture.h"

#include <gtest/gtest.h>

namespace {

class MusicPlayerPopEffect : public testsupport::ScreenFixture
{
protected:
    void TearDown() override
    {
        MusicPlayer::DestroyInstance();
        ScreenFixture::TearDown();
    }
};

// The copy lies just in front of the node, additive and at alpha 170; in 800 ms it rises 70 units,
// grows threefold and fades out, and dies then. The node itself is not touched.
TEST_F(MusicPlayerPopEffect, ACopyRisesGrowsAndFadesWhileTheNodeStays)
{
    IntrusivePtr<Node> parent = MakeIntrusive<Node>();
    parent->SetPosition(Vector3{100.0f, 50.0f, 0.0f}, true);
    IntrusivePtr<Node> caption = MakeIntrusive<Node>();
    caption->SetPosition(Vector3{10.0f, 5.0f, 0.0f}, true);
    parent->AddChild(caption);
    // The world transform is updated before it is read, so `world` includes the parent's offset;
    // the keyframe checks below are measured from it.
    caption->UpdateWorldTransform();
    const Vector3 world = caption->GetWorldPosition();
    // This child is why the count below expects the copy to bring one extra node: before + 2.
    caption->AddChild(MakeIntrusive<Node>());

    RenderList& scene = Application::Instance().GetRenderList();
    const size_t before = scene.GetSize() + scene.GetPendingSize();
    MusicPlayer::Instance().ShowPopEffect(nullptr);
    EXPECT_EQ(scene.GetSize() + scene.GetPendingSize(), before);
    MusicPlayer::Instance().ShowPopEffect(caption);
    EXPECT_EQ(scene.GetSize() + scene.GetPendingSize(), before + 2) << "the copy and its child";
    Frame();

    IntrusivePtr<SpriteNode> copy;
    // The copy is the only node other than the caption that has children and alpha 170.
    for (const IntrusivePtr<SpriteNode>& node : scene.GetNodes())
        if (node.Get() != caption.Get() && node->GetChildren() && !node->GetChildren()->GetNodes().empty() && node->GetAlpha() == 170)
            copy = node;
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetBlendMode(), 1);
    const auto* animated = dynamic_cast<AnimatedSpriteNode*>(copy.Get());
    ASSERT_TRUE(animated);
    ASSERT_EQ(animated->GetKeyframes().size(), 1u);
    const Keyframe& end = *animated->GetKeyframes().front();
    EXPECT_EQ(end.GetColor(), 0x00FFFFFFu);
    EXPECT_FLOAT_EQ(end.GetScale().x, 3.0f);
    EXPECT_FLOAT_EQ(end.GetPosition().x, world.x);
    EXPECT_FLOAT_EQ(end.GetPosition().y, world.y - 70.0f);
    EXPECT_FLOAT_EQ(end.GetPosition().z, world.z - 0.001f);
    // The single keyframe ends exactly when the copy dies, so the fade finishes as it is removed.
    EXPECT_EQ(end.GetTime(), copy->GetDeathTime());
    EXPECT_EQ(caption->GetAlpha(), 255);
    EXPECT_NE(caption->GetBlendMode(), 1);

    // Ninety more frames run before the copy is expected to be gone from the scene.
    for (int i = 0; i < 90; ++i)
        Frame();
    EXPECT_FALSE(scene.Contains(*copy)) << "dead after 800 ms";
}

} // namespace
