#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/RenderList.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/engine/presentation/SceneFixture.h"
#include "tests/platform/hge/HgeTestSupport.h"

#include <gtest/gtest.h>

using testsupport::MakeNode;

namespace {

// A small node tree drawn through the graphics layer under the dummy video driver, read back pixel
// by pixel. Node (0, 0) is window point (400, 300).
class ScenePixelDummyVideo : public testsupport::SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_hge = hgetestsupport::OpenWindow();
        ASSERT_NE(m_hge, nullptr);
    }

    void TearDown() override
    {
        hgetestsupport::Close(m_hge);
        SceneFixture::TearDown();
    }

    static IntrusivePtr<Node> Quad(float x, float y, float size, uint32_t argb)
    {
        IntrusivePtr<Node> node = MakeNode(x, y, 0);
        SpriteInfo info;
        info.Set(size, size, -1, -1);
        info.SetColor(argb);
        node->ApplySpriteInfo(info);
        return node;
    }

    void Draw()
    {
        ASSERT_TRUE(m_hge->Gfx_BeginScene());
        m_hge->Gfx_Clear(0xFF000000u);
        m_scene.RenderScene();
        m_hge->Gfx_EndScene();
    }

    static uint32_t Rgb(int x, int y) { return hgetestsupport::FramePixel(x, y) & 0x00FFFFFFu; }

    HGE* m_hge = nullptr;
    RenderList m_scene;
};

TEST_F(ScenePixelDummyVideo, TreeDrawsWithInheritedTransformsLayersAndAlpha)
{
    IntrusivePtr<Node> parent = Quad(-300, -200, 20, 0xFFFF0000u);
    IntrusivePtr<Node> child = Quad(40, 0, 10, 0xFF00FF00u);
    IntrusivePtr<Node> scaled = Quad(0, 40, 10, 0xFF0000FFu);
    scaled->SetScaleUniform(2.0f);
    parent->AddChild(child);
    parent->AddChild(scaled);
    IntrusivePtr<Node> onTop = Quad(-295, -200, 10, 0xFFFFFFFFu);
    onTop->SetLayer(1, false);
    IntrusivePtr<Node> hidden = Quad(-300, -200, 40, 0xFFFFFF00u);
    hidden->SetVisible(false, false, true);
    IntrusivePtr<Node> faded = Quad(0, 0, 10, 0x80000000u);
    IntrusivePtr<Node> fadedChild = Quad(0, 40, 10, 0xFFFFFFFFu);
    faded->AddChild(fadedChild);

    for (const IntrusivePtr<Node>& root : {parent, onTop, hidden, faded})
        m_scene.AddToRenderList(root, true, true);
    Draw();

    EXPECT_EQ(Rgb(50, 50), 0x000000u);
    EXPECT_EQ(Rgb(92, 100), 0xFF0000u);   // parent, left of the white square
    EXPECT_EQ(Rgb(140, 100), 0x00FF00u);  // child, 40 to the right
    EXPECT_EQ(Rgb(132, 100), 0x000000u);  // between them
    EXPECT_EQ(Rgb(92, 132), 0x0000FFu);   // the scaled child reaches 10 left of its centre
    EXPECT_EQ(Rgb(108, 148), 0x0000FFu);
    EXPECT_EQ(Rgb(105, 100), 0xFFFFFFu);  // the higher layer is drawn over the parent
    EXPECT_EQ(Rgb(80, 80), 0x000000u);    // the hidden node is not drawn
    // Alpha 128 is inherited: the white child shows at about half brightness over black.
    const uint32_t halfWhite = Rgb(400, 340);
    EXPECT_NEAR(static_cast<int>(halfWhite & 0xFF), 128, 2);
    EXPECT_EQ(halfWhite, (halfWhite & 0xFF) * 0x010101u);
}

TEST_F(ScenePixelDummyVideo, ChangedLayerIsDrawnInItsNewPlaceInTheNextFrame)
{
    IntrusivePtr<Node> red = Quad(0, 0, 20, 0xFFFF0000u);
    IntrusivePtr<Node> green = Quad(0, 0, 20, 0xFF00FF00u);
    green->SetLayer(1, false);
    m_scene.AddToRenderList(red, true, true);
    m_scene.AddToRenderList(green, true, true);
    Draw();
    EXPECT_EQ(Rgb(400, 300), 0x00FF00u);
    red->SetLayer(2, false);
    Draw();
    EXPECT_EQ(Rgb(400, 300), 0xFF0000u);
}

TEST_F(ScenePixelDummyVideo, DeadNodesAreNotDrawn)
{
    IntrusivePtr<Node> node = Quad(0, 0, 20, 0xFFFF0000u);
    m_scene.AddToRenderList(node, true, true);
    node->KillAfter(10);
    Draw();
    EXPECT_EQ(Rgb(400, 300), 0xFF0000u);
    Advance(10);
    Draw();
    EXPECT_EQ(Rgb(400, 300), 0x000000u);
}

TEST_F(ScenePixelDummyVideo, EachFrameDrawsTheListAsItStandsAfterTheUpdate)
{
    // The drawing order is kept from frame to frame: every way a node joins or leaves the list in
    // between, and during an update, must show in the next frame.
    IntrusivePtr<Node> root = Quad(-100, 0, 20, 0xFFFF0000u);
    m_scene.AddToRenderList(root, true, true);
    m_scene.UpdateNodes();
    Draw();
    EXPECT_EQ(Rgb(300, 300), 0xFF0000u);
    EXPECT_EQ(Rgb(400, 300), 0x000000u);

    IntrusivePtr<Node> joined = Quad(100, 0, 20, 0xFF00FF00u);
    root->AddChild(joined);
    m_scene.UpdateNodes();
    Draw();
    EXPECT_EQ(Rgb(400, 300), 0x00FF00u);

    // Dies during the next update and leaves the list there.
    joined->KillAfter(10);
    Advance(10);
    m_scene.UpdateNodes();
    Draw();
    EXPECT_EQ(Rgb(400, 300), 0x000000u);
    EXPECT_EQ(Rgb(300, 300), 0xFF0000u);

    // Unchanged frames draw the same.
    m_scene.UpdateNodes();
    Draw();
    EXPECT_EQ(Rgb(300, 300), 0xFF0000u);

    // An emitter adds its copy to the list during the update; the emitter itself is never drawn.
    IntrusivePtr<Node> emitter = Quad(0, 100, 20, 0xFF0000FFu);
    IntrusivePtr<NodePrototype> rule = MakeIntrusive<NodePrototype>();
    rule->count = 1;
    rule->spawnRate = 5;
    emitter->SetEmitterRule(rule);
    m_scene.AddToRenderList(emitter, true, true);
    m_scene.UpdateNodes();
    Draw();
    EXPECT_EQ(Rgb(400, 400), 0x0000FFu);

    m_scene.KillLayerRange(0, 0);
    m_scene.UpdateNodes();
    Draw();
    EXPECT_EQ(Rgb(300, 300), 0x000000u);
}

TEST_F(ScenePixelDummyVideo, VividCornersAreRoundedDown)
{
    IntrusivePtr<Node> node = Quad(0.6f, 0.6f, 4, 0xFFFFFFFFu);
    node->SetVivid(true);
    m_scene.AddToRenderList(node, true, true);
    Draw();
    // Corners (398.6, 298.6)..(402.6, 302.6) become (398, 298)..(402, 302).
    EXPECT_EQ(Rgb(398, 298), 0xFFFFFFu);
    EXPECT_EQ(Rgb(401, 301), 0xFFFFFFu);
    EXPECT_EQ(Rgb(402, 302), 0x000000u);
}

} // namespace
