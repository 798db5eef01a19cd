/*
 * Tests GUIComponent as a tree of widgets on the fixture's shown screen: building and tree search,
 * hit tests, and the events that a screen Step produces from mouse buttons, hotkeys and time. It
 * also covers the cursor and hint on the game mouse, enabling and showing along the parent chain,
 * focus and tab order, captions, and event reactions that swap a component's scene node or play
 * sounds. Record installs handlers that write event names into m_events, so most tests compare an
 * ordered list of names. GUIReactionTest adds three written sound files as the GUI's mouse-over,
 * mouse-out and click sounds.
 */
#include "engine/presentation/gui/GUIComponent.h"

#include "engine/presentation/gui/GUIEventReaction.h"
#include "engine/presentation/gui/GUIHint.h"
#include "engine/presentation/input/KeyNames.h"
#include "engine/presentation/scene/Keyframe.h"
#include "tests/engine/presentation/GUIFixture.h"

#include <cstdlib>
#include <filesystem>
#include <tuple>

namespace {

using testsupport::GUIFixture;

class GUIComponentTest : public GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        m_screen->Show();
    }
    void TearDown() override
    {
        // The hint delay is reset to 0 so that the delay set by HintFadesInAfterItsDelay does not
        // carry over to later tests.
        m_events.clear();
        SetHintDelay(0);
        GUIFixture::TearDown();
    }

    /// A component of the given size at (x, y) below `parent` (the root by default).
    IntrusivePtr<GUIComponent> Make(float w, float h, float x = 0.0f, float y = 0.0f,
                                    EGUIComponentType type = GUIButton, IntrusivePtr<GUIComponent> parent = nullptr)
    {
        // A null parent means the fixture's root, so every component made here belongs to the
        // shown screen.
        return MakeIntrusive<GUIComponent>(parent ? parent : m_root, Box(w, h, x, y), type);
    }

    /// Records every event of the component (except mousemove) as "name" strings; the double click as "double".
    void Record(const IntrusivePtr<GUIComponent>& component, const std::string& prefix = "")
    {
        // Event 0 and mousemove are skipped, so lists are not flooded by every Step. Each handler
        // captures its name and prefix by value, so the strings outlive this loop.
        for (int event = 1; event < GUIEventCount; ++event)
        {
            if (event == GUIEventMouseMove)
                continue;
            const std::string name = event == GUIEventDoubleClick ? "double" : GetGUIEventName(event);
            component->SetHandler(static_cast<EGUIEvent>(event), [this, name, prefix](IntrusivePtr<GUIComponent>, int, int) {
                m_events.push_back(prefix + name);
            });
        }
    }

    // The game mouse owned by the screen manager. It holds the cursor and hint state that the
    // components set.
    GameMouse& Mouse() { return *ScreenManager::Instance().GetGameMouse(); }

    std::vector<std::string> m_events;
};

using Events = std::vector<std::string>;

// ---- construction and tree ----

TEST_F(GUIComponentTest, ConstructionJoinsTheParentWithACopyOfTheNodeAsItsCreateReaction)
{
    // A node of size 40 by 20 at (5, 6) that serves only as a model. The component's own scene
    // node must be a different object with the same position and size.
    IntrusivePtr<Node> model = Box(40, 20, 5, 6);
    IntrusivePtr<GUIComponent> button = MakeIntrusive<GUIComponent>(m_root, model, GUIButton);
    ASSERT_EQ(m_root->GetChildren().size(), 1u);
    EXPECT_EQ(m_root->GetChildren()[0], button);
    EXPECT_EQ(button->GetParent(), m_root.Get());
    EXPECT_EQ(button->GetScreen(), m_screen.Get());
    ASSERT_TRUE(button->GetSceneNode());
    EXPECT_NE(button->GetSceneNode(), model);
    EXPECT_EQ(button->GetSceneNode()->GetPosition(), Vector3(5, 6, 0));
    EXPECT_EQ(button->GetSceneNode()->GetLayer(), 2); // the screen's layer
    EXPECT_EQ(button->GetWidth(), 40);
    EXPECT_EQ(button->GetHeight(), 20);
    GUIEventReaction create;
    EXPECT_TRUE(button->GetEventReaction("create", create));
    EXPECT_TRUE(button->IsReactionPlaying());
    // Even an empty caption gets a caption node (a single space).
    ASSERT_TRUE(button->GetCaptionNode());
    EXPECT_EQ(ChildrenByPosition(*button->GetCaptionNode()).size(), 1u);

    // Without a screen a component stays bare.
    IntrusivePtr<GUIComponent> bare = MakeIntrusive<GUIComponent>(nullptr, model, GUIButton);
    EXPECT_FALSE(bare->GetSceneNode());
    EXPECT_FALSE(bare->GetEventReaction("create", create));
    EXPECT_EQ(bare->GetPosition(), Vector3(0, 0, 0));
    EXPECT_TRUE(Logged("GUIComponent::GetPosition: SceneNode is NULL ()"));
}

