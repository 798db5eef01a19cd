/*
 * Tests the input manager singleton: the keyboard and mouse devices it creates, the task it
 * registers with the core, and the states those devices report. Key, text and mouse events are
 * injected through the HGE test driver as SDL events, and each Step runs one frame so that queued
 * events are applied. A fake clock is installed before the window opens. Teardown destroys the
 * input manager before the core, closes the window and removes the clock.
 */
#include "engine/presentation/input/InputManager.h"

#include "engine/core/Core.h"
#include "engine/core/TaskManager.h"
#include "engine/presentation/input/KeyNames.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/platform/hge/HgeTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The code GetPressedKey is expected to report for the application key.
constexpr int kKeyApps = 133;

// Frame callback that does nothing; returning false keeps the frame loop going, which Step
// asserts.
bool NoFrameWork()
{
    return false;
}

// Input arrives as window events under SDL's dummy video driver, one frame at a time.
class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_clock.Install();
        m_hge = hgetestsupport::OpenWindow();
        ASSERT_NE(m_hge, nullptr);
        m_hge->System_SetState(HGE_FRAMEFUNC, NoFrameWork);
    }

    void TearDown() override
    {
        // The input manager goes first because its task is registered with the core's task
        // manager.
        InputManager::DestroyInstance();
        Core::DestroyInstance();
        hgetestsupport::Close(m_hge);
        hgetest::SetClock(nullptr, nullptr);
    }

    static void Key(SDL_Scancode scancode, SDL_Keycode keycode, bool down)
    {
        hgetest::InjectKey(scancode, keycode, down);
    }

    // The assertion only ends this helper, not the calling test.
    static void Step() { ASSERT_FALSE(hgetest::StepFrame()); }

    KeyboardState& Keyboard() { return *InputManager::Instance().GetKeyboard(); }
    MouseState& Mouse() { return *InputManager::Instance().GetMouse(); }

    hgetestsupport::FakeClock m_clock;
    HGE* m_hge = nullptr;
};

TEST_F(InputManagerTest, CreatesBothDevicesAndItsTask)
{
    // The count is taken before the first Instance call, which creates the manager and adds its
    // one task.
    const size_t before = Core::Instance().GetTaskManager()->GetTaskCount();
    InputManager& input = InputManager::Instance();
    ASSERT_TRUE(input.GetKeyboard());
    ASSERT_TRUE(input.GetMouse());
    EXPECT_EQ(input.GetKeyboard()->GetKind(), InputDevice::Keyboard);
    EXPECT_EQ(input.GetMouse()->GetKind(), InputDevice::Mouse);
    EXPECT_FALSE(input.GetMouse()->AreButtonsSwapped()); // Linux leaves button swapping to the input stack
    EXPECT_EQ(Core::Instance().GetTaskManager()->GetTaskCount(), before + 1);
}

TEST_F(InputManagerTest, KeyStatesFollowPressAndRelease)
{
    Key(SDL_SCANCODE_A, SDLK_a, true);
    Step();
    const int keyA = KeyboardState::GetKeyCode("KEY_A");
    EXPECT_TRUE(Keyboard().IsKeyDown(keyA));
    EXPECT_FALSE(Keyboard().IsKeyUp(keyA));
    // GetKey reports the key held in the current frame.
    EXPECT_EQ(Keyboard().GetKey(), keyA);

    Key(SDL_SCANCODE_A, SDLK_a, false);
    Step();
    EXPECT_FALSE(Keyboard().IsKeyDown(keyA));
    EXPECT_TRUE(Keyboard().IsKeyUp(keyA));
    EXPECT_EQ(Keyboard().GetKey(), 0);
    // A key without virtual key is never down, even while something is held.
    Key(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, true);
    Step();
    EXPECT_FALSE(Keyboard().IsKeyDown(KeyboardState::GetKeyCode("KEY_PRIOR")));
}

