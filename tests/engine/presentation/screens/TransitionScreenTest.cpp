#include "engine/presentation/screens/TransitionScreen.h"

#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "tests/engine/presentation/ScreenFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ScreenFixture;
using testsupport::TestScreen;

/// Runs a function at the switch.
class CallAction : public TransitionAction
{
public:
    explicit CallAction(std::function<void()> call) : m_call(std::move(call)) {}
    void Execute() override { m_call(); }

private:
    std::function<void()> m_call;
};

class TransitionScreenDummyVideo : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        ASSERT_TRUE(testsupport::EnterProgramFolder());
    }

    static uint64_t SystemTime() { return Core::Instance().GetSystemTimer()->GetTime(); }
};

// The old screen stays below the transition (without input) for the first half; at 500 ms it is
// replaced by the action's screen with the transition still on top; at 1000 ms the transition is gone.
TEST_F(TransitionScreenDummyVideo, TheActionRunsAtHalfTimeAndTheTransitionEndsAtOneSecond)
{
    ScreenManager& manager = ScreenManager::Instance();
    const IntrusivePtr<TestScreen> oldScreen = Load("mainscreen.xml");
    ASSERT_TRUE(oldScreen);
    manager.AddScreen(oldScreen, 0);
    Frame();
    Frame();
    ASSERT_GT(oldScreen->m_inputSteps, 0);

    IntrusivePtr<TransitionScreen> transition = MakeIntrusive<TransitionScreen>();
    EXPECT_EQ(transition->GetName(), "*TransitionScreen");
    const uint64_t start = transition->GetStartTime();
    EXPECT_EQ(start, SystemTime());
    IntrusivePtr<TestScreen> newScreen;
    uint64_t actionTime = 0;
    int actions = 0;
    transition->SetCallback(std::make_unique<CallAction>([&] {
        ++actions;
        actionTime = SystemTime();
        // The transition and the old screen are out of the list while the action runs.
        EXPECT_EQ(manager.GetScreenCount(), 0);
        newScreen = Load("loginscreen.xml");
        ASSERT_TRUE(newScreen);
        manager.AddScreen(newScreen, 0);
    }));
    manager.AddScreen(transition, 0);
    const int oldSteps = oldScreen->m_inputSteps;

    while (SystemTime() < start + 1200 && actions == 0) {
        Frame();
        if (actions == 0) {
            EXPECT_LT(SystemTime(), start + 500);
            EXPECT_EQ(manager.GetTopScreen().Get(), transition.Get());
            EXPECT_EQ(manager.GetScreenCount(), 2);
        }
    }
    ASSERT_EQ(actions, 1);
    EXPECT_GE(actionTime, start + 500);
    EXPECT_LT(actionTime, start + 510);
    EXPECT_TRUE(transition->IsSwitched());
    // The old screen read no input behind the transition, and is gone now.
    EXPECT_EQ(oldScreen->m_inputSteps, oldSteps);
    EXPECT_EQ(manager.GetScreenCount(), 2);
    EXPECT_EQ(manager.GetTopScreen().Get(), transition.Get());
    EXPECT_EQ(manager.FindScreen(newScreen->GetName()).Get(), newScreen.Get());

    while (SystemTime() < start + 990) {
        Frame();
        EXPECT_EQ(manager.GetTopScreen().Get(), transition.Get());
    }
    // Nobody but the test holds the old screen any more.
    EXPECT_EQ(oldScreen->GetRefCount(), 1);
    while (SystemTime() < start + 1010)
        Frame();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(manager.GetScreenCount(), 1);
    EXPECT_EQ(manager.GetTopScreen().Get(), newScreen.Get());
    EXPECT_FALSE(manager.FindScreen("*TransitionScreen"));
    const int newSteps = newScreen->m_inputSteps;
    Frame();
    Frame();
    EXPECT_GT(newScreen->m_inputSteps, newSteps);

    // Releasing the transition kills its fade.
    const IntrusivePtr<Node> fade = transition->GetFadeNode();
    ASSERT_TRUE(fade);
    EXPECT_TRUE(fade->IsAlive());
    Frame();
    transition = nullptr;
    EXPECT_FALSE(fade->IsAlive());
    EXPECT_FALSE(Logged("Error:"));
}