TEST_F(GUIComponentTest, FindChildSearchesDepthFirstAndRemoveChildReleasesTheSubtree)
{
    IntrusivePtr<GUIComponent> a = Make(10, 10);
    IntrusivePtr<GUIComponent> grandchild = Make(10, 10, 0, 0, GUIPanel, a);
    IntrusivePtr<GUIComponent> b = Make(10, 10);
    a->SetName("a");
    grandchild->SetName("x");
    b->SetName("x");
    // The search is depth first, so the grandchild "x" below a is found before the later sibling
    // b, also named "x".
    EXPECT_EQ(m_root->FindChild("x"), grandchild);
    EXPECT_EQ(m_root->FindChild("a"), a);
    // A component does not match its own name, only its descendants' names.
    EXPECT_FALSE(a->FindChild("a"));
    EXPECT_TRUE(m_root->RemoveChild(a));
    EXPECT_FALSE(a->GetParent());
    // A second removal fails because a already has no parent.
    EXPECT_FALSE(m_root->RemoveChild(a));
    EXPECT_EQ(m_root->FindChild("x"), b);
}

TEST_F(GUIComponentTest, HitTestIsStrictlyInsideTheRectangleAroundTheCentre)
{
    // Centre (100 + 5, 50). The width of 21 gives x hits strictly between 95 and 115, as the cases
    // below show.
    IntrusivePtr<GUIComponent> c = Make(21, 10, 100, 50);
    c->SetCenterOffset({5, 0});
    // Centre (105, 50); half sizes 10 and 5.
    const std::vector<std::tuple<int, int, bool>> cases = {
        {105, 50, true}, {96, 50, true},  {95, 50, false}, {114, 50, true}, {115, 50, false},
        {105, 46, true}, {105, 45, false}, {105, 55, false}, {105, 54, true},
    };
    for (const auto& [x, y, hit] : cases)
        EXPECT_EQ(c->HitTest(x, y), hit) << x << "," << y;
    // A zero width or height hits nothing, even at the centre.
    c->SetWidth(0);
    EXPECT_FALSE(c->HitTest(105, 50));
    c->SetWidth(20);
    c->SetHeight(0);
    EXPECT_FALSE(c->HitTest(105, 50));

    // A 4 by 4 panel inside a 50 by 50 component, both centred at the origin.
    IntrusivePtr<GUIComponent> inner = Make(4, 4, 0, 0, GUIPanel, Make(50, 50));
    // Both components contain (0, 0). The outer one comes first in the list and the inner one
    // second.
    const std::vector<IntrusivePtr<GUIComponent>> found = m_root->FindComponentsAt(0, 0);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1], inner);
}

// ---- input steps ----

TEST_F(GUIComponentTest, PressAndReleaseInsideGiveTheEventsInOrder)
{
    IntrusivePtr<GUIComponent> c = Make(20, 20);
    Record(c);
    // The first Step brings the mouse in. The create reaction has no keyframes, so it ends at once
    // and input is handled in this same step.
    m_screen->Step(0, 0);             // create reaction ends: no keyframes
    // The release is at (2, 1), a different point inside the component, and it still counts as a
    // click.
    m_screen->Step(1, 1, true);       // press
    m_screen->Step(2, 1, false);      // release
    m_screen->Step(50, 50);           // leave
    EXPECT_EQ(m_events, (Events{"mousein", "mouseleftpressed", "mouseleftreleased", "click", "mouseout"}));
    EXPECT_FALSE(c->IsMouseInside());
}

TEST_F(GUIComponentTest, ReleaseOutsideAfterPressInsideGivesNoClick)
{
    IntrusivePtr<GUIComponent> c = Make(20, 20);
    Record(c);
    // The mouse comes in and presses in the same step, so mousein and mouseleftpressed are both
    // recorded first.
    m_screen->Step(0, 0, true);
    EXPECT_TRUE(c->IsPressedInside());
    // Leaving with the button held gives mouseout. The release that follows outside gives neither
    // release nor click, and it clears the pressed-inside state.
    m_screen->Step(50, 50, true);
    m_screen->Step(50, 50, false);
    EXPECT_FALSE(c->IsPressedInside());
    m_screen->Step(0, 0, false);
    EXPECT_EQ(m_events, (Events{"mousein", "mouseleftpressed", "mouseout", "mousein"}));
}

TEST_F(GUIComponentTest, TwoClicksWithinASecondAndAPixelMakeADoubleClickButAThirdDoesNot)
{
    IntrusivePtr<GUIComponent> c = Make(20, 20);
    // The mouse moves in before Record, so mousein is not among the recorded events.
    m_screen->Step(0, 0);
    Record(c);
    const auto click = [&](int x) {
        m_screen->Step(x, 0, true);
        m_screen->Step(x, 0, false);
    };
    // Clicks at x 0 and x 1, 999 ms apart, are within a second and a pixel and make a double. The
    // next click at x 1 has no double because that pair is used up. After Advance(1000), the click
    // at x 2 is not a double, and neither is the click at x 4, two pixels from it.
    click(0);
    Advance(999);
    click(1);
    click(1);
    Advance(1000);
    click(2);
    click(4); // two pixels away
    EXPECT_EQ(m_events, (Events{"mouseleftpressed", "mouseleftreleased", "click",                   //
                                "mouseleftpressed", "mouseleftreleased", "click", "double",         //
                                "mouseleftpressed", "mouseleftreleased", "click",                   //
                                "mouseleftpressed", "mouseleftreleased", "click",                   //
                                "mouseleftpressed", "mouseleftreleased", "click"}));
}