TEST_F(InputManagerTest, RightControlIsReportedAsTheLeftHandKey)
{
    Key(SDL_SCANCODE_RCTRL, SDLK_RCTRL, true);
    Step();
    // GetKey folds right control into kKeyLControl while GetModifier still names the right-hand
    // key.
    EXPECT_EQ(Keyboard().GetKey(), kKeyLControl);
    EXPECT_EQ(Keyboard().GetModifier(), kKeyRControl);
}

TEST_F(InputManagerTest, ModifierPriority)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<SDL_Scancode, SDL_Keycode>> held;
        int modifier;
        int pressed = 0; ///< what hotkey capture reports besides the modifier
    };
    // The application key shares its virtual key with both menu keys: a modifier, and also KEY_APPS,
    // which is no modifier and so is captured as a hotkey.
    const std::vector<Case> cases = {
        {"nothing", {}, 0},
        {"left shift", {{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT}}, kKeyRShift},
        {"right shift", {{SDL_SCANCODE_RSHIFT, SDLK_RSHIFT}}, kKeyRShift},
        {"left control", {{SDL_SCANCODE_LCTRL, SDLK_LCTRL}}, kKeyRControl},
        {"control and shift", {{SDL_SCANCODE_LCTRL, SDLK_LCTRL}, {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT}}, kKeyRShift},
        {"alt", {{SDL_SCANCODE_LALT, SDLK_LALT}}, kKeyAlt},
        {"alt and control", {{SDL_SCANCODE_LALT, SDLK_LALT}, {SDL_SCANCODE_RCTRL, SDLK_RCTRL}}, kKeyRControl},
        {"application key", {{SDL_SCANCODE_APPLICATION, SDLK_APPLICATION}}, kKeyRMenu, kKeyApps},
        {"application key and alt", {{SDL_SCANCODE_APPLICATION, SDLK_APPLICATION}, {SDL_SCANCODE_LALT, SDLK_LALT}},
         kKeyAlt, kKeyApps},
        {"left windows key", {{SDL_SCANCODE_LGUI, SDLK_LGUI}}, kKeyLWin},
        {"both windows keys", {{SDL_SCANCODE_LGUI, SDLK_LGUI}, {SDL_SCANCODE_RGUI, SDLK_RGUI}}, kKeyRWin},
        {"windows key and application key", {{SDL_SCANCODE_RGUI, SDLK_RGUI}, {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION}},
         kKeyRMenu, kKeyApps},
    };
    // The table gives shift priority over control, control over alt, alt over the menu key, and
    // the menu key over the windows keys, with the right windows key over the left.
    for (const Case& c : cases)
    {
        for (const auto& [scancode, keycode] : c.held)
            Key(scancode, keycode, true);
        // Keys pressed before one frame come one per frame.
        for (size_t frame = 0; frame < std::max<size_t>(1, c.held.size()); ++frame)
            Step();
        EXPECT_EQ(Keyboard().GetModifier(), c.modifier) << c.what;
        // Starting at -1 shows that GetPressedKey writes the modifier out even when it is 0.
        int modifier = -1;
        EXPECT_EQ(Keyboard().GetPressedKey(modifier), c.pressed) << c.what;
        EXPECT_EQ(modifier, c.modifier) << c.what;
        for (const auto& [scancode, keycode] : c.held)
            Key(scancode, keycode, false);
        // All keys are released and applied before the next case, so cases do not leak into each
        // other.
        Step();
    }
}

TEST_F(InputManagerTest, PressedKeyPrefersReturnThenTheLowestCode)
{
    Key(SDL_SCANCODE_A, SDLK_a, true);
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true);
    // Keys pressed before one frame come one per frame.
    for (int frame = 0; frame < 3; ++frame)
        Step();
    int modifier = 0;
    // Return wins while held, although A is also down; shift is given back through the out
    // parameter, not as the result.
    EXPECT_EQ(Keyboard().GetPressedKey(modifier), kKeyReturn);
    EXPECT_EQ(modifier, kKeyRShift);
    EXPECT_EQ(Keyboard().GetLastPressedKey(), kKeyReturn);

    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
    Key(SDL_SCANCODE_Q, SDLK_q, true); // KEY_Q (16) comes before KEY_A (30)
    Step();
    EXPECT_EQ(Keyboard().GetPressedKey(modifier), KeyboardState::GetKeyCode("KEY_Q"));

    Key(SDL_SCANCODE_Q, SDLK_q, false);
    Key(SDL_SCANCODE_A, SDLK_a, false);
    Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false);
    Step();
    EXPECT_EQ(Keyboard().GetPressedKey(modifier), 0);
    EXPECT_EQ(modifier, 0);
    // With nothing held, the last pressed key is also cleared.
    EXPECT_EQ(Keyboard().GetLastPressedKey(), 0);
}