// The transition is no screen of its own: the game mouse keeps its hint offset and cursor choice,
// which the screens built by its action set when they come.
TEST_F(TransitionScreenDummyVideo, ATransitionLeavesTheGameMouseAsItWas)
{
    Mouse().SetHintOffset(Vector3(12.0f, -7.0f, 0.0f));
    Mouse().SetCustomCursor(false);
    const IntrusivePtr<TransitionScreen> transition = MakeIntrusive<TransitionScreen>();
    EXPECT_FLOAT_EQ(Mouse().GetHintOffset().x, 12.0f);
    EXPECT_FLOAT_EQ(Mouse().GetHintOffset().y, -7.0f);
    EXPECT_FALSE(Mouse().IsCustomCursorOn());
}

// One texel of black stretched over the 800 x 600 design on layer 99, fading in over the first half
// and out over the second on the system timer.
TEST_F(TransitionScreenDummyVideo, TheFadeIsTheBlackTextureOverTheWholeDesign)
{
    const IntrusivePtr<TransitionScreen> transition = MakeIntrusive<TransitionScreen>();
    const IntrusivePtr<Node> fade = transition->GetFadeNode();
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->GetTextureName(), "/texture/effect/black.png");
    const SpriteInfo& info = fade->GetSpriteInfo();
    EXPECT_FLOAT_EQ(info.width, 1.0f);
    EXPECT_FLOAT_EQ(info.height, 1.0f);
    EXPECT_FLOAT_EQ(info.boundWidth, 800.0f);
    EXPECT_FLOAT_EQ(info.boundHeight, 600.0f);
    EXPECT_FLOAT_EQ(fade->GetSizeScale().x, 800.0f);
    EXPECT_FLOAT_EQ(fade->GetSizeScale().y, 600.0f);
    EXPECT_EQ(fade->GetLayer(), 99);
    EXPECT_EQ(fade->GetTimer().Get(), Core::Instance().GetSystemTimer().Get());
    EXPECT_TRUE(Application::Instance().GetRenderList().Contains(*fade));

    // Keyframes: alpha 0 at the start, 255 at 500 ms, 0 at 1000 ms (the later fade's keyframe takes
    // the 1000 ms slot); channels in integers, the step truncated: 255 * 250 / 500 = 127 and
    // 255 - 255 * 250 / 500 = 128. The colour is white over the black texture.
    struct Moment
    {
        int64_t after;
        uint32_t color;
    };
    const std::vector<Moment> moments = {
        {0, 0x00FFFFFFu}, {250, 0x7FFFFFFFu}, {500, 0xFFFFFFFFu}, {750, 0x80FFFFFFu}, {1000, 0x00FFFFFFu},
    };
    const uint64_t start = transition->GetStartTime();
    for (const Moment& moment : moments)
    {
        SCOPED_TRACE(moment.after);
        Advance(static_cast<int64_t>(start + moment.after - SystemTime()));
        ASSERT_EQ(SystemTime(), start + moment.after);
        fade->Update();
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(fade->GetSpriteInfo().colors[corner], moment.color) << corner;
    }
}

// A transition started over an open message box removes the box (the top screen), not the screen
// below it; its fade runs on the system timer although the box has paused game time.
TEST_F(TransitionScreenDummyVideo, OverAMessageBoxTheBoxIsWhatGoes)
{
    ScreenManager& manager = ScreenManager::Instance();
    const IntrusivePtr<TestScreen> below = Load("mainscreen.xml");
    ASSERT_TRUE(below);
    manager.AddScreen(below, 0);
    IntrusivePtr<MessageBoxScreen> box = MakeIntrusive<MessageBoxScreen>(MessageBoxScreen::KindInfo, "Note");
    ASSERT_TRUE(box->IsReady());
    manager.AddScreen(box, 0);
    Frame();
    EXPECT_FALSE(Core::Instance().GetGameTimer()->IsRunning());

    int actions = 0;
    const IntrusivePtr<TransitionScreen> transition = MakeIntrusive<TransitionScreen>();
    transition->SetCallback(std::make_unique<CallAction>([&] { ++actions; }));
    manager.AddScreen(transition, 0);
    box = nullptr;
    for (int frame = 0; frame < 110; ++frame)
        Frame();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(manager.GetScreenCount(), 1);
    EXPECT_EQ(manager.GetTopScreen().Get(), below.Get());
    // The box was destroyed with its removal and let game time run again.
    EXPECT_TRUE(Core::Instance().GetGameTimer()->IsRunning());
}

} // namespace