TEST_F(GUIComponentTest, RightClickNeedsTheRightButtonDownOverItInThePreviousStep)
{
    IntrusivePtr<GUIComponent> c = Make(20, 20);
    // The mouse moves in before Record so that only the right-button events are listed.
    m_screen->Step(0, 0);
    Record(c);
    // The Step arguments here are x, y, left button, right button. Right down then up over the
    // component gives rightclick.
    m_screen->Step(0, 0, false, true);
    m_screen->Step(0, 0, false, false);
    // Right down outside (x 50) gives only mouseout. Coming back with the button up gives mousein
    // but no rightclick, because the button was not down over the component in the previous step.
    m_screen->Step(50, 0, false, true);
    m_screen->Step(0, 0, false, false);
    EXPECT_EQ(m_events, (Events{"rightclick", "mouseout", "mousein"}));
}

TEST_F(GUIComponentTest, HotkeyClicksOneStepLaterUnlessAnotherKeyOrModifierFollows)
{
    IntrusivePtr<GUIComponent> c = Make(20, 20);
    c->SetHotkey(kKeyReturn);
    // The mouse stays at (100, 100), outside the 20 by 20 component, so only the hotkey can click
    // it.
    m_screen->Step(100, 100);
    Record(c);
    // The fifth argument is a key and the sixth a modifier. The key press alone gives nothing in
    // its own step.
    m_screen->Step(100, 100, false, false, kKeyReturn);
    EXPECT_TRUE(m_events.empty());
    m_screen->Step(100, 100);
    EXPECT_EQ(m_events, (Events{"click"}));
    m_events.clear();
    // Return followed by the right shift modifier, then Return followed by another key code:
    // neither gives a click. The last empty step shows that no click is left pending.
    m_screen->Step(100, 100, false, false, kKeyReturn);
    m_screen->Step(100, 100, false, false, 0, kKeyRShift);
    m_screen->Step(100, 100, false, false, kKeyReturn);
    m_screen->Step(100, 100, false, false, 30);
    m_screen->Step(100, 100);
    EXPECT_TRUE(m_events.empty());
}

TEST_F(GUIComponentTest, ChildrenSeeTheStepBeforeTheirParents)
{
    IntrusivePtr<GUIComponent> outer = Make(50, 50);
    IntrusivePtr<GUIComponent> inner = Make(10, 10, 0, 0, GUIButton, outer);
    // The mouse starts outside both components so that the next Step produces a mousein in each.
    m_screen->Step(100, 100);
    Record(outer, "outer ");
    Record(inner, "inner ");
    m_screen->Step(0, 0);
    EXPECT_EQ(m_events, (Events{"inner mousein", "outer mousein"}));
}

TEST_F(GUIComponentTest, CreateAnimationStillPlayingIgnoresInput)
{
    IntrusivePtr<Node> model = Box(20, 20);
    // A keyframe at 500 gives the create reaction a length, and input is ignored until the
    // reaction ends.
    IntrusivePtr<Keyframe> keyframe = MakeIntrusive<Keyframe>(500);
    keyframe->SetColor(0xFF808080u);
    model->AddKeyframe(keyframe);
    IntrusivePtr<GUIComponent> c = MakeIntrusive<GUIComponent>(m_root, model, GUIButton);
    Record(c);
    m_screen->Step(0, 0, true);
    m_screen->Step(0, 0, false);
    EXPECT_TRUE(m_events.empty());
    // After 600 units of time, the scene node's Update lets the reaction finish. Only then do the
    // press and release produce events.
    Advance(600);
    c->GetSceneNode()->Update();
    m_screen->Step(0, 0, true);
    m_screen->Step(0, 0, false);
    EXPECT_EQ(m_events, (Events{"mousein", "mouseleftpressed", "mouseleftreleased", "click"}));
}

// ---- state, cursor and hints ----

TEST_F(GUIComponentTest, MouseInSetsTheCursorAndShowsTheHintWhichLeavesWithTheMouse)
{
    IntrusivePtr<GUIComponent> c = Make(20, 20);
    c->SetHint("Press me");
    m_screen->Step(0, 0);
    // Execute makes the game mouse apply the cursor that the component requested in this step.
    // Over the component the cursor is 1; away from it, 0.
    Mouse().Execute();
    EXPECT_EQ(Mouse().GetCursor(), 1);
    EXPECT_EQ(Mouse().GetHintText(), "Press me");
    ASSERT_TRUE(Mouse().GetHintNode());
    m_screen->Step(100, 100);
    Mouse().Execute();
    EXPECT_EQ(Mouse().GetCursor(), 0);
    EXPECT_EQ(Mouse().GetHintText(), "");
    EXPECT_FALSE(Mouse().GetHintNode());
}