TEST_F(InputManagerTest, TypedCharacterComesInTheCodePage)
{
    // Typed text is converted to the window's code page.
    m_hge->System_SetState(HGE_CODEPAGE, 1251);
    hgetest::InjectText("\xD0\xB6"); // Cyrillic small zhe
    Step();
    EXPECT_EQ(Keyboard().GetChar(), 0xE6);
    Step();
    // A typed character is reported for one frame only.
    EXPECT_EQ(Keyboard().GetChar(), 0);
}

TEST_F(InputManagerTest, MousePositionAndButtons)
{
    hgetest::InjectMouseMove(123, 456);
    Step();
    EXPECT_EQ(InputManager::Instance().GetMouseX(), 123);
    EXPECT_EQ(InputManager::Instance().GetMouseY(), 456);

    struct Case
    {
        int sdlButton;
        bool left;
        bool right;
        bool middle;
    };
    // Each SDL button maps to exactly one of the three; swapping exchanges left and right, leaves
    // middle alone, and is reset before the release.
    for (const Case& c : {Case{SDL_BUTTON_LEFT, true, false, false}, Case{SDL_BUTTON_RIGHT, false, true, false},
                          Case{SDL_BUTTON_MIDDLE, false, false, true}})
    {
        hgetest::InjectMouseButton(c.sdlButton, true);
        Step();
        EXPECT_EQ(Mouse().IsLeftButtonDown(), c.left) << c.sdlButton;
        EXPECT_EQ(Mouse().IsRightButtonDown(), c.right) << c.sdlButton;
        EXPECT_EQ(Mouse().IsMiddleButtonDown(), c.middle) << c.sdlButton;

        Mouse().SetButtonsSwapped(true);
        EXPECT_EQ(Mouse().IsLeftButtonDown(), c.right) << c.sdlButton << " swapped";
        EXPECT_EQ(Mouse().IsRightButtonDown(), c.left) << c.sdlButton << " swapped";
        EXPECT_EQ(Mouse().IsMiddleButtonDown(), c.middle) << c.sdlButton << " swapped";
        Mouse().SetButtonsSwapped(false);

        hgetest::InjectMouseButton(c.sdlButton, false);
        Step();
        // After each release no button is reported down, so the next case starts clean.
        EXPECT_FALSE(Mouse().IsLeftButtonDown() || Mouse().IsRightButtonDown() || Mouse().IsMiddleButtonDown());
    }
}

TEST_F(InputManagerTest, ListedDevicesAreUpdatedByTheTaskAndEnabledTogether)
{
    class CountingDevice : public InputDevice
    {
    public:
        // The custom device declares itself a keyboard only to satisfy the InputDevice
        // constructor.
        CountingDevice() : InputDevice(Keyboard) {}
        bool Update() override
        {
            ++updates;
            return true;
        }
        int updates = 0;
    };
    IntrusivePtr<CountingDevice> device = MakeIntrusive<CountingDevice>();
    InputManager& input = InputManager::Instance();
    input.AddDevice(device);
    // One update of the core's task manager runs the input task, which updates every listed device
    // once.
    Core::Instance().GetTaskManager()->Update();
    EXPECT_EQ(device->updates, 1);

    input.EnableDevices(true);
    EXPECT_TRUE(device->IsEnabled());
    // SetEnabled returns whether the state changed, so enabling an already enabled device gives
    // false.
    EXPECT_FALSE(device->SetEnabled(true)); // unchanged
    EXPECT_TRUE(device->SetEnabled(false));
}

} // namespace