TEST_F(GUIComponentTest, MouseOutKeepsAnotherComponentsHintAndSetHintShowsAtOnceUnderTheMouse)
{
    IntrusivePtr<GUIComponent> c = Make(20, 20);
    c->SetHint("Mine");
    m_screen->Step(0, 0);
    ASSERT_EQ(Mouse().GetHintText(), "Mine");
    // Changing the hint while the component is under the mouse shows the new text at once.
    c->SetHint("Changed");
    EXPECT_EQ(Mouse().GetHintText(), "Changed");
    // Another hint shown directly on the mouse is not cleared when this component's mouseout
    // comes.
    Mouse().ShowHint("Other");
    m_screen->Step(100, 100);
    EXPECT_EQ(Mouse().GetHintText(), "Other");
    c->SetHint("Away"); // not under the mouse: nothing shown
    EXPECT_EQ(Mouse().GetHintText(), "Other");
}

TEST_F(GUIComponentTest, SetParentNodeMovesTheSceneNodeAndNullBringsItBack)
{
    IntrusivePtr<GUIComponent> parent = Make(50, 50);
    IntrusivePtr<GUIComponent> child = Make(10, 10, 0, 0, GUIPanel, parent);
    ASSERT_EQ(child->GetSceneNode()->GetParent(), parent->GetSceneNode().Get());
    IntrusivePtr<Node> holder = Box(1, 1, 200, 100);
    child->SetParentNode(holder);
    EXPECT_EQ(child->GetSceneNode()->GetParent(), holder.Get());
    // The child sits at (0, 0) under the holder, so its world position is the holder's (200, 100).
    EXPECT_EQ(child->GetWorldPosition(), Vector3(200, 100, 0));
    EXPECT_EQ(ChildrenByPosition(*parent->GetSceneNode()).size(), 1u); // only the caption is left
    // A null node puts the scene node back under the parent component's node and leaves the holder
    // childless.
    child->SetParentNode(nullptr);
    EXPECT_EQ(child->GetSceneNode()->GetParent(), parent->GetSceneNode().Get());
    EXPECT_FALSE(holder->GetChildren() && holder->GetChildren()->size() > 0);
}

TEST_F(GUIComponentTest, DisabledComponentShowsItsHintOnlyWithForceHint)
{
    for (const bool force : {false, true})
    {
        // The components of both iterations stay in the root. The second one is placed at x 200 so
        // that the first does not take the mouse.
        IntrusivePtr<GUIComponent> c = Make(20, 20, force ? 200.0f : 0.0f);
        c->SetHint("Locked");
        c->SetForceHint(force);
        c->SetEnabled(false);
        m_screen->Step(force ? 200 : 0, 0);
        EXPECT_EQ(Mouse().GetHintText(), force ? "Locked" : "") << force;
        // Moving away clears the hint before the next iteration.
        m_screen->Step(100, 100);
    }
}

TEST_F(GUIComponentTest, DisablingOrHidingTheComponentUnderTheMouseResetsCursorAndHint)
{
    for (const bool hide : {false, true})
    {
        IntrusivePtr<GUIComponent> c = Make(20, 20);
        c->SetHint("Go");
        m_screen->Step(0, 0);
        m_screen->Step(0, 0); // a step in which no component sets the cursor
        Mouse().Execute();
        ASSERT_EQ(Mouse().GetCursor(), 1);
        ASSERT_EQ(Mouse().GetHintText(), "Go");
        // Hiding or disabling the component under the mouse clears the cursor and hint on the next
        // Execute, and clears its mouse-inside state without any further Step.
        if (hide)
            c->SetVisible(false);
        else
            c->SetEnabled(false);
        Mouse().Execute();
        EXPECT_EQ(Mouse().GetCursor(), 0) << hide;
        EXPECT_EQ(Mouse().GetHintText(), "") << hide;
        EXPECT_FALSE(c->IsMouseInside());
        EXPECT_TRUE(m_root->RemoveChild(c));
        m_screen->Step(100, 100);
    }
}

TEST_F(GUIComponentTest, EnabledAndVisibleFollowTheParentChainAndFireOnlyOnChange)
{
    IntrusivePtr<GUIComponent> parent = Make(50, 50, 300, 300);
    IntrusivePtr<GUIComponent> child = Make(10, 10, 0, 0, GUIPanel, parent);
    Record(parent);
    // Enabling an already enabled component fires nothing.
    parent->SetEnabled(true);
    // The child reports disabled through its parent, while its own flag stays true.
    parent->SetEnabled(false);
    EXPECT_FALSE(child->IsEnabled());
    EXPECT_TRUE(child->GetEnabledFlag());
    parent->SetEnabled(true);
    // Hiding the parent hides the child's scene node too, and showing the parent brings it back.
    parent->SetVisible(false);
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(child->GetSceneNode()->IsVisible());
    parent->SetVisible(true);
    EXPECT_TRUE(child->GetSceneNode()->IsVisible());
    // Handlers run only while the component is enabled and visible.
    EXPECT_EQ(m_events, (Events{"onenable", "onshow"}));
}

TEST_F(GUIComponentTest, DestroyDisablesTheTreeSoNoHandlerRunsAfterwards)
{
    IntrusivePtr<GUIComponent> child = Make(10, 10);
    IntrusivePtr<GUIComponent> grandchild = Make(10, 10, 0, 0, GUIButton, child);
    m_screen->Step(100, 100);
    Record(grandchild);
    // A destroy event fired on the root clears the enabled flag of each component below it, so
    // even a direct Click runs no handler.
    m_root->FireEvent(GUIEventDestroy, kNoMousePosition, kNoMousePosition);
    EXPECT_FALSE(child->GetEnabledFlag());
    EXPECT_FALSE(grandchild->GetEnabledFlag());
    grandchild->Click(true);
    EXPECT_TRUE(m_events.empty());
}

// ---- focus and tab order ----

TEST_F(GUIComponentTest, TabOrderNumbersDepthFirstAndSkipsDisabledAndHiddenEditBoxes)
{
    IntrusivePtr<GUIComponent> panel = Make(10, 10, 0, 0, GUIPanel);                   // 2
    IntrusivePtr<GUIComponent> first = Make(10, 10, 0, 0, GUIEditBox, panel);          // 3
    IntrusivePtr<GUIComponent> disabled = Make(10, 10, 0, 0, GUIEditBox);              // 4
    IntrusivePtr<GUIComponent> hidden = Make(10, 10, 0, 0, GUIEditBox);                // 5
    IntrusivePtr<GUIComponent> last = Make(10, 10, 0, 0, GUIEditBox);                  // 6
    disabled->SetEnabled(false);
    hidden->SetVisible(false);

    // The walk counts components into counter and writes the found tab index into out. Counter is
    // set back to 0 before each walk.
    int counter = 0;
    int out = -1;
    // Index 4 is disabled and index 5 is hidden, so the next edit box after 3 is 6.
    ASSERT_TRUE(m_root->FocusNext(3, counter, out));
    EXPECT_EQ(out, 6);
    EXPECT_TRUE(last->HasFocus());
    counter = 0;
    // Nothing follows 6, and the walk does not wrap on its own.
    EXPECT_FALSE(m_root->FocusNext(6, counter, out));
    counter = 0;
    ASSERT_TRUE(m_root->FocusNext(0, counter, out)); // wrapping starts again from 0
    EXPECT_EQ(out, 3);
    EXPECT_TRUE(first->HasFocus());
    EXPECT_FALSE(last->HasFocus()); // focusing takes the focus from every other component

    m_root->Unfocus();
    m_screen->Step(100, 100);
    // Click(true) on an edit box focuses it and stores its tab index, 6, in the screen.
    last->Click(true); // a click focuses an edit box and tells the screen
    EXPECT_TRUE(last->HasFocus());
    EXPECT_FALSE(first->HasFocus());
    EXPECT_EQ(m_screen->GetFocusIndex(), 6);
    counter = 0;
    // GetTabIndex gives the component's number in the same depth-first order used by FocusNext.
    EXPECT_TRUE(m_root->GetTabIndex(first.Get(), counter, out));
    EXPECT_EQ(out, 3);
    // Focus has no effect on a panel, because only edit boxes take the focus.
    panel->Focus(); // not an edit box
    EXPECT_FALSE(panel->HasFocus());
}

// ---- captions ----

TEST_F(GUIComponentTest, CaptionIsAlignedOnTheSceneNodeAndAFontWithoutFileFallsBackToFontZero)
{
    IntrusivePtr<GUIComponent> c = Make(100, 20);
    Record(c);
    // The test expects that font 7 has no file, so the caption is drawn with font 0.
    c->SetFont(7);
    c->SetHorizontalAlign(AlignLeft);
    c->SetCaption("AB");
    EXPECT_EQ(c->GetCaption(), "AB");
    // Setting the caption fires change.
    EXPECT_EQ(m_events, (Events{"change"}));
    const IntrusivePtr<Node>& caption = c->GetCaptionNode();
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->GetParent(), c->GetSceneNode().Get());
    // Left-aligned at the origin, centred vertically (the block is 12 x 10).
    EXPECT_EQ(caption->GetPosition(), Vector3(0.0f, -5.0f, -0.1f));
    // The caption node holds one node per line, and each line holds one node per glyph, here "A"
    // and "B".
    const std::vector<IntrusivePtr<Node>> lines = ChildrenByPosition(*caption);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(ChildrenByPosition(*lines[0]).size(), 2u);

    // The caption colour goes on each glyph node. The colours set for corner 0 go on a child node
    // of each glyph.
    c->SetCaptionColor(0xFF00FF00u, true);
    c->SetCaptionColors(0, 0xFF0000FFu, true);
    const std::vector<IntrusivePtr<Node>> glyphs = ChildrenByPosition(*ChildrenByPosition(*c->GetCaptionNode())[0]);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0]->GetSpriteInfo().colors[0], 0xFF00FF00u);
    ASSERT_EQ(ChildrenByPosition(*glyphs[0]).size(), 1u);
    EXPECT_EQ(ChildrenByPosition(*glyphs[0])[0]->GetSpriteInfo().colors[0], 0xFF0000FFu);

    // The corner colour is stored on the component and is applied again when the caption changes.
    c->SetCaptionCornerColor(0, 0xFF111111u);
    c->SetCaption("A");
    const IntrusivePtr<Node> glyph = ChildrenByPosition(*ChildrenByPosition(*c->GetCaptionNode())[0])[0];
    EXPECT_EQ(glyph->GetSpriteInfo().colors[0], 0xFF111111u);
    // None of these colour calls changes the shared font's own colours, which stay all zero.
    EXPECT_EQ(LanguageManager::Instance().GetFont(0)->GetColors(), (std::array<uint32_t, 4>{}));
}

// ---- reactions and sounds ----

class GUIReactionTest : public GUIComponentTest
{
protected:
    void SetUp() override
    {
        GUIComponentTest::SetUp();
        // WriteSound comes from the fixture. The three written paths become the GUI-wide sounds,
        // so the tests can check which one is playing.
        m_over = WriteSound("over.wav");
        m_out = WriteSound("out.wav");
        m_click = WriteSound("click.wav");
        GUIComponent::SetMouseOverSound(m_over);
        GUIComponent::SetMouseOutSound(m_out);
        GUIComponent::SetClickSound(m_click);
    }

    std::string m_over;
    std::string m_out;
    std::string m_click;
};

// The buttons' own sounds are part of the data set that the data generator makes: played from the
// build's data folder, none is missing.
TEST_F(GUIComponentTest, TheDefaultGuiSoundsAreInTheDataSet)
{
    // The default sound names are looked up relative to the program's folder, so that folder must
    // be the current one before Play.
    ASSERT_TRUE(testsupport::EnterProgramFolder());
    for (const std::string& name :
         {GUIComponent::GetMouseOverSound(), GUIComponent::GetMouseOutSound(), GUIComponent::GetClickSound()})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SoundManager::Instance().Play(name));
        EXPECT_TRUE(SoundManager::Instance().LoadSound(name)->IsPlaying());
    }
    // This log message would appear if any of the sounds failed to load.
    EXPECT_FALSE(Logged("Failed to create Audiere sound object"));
}

TEST_F(GUIReactionTest, ButtonWithoutReactionsPlaysTheGuiSounds)
{
    IntrusivePtr<GUIComponent> c = Make(20, 20);
    // Moving in plays the mouse-over sound.
    m_screen->Step(0, 0);
    EXPECT_TRUE(IsPlaying(m_over));
    // Press, then release at the same point on the next Step, plays the click sound. The mouse-out
    // sound has not played yet.
    m_screen->Step(0, 0, true);
    m_screen->Step(0, 0);
    EXPECT_TRUE(IsPlaying(m_click));
    EXPECT_FALSE(IsPlaying(m_out));
    m_screen->Step(100, 100);
    EXPECT_TRUE(IsPlaying(m_out));
}

TEST_F(GUIReactionTest, EmptyMouseOutNameAndPanelsPlayNothing)
{
    // An empty mouse-out name plays nothing. The panel plays no sound on mouse-out either.
    GUIComponent::SetMouseOutSound("");
    IntrusivePtr<GUIComponent> c = Make(20, 20);
    IntrusivePtr<GUIComponent> panel = Make(20, 20, 200, 0, GUIPanel);
    m_screen->Step(0, 0);
    m_screen->Step(100, 100);
    EXPECT_FALSE(IsPlaying(m_out));
    m_screen->Step(200, 0);
    m_screen->Step(100, 100);
    EXPECT_FALSE(IsPlaying(m_out));
}

TEST_F(GUIReactionTest, DisabledButtonUnderTheMousePlaysNothingAndSwapsOnlyItsDisableLook)
{
    IntrusivePtr<GUIComponent> c = Make(20, 20);
    // The mouse-in reaction is red and the disable reaction is grey.
    c->SetEventReaction(GUIEventMouseIn, MakeIntrusive<GUIEventReaction>(nullptr, nullptr, Box(20, 20, 0, 0, 0xFFFF0000u)));
    c->SetEventReaction(GUIEventOnDisable,
                        MakeIntrusive<GUIEventReaction>(nullptr, nullptr, Box(20, 20, 0, 0, 0xFF808080u)));
    // Disabling applies the grey disable reaction at once.
    c->SetEnabled(false);
    EXPECT_EQ(c->GetSceneNode()->GetSpriteInfo().colors[0], 0xFF808080u);
    m_screen->Step(0, 0);
    m_screen->Step(0, 0, true);
    m_screen->Step(0, 0);
    m_screen->Step(100, 100);
    // Hover, press, release and leave keep the grey look and play none of the GUI sounds.
    EXPECT_EQ(c->GetSceneNode()->GetSpriteInfo().colors[0], 0xFF808080u);
    EXPECT_FALSE(IsPlaying(m_over));
    EXPECT_FALSE(IsPlaying(m_click));
    EXPECT_FALSE(IsPlaying(m_out));
}

// A reaction that swaps the node of a component on a hidden page (here a button inside a panel of
// the page) leaves it hidden: enabling or disabling it while another page is current draws
// nothing of it; shown with its page, it shows the look the reaction gave it.
TEST_F(GUIReactionTest, AReactionOfAComponentBelowAHiddenAncestorKeepsItHidden)
{
    for (const EGUIEvent event : {GUIEventOnDisable, GUIEventOnEnable})
    {
        SCOPED_TRACE(GetGUIEventName(event));
        IntrusivePtr<GUIComponent> page = Make(100, 100, 0, 0, GUIPanel);
        IntrusivePtr<GUIComponent> group = Make(50, 50, 0, 0, GUIPanel, page);
        IntrusivePtr<GUIComponent> button = Make(20, 20, 0, 0, GUIButton, group);
        button->SetCaption("AB");
        button->SetEventReaction(event, MakeIntrusive<GUIEventReaction>(nullptr, nullptr, Box(20, 20, 0, 0, 0xFF808080u)));
        // For onenable, the button is disabled before the page is hidden, so the SetEnabled(true)
        // below is a real change that fires onenable.
        if (event == GUIEventOnEnable)
            button->SetEnabled(false);
        page->SetVisible(false);
        ASSERT_FALSE(button->GetSceneNode()->IsVisible());

        // This is false for ondisable and true for onenable, so each pass fires the event under
        // test while the page is hidden.
        button->SetEnabled(event == GUIEventOnEnable);
        ASSERT_EQ(button->GetSceneNode()->GetSpriteInfo().colors[0], 0xFF808080u) << "the reaction's look";
        EXPECT_FALSE(button->GetSceneNode()->IsVisible());
        ASSERT_TRUE(button->GetCaptionNode());
        EXPECT_FALSE(button->GetCaptionNode()->IsVisible());

        // Showing the page shows the swapped node and caption with the reaction's grey look.
        page->SetVisible(true);
        EXPECT_TRUE(button->GetSceneNode()->IsVisible());
        EXPECT_EQ(button->GetSceneNode()->GetSpriteInfo().colors[0], 0xFF808080u);
        EXPECT_TRUE(button->GetCaptionNode()->IsVisible());
        ASSERT_TRUE(m_root->RemoveChild(page));
    }
}

TEST_F(GUIReactionTest, MouseInReactionSwapsTheNodeAndStaysWithoutAMouseOutReaction)
{
    IntrusivePtr<GUIComponent> c = Make(20, 20, 30, 40);
    c->SetCaption("AB");
    // The highlight gives a colour and a texture. The position of the swapped node comes from the
    // old node.
    IntrusivePtr<Node> highlight = Box(20, 20, 0, 0, 0xFFFF0000u);
    highlight->SetTexture("/gui/lit.png");
    c->SetEventReaction(GUIEventMouseIn, MakeIntrusive<GUIEventReaction>(nullptr, nullptr, highlight));
    IntrusivePtr<GUIComponent> child = Make(4, 4, 1, 1, GUIPanel, c);
    const IntrusivePtr<Node> before = c->GetSceneNode();
    // The mouse is at (30, 40), the component's centre.
    m_screen->Step(30, 40);
    const IntrusivePtr<Node> after = c->GetSceneNode();
    ASSERT_NE(after, before);
    EXPECT_EQ(after->GetSpriteInfo().colors[0], 0xFFFF0000u);
    EXPECT_EQ(after->GetPosition(), Vector3(30, 40, 0)); // taken from the old node
    EXPECT_EQ(after->GetTextureName(), "/gui/lit.png");
    // Swapping moves the child component's node and the caption node to the new node and leaves
    // the old node childless.
    EXPECT_FALSE(before->GetChildren() && before->GetChildren()->size() > 0);
    EXPECT_EQ(child->GetSceneNode()->GetParent(), after.Get());
    ASSERT_TRUE(c->GetCaptionNode());
    EXPECT_EQ(c->GetCaptionNode()->GetParent(), after.Get());
    // A mouse-in reaction takes the place of the GUI mouse-over sound.
    EXPECT_FALSE(IsPlaying(m_over)); // the reaction replaces the GUI sound

    // With no mouseout reaction, the swapped node stays. The GUI mouse-out sound still plays.
    m_screen->Step(100, 100);
    EXPECT_EQ(c->GetSceneNode(), after); // no mouseout reaction: the highlight stays
    EXPECT_TRUE(IsPlaying(m_out));
}

TEST_F(GUIReactionTest, ReactionNodeWithoutTextureOrSizeTakesTheOldOnes)
{
    IntrusivePtr<Node> model = Box(20, 20);
    model->SetTexture("/gui/button.png");
    IntrusivePtr<GUIComponent> c = MakeIntrusive<GUIComponent>(m_root, model, GUIButton);
    IntrusivePtr<Sound> sound = SoundManager::Instance().LoadSound(WriteSound("react.wav"));
    // The reaction's node is an empty Node with no texture or size, and the reaction carries its
    // own sound.
    c->SetEventReaction(GUIEventClick, MakeIntrusive<GUIEventReaction>(sound, nullptr, MakeIntrusive<Node>()));
    c->Click(true);
    // The swapped node keeps the old texture and the width of 20.
    EXPECT_EQ(c->GetSceneNode()->GetTextureName(), "/gui/button.png");
    EXPECT_FLOAT_EQ(c->GetSceneNode()->GetSpriteInfo().width, 20.0f);
    // The reaction's sound plays instead of the GUI click sound.
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FALSE(IsPlaying(m_click));
    // Only events with a stored reaction can be applied by name: click has one, mouseout has none.
    EXPECT_TRUE(c->ApplyEventReactionByName("click"));
    EXPECT_FALSE(c->ApplyEventReactionByName("mouseout"));
}

// ---- the game mouse's hint ----

TEST_F(GUIComponentTest, HintFadesInAfterItsDelay)
{
    // A delay of 50 means the fade starts 50 after now and reaches full alpha 100 later, at now +
    // 150. The hint starts fully transparent.
    SetHintDelay(50);
    Mouse().ShowHint("Hi");
    const IntrusivePtr<Node> hint = Mouse().GetHintNode();
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->GetLayer(), 101);
    EXPECT_EQ(hint->GetAlpha(), 0);
    const auto& keyframes = hint->GetKeyframes();
    ASSERT_EQ(keyframes.size(), 2u);
    const int64_t now = hint->GetTimerTime();
    EXPECT_EQ(keyframes[0]->GetTime(), now + 50);
    EXPECT_EQ(keyframes[0]->GetColor(), 0x00FFFFFFu);
    EXPECT_EQ(keyframes[1]->GetTime(), now + 150);
    EXPECT_EQ(keyframes[1]->GetColor(), 0xFFFFFFFFu);
    // After 150, the node's Update reaches the last keyframe's opaque white.
    Advance(150);
    hint->Update();
    EXPECT_EQ(hint->GetAlpha(), 255);
}

TEST_F(GUIComponentTest, ShowingTheSameHintAgainOrAnEmptyOneHidesIt)
{
    Mouse().ShowHint("Hi");
    ASSERT_TRUE(Mouse().GetHintNode());
    // A box 5 units beyond the text (12 x 10) on each side, behind it.
    const std::vector<IntrusivePtr<Node>> parts = ChildrenByPosition(*Mouse().GetHintNode());
    // The box behind the text is the part at z 0.01. Its size is 12 + 2 × 5 by 10 + 2 × 5, which
    // is 22 by 20.
    const auto box = std::find_if(parts.begin(), parts.end(),
                                  [](const IntrusivePtr<Node>& n) { return n->GetPosition().z == 0.01f; });
    ASSERT_NE(box, parts.end());
    EXPECT_FLOAT_EQ((*box)->GetSpriteInfo().width, 22.0f);
    EXPECT_FLOAT_EQ((*box)->GetSpriteInfo().height, 20.0f);
    EXPECT_EQ((*box)->GetSpriteInfo().colors[0], 0xAA000000u);
    // Showing the hint text that is already shown hides the hint. The text stays stored, so the
    // same text again keeps it hidden, while a different text shows it.
    Mouse().ShowHint("Hi");
    EXPECT_FALSE(Mouse().GetHintNode());
    EXPECT_EQ(Mouse().GetHintText(), "Hi"); // the text stays stored, so the same text keeps it hidden
    Mouse().ShowHint("Hi");
    EXPECT_FALSE(Mouse().GetHintNode());
    Mouse().ShowHint("Ho");
    EXPECT_TRUE(Mouse().GetHintNode());
    // An empty text hides the hint and clears the stored text, so "Hi" shows again afterwards.
    Mouse().ShowHint("");
    EXPECT_FALSE(Mouse().GetHintNode());
    EXPECT_EQ(Mouse().GetHintText(), "");
    Mouse().ShowHint("Hi");
    EXPECT_TRUE(Mouse().GetHintNode());
}

TEST_F(GUIComponentTest, HintIsKeptInsideTheScreen)
{
    // Cursor at (c, 0); hint text 12 x 10 gives a box of w 22, h 40; base offset (6, 16).
    // Placed at candidate - cursor + offset, candidate clamped to [-400, 400 - w] x [-300, 300 - h].
    const std::vector<std::tuple<Vector3, Vector3>> cases = {
        {{0, 0, 0}, {12, 32, 0}},
        {{390, 295, 0}, {378 - 390 + 6, 260 - 295 + 16, 0}},
        {{-420, -330, 0}, {-400 + 420 + 6, -300 + 330 + 16, 0}},
    };
    for (const auto& [cursor, expected] : cases)
    {
        // The cursor node is moved directly, and the last argument of SetPosition is passed as
        // true.
        Mouse().GetCursorNode()->SetPosition(cursor, true);
        // The empty hint first clears the stored text. Otherwise, showing "Hi" again would hide
        // the hint instead of placing it.
        Mouse().ShowHint("");
        Mouse().ShowHint("Hi");
        ASSERT_TRUE(Mouse().GetHintNode());
        EXPECT_EQ(Mouse().GetHintNode()->GetPosition(), expected) << cursor.x;
    }
}

} // namespace
