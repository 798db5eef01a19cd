/*
 * Tests the screen stack and screen behaviour against the dummy video driver. Most tests build
 * screens from XML layouts written on the spot and push them onto the ScreenManager singleton.
 * They then drive frames, the fixture clock and injected mouse and key events through the test
 * driver. MakeScreen gives every screen the same shape, so hit tests, mouse-in handlers and focus
 * numbers can be checked at known coordinates. Most checks need a fixed order: add the screens,
 * run a Frame so they show their trees, then inject input and run another Frame before reading the
 * result.
 */
#include "engine/presentation/screens/Screen.h"

#include "engine/core/TaskManager.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "tests/engine/presentation/ScreenFixture.h"

#include "engine/core/EngineConfig.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "platform/hge/HgeTestDriver.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::ScreenFixture;
using testsupport::TestScreen;

// Adds to ScreenFixture a builder for same-shaped layouts and a mouse helper that works in screen
// coordinates.
class ScreenDummyVideo : public ScreenFixture
{
protected:
    /// A named screen with a 100 x 100 panel root at the centre and a 40 x 40 button "button" on it.
    IntrusivePtr<TestScreen> MakeScreen(const std::string& name, const std::string& extra = std::string())
    {
        // The root's destroy event carries a lifetime, so closing a screen takes frames to run
        // out. The close test waits for this. Any `extra` components are appended after the
        // button, so they come later in the depth-first focus numbering.
        WriteLayout(name + ".xml",
                    "<screen><name>" + name + "</name><rootcomponent><type>panel</type>" +
                        QuadEvent("create", 0, 0, 100, 100, "0xFF203040") +
                        QuadEvent("destroy", 0, 0, 100, 100, "0xFF203040", "<lifetime>50</lifetime>") +
                        Component("<name>button</name><width>40</width><height>40</height>" +
                                  QuadEvent("create", 0, 0, 40, 40, "0xFFC0A040")) +
                        extra + "</rootcomponent></screen>");
        // Loading the same name twice gives two distinct screen objects, which the stack test
        // relies on for its twin.
        return Load(name + ".xml");
    }

    /// Puts the mouse at a screen position (window position minus the centre) for the next frame.
    static void MouseAt(int x, int y) { hgetest::InjectMouseMove(x + 400, y + 300); }
};

TEST_F(ScreenDummyVideo, TheStackFindsRemovesAndEmpties)
{
    ScreenManager& manager = ScreenManager::Instance();
    const IntrusivePtr<TestScreen> a = MakeScreen("A");
    const IntrusivePtr<TestScreen> b = MakeScreen("B");
    const IntrusivePtr<TestScreen> twin = MakeScreen("A");
    ASSERT_TRUE(a && b && twin);
    // Each AddScreen registers one kernel task, so three adds raise this count by 3. After removal
    // it falls back only once a Frame has run.
    const size_t tasks = Core::Instance().GetTaskManager()->GetTaskCount();
    manager.AddScreen(a, 0);
    manager.AddScreen(b, 0);
    manager.AddScreen(twin, 0);
    EXPECT_EQ(Core::Instance().GetTaskManager()->GetTaskCount(), tasks + 3);
    EXPECT_EQ(manager.GetScreenCount(), 3);
    // The screen added last is the top.
    EXPECT_EQ(manager.GetTopScreen().Get(), twin.Get());
    EXPECT_TRUE(manager.IsTopScreen(twin.Get()));
    // Two screens of one name: the one added first.
    EXPECT_EQ(manager.FindScreen("A").Get(), a.Get());
    EXPECT_EQ(manager.FindScreen("B").Get(), b.Get());
    // Names are matched case by case: "a" finds nothing though "A" is listed.
    EXPECT_FALSE(manager.FindScreen("a"));

    // A null argument removes the top screen: twin goes, b is on top again, and twin is no longer
    // alive.
    EXPECT_TRUE(manager.RemoveScreen(nullptr));
    EXPECT_EQ(manager.GetTopScreen().Get(), b.Get());
    EXPECT_FALSE(twin->IsAlive());
    EXPECT_TRUE(manager.RemoveScreen(b));
    EXPECT_EQ(manager.GetTopScreen().Get(), a.Get());
    EXPECT_TRUE(manager.RemoveScreen(a));
    EXPECT_FALSE(manager.GetTopScreen());
    EXPECT_EQ(manager.GetScreenCount(), 0);
    // Counting every log line containing "screen" shows that these ordinary removals log nothing.
    EXPECT_EQ(CountLogged("screen"), 0);

    // Empty: one error per attempt; RemoveAllScreens ends with exactly one.
    EXPECT_FALSE(manager.RemoveAllScreens());
    EXPECT_EQ(CountLogged("Error: Failed to remove screen - have no screen"), 1);
    manager.AddScreen(a, 0);
    manager.AddScreen(b, 0);
    // With two screens listed the result is still false: both are removed (count 0), and the
    // logged error count goes from 1 to 2.
    EXPECT_FALSE(manager.RemoveAllScreens());
    EXPECT_EQ(manager.GetScreenCount(), 0);
    EXPECT_EQ(CountLogged("Error: Failed to remove screen - have no screen"), 2);
    // The kernel drops the removed tasks on its next pass.
    Frame();
    EXPECT_EQ(Core::Instance().GetTaskManager()->GetTaskCount(), tasks);
}

TEST_F(ScreenDummyVideo, AScreenTheKernelDoesNotHoldLeavesTheListWithAnError)
{
    ScreenManager& manager = ScreenManager::Instance();
    const IntrusivePtr<TestScreen> a = MakeScreen("A");
    manager.AddScreen(a, 0);
    // The screen's kernel task is taken away first. RemoveScreen must still report success and
    // drop the screen from the list, logging the failed task removal.
    ASSERT_TRUE(Core::Instance().GetTaskManager()->RemoveTask(a));
    Frame();
    EXPECT_TRUE(manager.RemoveScreen(a));
    EXPECT_TRUE(Logged("Error: Failed to remove screen task"));
    EXPECT_EQ(manager.GetScreenCount(), 0);
}

TEST_F(ScreenDummyVideo, OnlyTheTopScreenReadsInputAndNothingWhileInactive)
{
    ScreenManager& manager = ScreenManager::Instance();
    const IntrusivePtr<TestScreen> below = MakeScreen("Below");
    const IntrusivePtr<TestScreen> top = MakeScreen("Top");
    manager.AddScreen(below, 0);
    manager.AddScreen(top, 0);
    std::vector<std::string> entered;
    ASSERT_TRUE(below->SetComponentHandler("button", GUIEventMouseIn,
                                           [&](IntrusivePtr<GUIComponent>, int, int) { entered.push_back("below"); }));
    ASSERT_TRUE(top->SetComponentHandler("button", GUIEventMouseIn,
                                         [&](IntrusivePtr<GUIComponent>, int, int) { entered.push_back("top"); }));
    // (5, -5) lies on the 40 x 40 button centred at 0, 0. Both screens have a button there, but
    // only the top one may receive MouseIn.
    MouseAt(5, -5);
    Frame(); // both show their trees
    Frame();
    EXPECT_TRUE(below->IsShown());
    EXPECT_TRUE(top->IsShown());
    // The lower screen is shown yet ran no input step at all.
    EXPECT_EQ(below->m_inputSteps, 0);
    EXPECT_GT(top->m_inputSteps, 0);
    EXPECT_EQ(top->GetMouseX(), 5);
    EXPECT_EQ(top->GetMouseY(), -5);
    EXPECT_EQ(entered, std::vector<std::string>{"top"});

    // Inactive: no input step, but the updates go on.
    Core::Instance().SetActive(false);
    const int steps = top->m_inputSteps;
    const uint64_t updated = top->GetLastUpdateTime();
    // While inactive the mouse move is not read: the stored position stays at 5.
    MouseAt(100, 100);
    Frame();
    EXPECT_EQ(top->m_inputSteps, steps);
    EXPECT_GT(top->GetLastUpdateTime(), updated);
    EXPECT_EQ(top->GetMouseX(), 5);
    Core::Instance().SetActive(true);

    // Once the top screen leaves, the one below reads input.
    ASSERT_TRUE(manager.RemoveScreen(nullptr));
    // (0, 0) is on the lower screen's button, so its handler adds the second entry.
    MouseAt(0, 0);
    Frame();
    EXPECT_GT(below->m_inputSteps, 0);
    EXPECT_EQ(entered, (std::vector<std::string>{"top", "below"}));
}

TEST_F(ScreenDummyVideo, InputIsReadAtMostOnceInThreeMilliseconds)
{
    const IntrusivePtr<TestScreen> screen = MakeScreen("A");
    ScreenManager::Instance().AddScreen(screen, 0);
    // The first frame only shows the tree; the move is read on the next one.
    Frame();
    MouseAt(10, 10);
    Frame();
    ASSERT_EQ(screen->GetMouseX(), 10);
    // Within 2 ms of the last input step the screen keeps its values.
    MouseAt(20, 20);
    hgetest::StepFrame(); // reads the move; the clock stands
    screen->ProcessInput();
    EXPECT_EQ(screen->GetMouseX(), 10);
    // Advance moves the fixture clock. At 0 ms and 2 ms after the last step the stored x stays 10.
    // At 3 ms the step runs and reads 20.
    Advance(2);
    screen->ProcessInput();
    EXPECT_EQ(screen->GetMouseX(), 10);
    Advance(1);
    screen->ProcessInput();
    EXPECT_EQ(screen->GetMouseX(), 20);
}

TEST_F(ScreenDummyVideo, TabMovesTheFocusToTheNextUsableEditBoxAndWraps)
{
    const std::string box = "<type>editbox</type><width>100</width><height>20</height>";
    // "off" is disabled and "hidden" is not visible, so Tab must pass over both.
    const IntrusivePtr<TestScreen> screen =
        MakeScreen("Form", Component("<name>first</name>" + box + QuadEvent("create", 0, -60, 100, 20, "0xFF000000")) +
                               Component("<name>off</name><enabled>0</enabled>" + box +
                                         QuadEvent("create", 0, -30, 100, 20, "0xFF000000")) +
                               Component("<name>second</name>" + box + QuadEvent("create", 0, 0, 100, 20, "0xFF000000")) +
                               Component("<name>hidden</name><visible>0</visible>" + box +
                                         QuadEvent("create", 0, 30, 100, 20, "0xFF000000")));
    ASSERT_TRUE(screen);
    ScreenManager::Instance().AddScreen(screen, 0);
    const IntrusivePtr<GUIComponent> first = screen->FindComponent("first");
    const IntrusivePtr<GUIComponent> second = screen->FindComponent("second");
    // Numbered depth first from the root (1): button 2, first 3, off 4, second 5, hidden 6.
    EXPECT_TRUE(first->HasFocus());
    EXPECT_EQ(screen->GetFocusIndex(), 3);
    // Parks the mouse far outside the panel and every box while the frames run.
    MouseAt(300, 250);
    Frame();
    Frame();

    // A press and a release, each in its own frame, make one Tab.
    const auto tab = [&] {
        hgetest::InjectKey(SDL_SCANCODE_TAB, SDLK_TAB, true);
        Frame();
        hgetest::InjectKey(SDL_SCANCODE_TAB, SDLK_TAB, false);
        Frame();
    };
    // From 3 the next usable box is 5, because 4 ("off") is disabled.
    tab();
    EXPECT_EQ(screen->GetFocusIndex(), 5);
    EXPECT_FALSE(first->HasFocus());
    EXPECT_TRUE(second->HasFocus());
    tab(); // nothing after "second" takes the focus: back to the first
    EXPECT_EQ(screen->GetFocusIndex(), 3);
    EXPECT_TRUE(first->HasFocus());
    EXPECT_FALSE(second->HasFocus());
    EXPECT_FALSE(screen->FindComponent("off")->HasFocus());
    EXPECT_FALSE(screen->FindComponent("hidden")->HasFocus());

    // SetFocus only stores the number.
    screen->SetFocus(*second);
    EXPECT_EQ(screen->GetFocusIndex(), 5);
    // Index 5 with the focus flag still on "first": the stored number and the components' flags
    // now disagree.
    EXPECT_TRUE(first->HasFocus());
}

TEST_F(ScreenDummyVideo, CloseRunsTheCallbackOnceAfterTheRootsNodeDied)
{
    ScreenManager& manager = ScreenManager::Instance();
    const IntrusivePtr<TestScreen> below = MakeScreen("Below");
    manager.AddScreen(below, 0);
    // The hand cursor is set before "Closing" is loaded, so the screen records it as the cursor to
    // restore.
    Mouse().SetCursor(GameMouse::kHand, "");
    Frame();
    const IntrusivePtr<TestScreen> screen = MakeScreen("Closing");
    EXPECT_EQ(screen->GetCursorToRestore(), GameMouse::kHand);
    manager.AddScreen(screen, 0);
    Frame();
    int calls = 0;
    bool wasListed = true;
    // The callback records whether the screen is still listed when it runs. Expecting false shows
    // the callback runs after removal.
    screen->Close([&](IntrusivePtr<Screen> closed) {
        ++calls;
        EXPECT_EQ(closed.Get(), screen.Get());
        wasListed = manager.FindScreen("Closing") != nullptr;
    });
    // Close disables the root at once, before any frame runs.
    EXPECT_FALSE(screen->GetRootComponent()->IsEnabled());
    // While the window is inactive a closing screen still removes itself.
    Core::Instance().SetActive(false);
    // Bounded at 20 frames; the loop stops as soon as the callback has run.
    for (int frame = 0; frame < 20 && calls == 0; ++frame)
        Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(wasListed);
    EXPECT_EQ(manager.GetTopScreen().Get(), below.Get());
    EXPECT_FALSE(screen->IsAlive());
    // The cursor of the time the layout was loaded is requested again.
    Frame();
    EXPECT_EQ(Mouse().GetCursor(), GameMouse::kHand);
    // A further Update on the dead screen must not call the callback a second time.
    screen->Update();
    EXPECT_EQ(calls, 1);
}

TEST_F(ScreenDummyVideo, UnknownComponentNamesWarnAndHandlersBindByName)
{
    const IntrusivePtr<TestScreen> screen = MakeScreen("Named");
    EXPECT_FALSE(screen->FindComponent("nothing"));
    // The warning names the layout's path and the missing component.
    EXPECT_TRUE(Logged("Warning: /gui/Named.xml: component not found: nothing"));
    EXPECT_FALSE(screen->SetComponentHandler("nothing", GUIEventClick, nullptr));
    EXPECT_TRUE(Logged("Warning: /gui/Named.xml: cannot set handler to component <nothing>"));
    // The failed handler lookup logs its own warning but no second "component not found".
    EXPECT_EQ(CountLogged("component not found"), 1);

    int clicks = 0;
    ASSERT_TRUE(screen->SetComponentHandler("button", GUIEventClick,
                                            [&](IntrusivePtr<GUIComponent> sender, int x, int y) {
                                                ++clicks;
                                                EXPECT_EQ(sender->GetName(), "button");
                                                EXPECT_EQ(x, 0);
                                                EXPECT_EQ(y, 0);
                                            }));
    // Click calls the handler with the button as sender and coordinates 0, 0.
    screen->FindComponent("button")->Click(true);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScreenDummyVideo, HitTestFindsVisibleComponentsOnly)
{
    const IntrusivePtr<TestScreen> screen = MakeScreen("Hits");
    ScreenManager::Instance().AddScreen(screen, 0);
    Frame();
    // Coordinates are relative to the window centre. The button's 40 units put 19 inside and 20
    // past its edge.
    EXPECT_TRUE(screen->HitTest(0, 0));
    EXPECT_TRUE(screen->HitTest(19, -19));
    EXPECT_FALSE(screen->HitTest(20, 0)); // the edge lies outside
    // (45, 45) lies on the 100 x 100 root panel, yet gives no hit.
    EXPECT_FALSE(screen->HitTest(45, 45)); // the root itself is never tested
    screen->FindComponent("button")->SetVisible(false);
    EXPECT_FALSE(screen->HitTest(0, 0));
}

TEST_F(ScreenDummyVideo, ANewScreenResetsTheHintOffsetAndSwitchesTheOwnCursorOn)
{
    Mouse().SetHintOffset(Vector3(3.0f, 4.0f, 0.0f));
    Mouse().SetCustomCursor(false);
    // A bare constructor with no layout is enough to reset the hint offset and turn the custom
    // cursor on.
    const IntrusivePtr<TestScreen> screen = MakeIntrusive<TestScreen>();
    EXPECT_EQ(Mouse().GetHintOffset(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Mouse().IsCustomCursorOn());
    // The root component points back to its owning screen.
    EXPECT_EQ(screen->GetRootComponent()->GetScreen(), screen.Get());
    EXPECT_FALSE(screen->IsReady());
}

// With the debug flag on, the scene update draws its line in the language's first font at the
// top-left corner: black glyphs on a near-white bar.
TEST_F(ScreenDummyVideo, TheDebugLineIsDrawnWithTheLanguagesFirstFont)
{
    // The real program folder is needed so the language's fonts can load.
    ASSERT_TRUE(testsupport::EnterProgramFolder());
    ASSERT_TRUE(LanguageManager::Instance().GetFont(0));
    (void)ScreenManager::Instance();
    EngineConfig::Instance().GetSettings().debuginfo = 1;
    hgetest::SetFrameCapture(true);
    Advance(400);
    Frame(); // the scene update makes the line
    Frame(); // and the next frame draws it
    int width = 0;
    int height = 0;
    // LastFrame fills in the size. Pixels are stored row by row, so (x, y) is at y * width + x.
    const std::vector<uint32_t> pixels = hgetest::LastFrame(width, height);
    hgetest::SetFrameCapture(false);
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    const float lineHeight = LanguageManager::Instance().GetFont(0)->GetLineHeight();
    ASSERT_GT(lineHeight, 4.0f);
    int bar = 0;
    int ink = 0;
    int barRight = 0;
    // Only rows within one line height of the top are scanned. A 0xEEEEEE pixel counts as bar and
    // extends barRight. A pixel whose low byte is under 0x60 counts as ink only left of the
    // furthest bar pixel found so far.
    for (int y = 0; y < static_cast<int>(lineHeight); ++y)
        for (int x = 0; x < width; ++x)
        {
            // The mask drops the top byte, so only the colour is compared.
            const uint32_t rgb = pixels[static_cast<size_t>(y * width + x)] & 0x00FFFFFFu;
            if (rgb == 0x00EEEEEEu)
                ++bar, barRight = std::max(barRight, x);
            else if ((rgb & 0xFF) < 0x60 && x < barRight)
                ++ink;
        }
    // The bar spans the text ("Detail: 10, FPS: ..." is some 40 glyphs wide); glyphs darken it.
    EXPECT_GT(barRight, 100);
    EXPECT_GT(bar, 100);
    EXPECT_GT(ink, 50);
    // Nothing of it below the line or at the far corner.
    EXPECT_EQ(pixels[static_cast<size_t>(599 * width + 799)] & 0x00FFFFFFu, 0u);
    // A pixel 20 rows below the line, near the left edge, stays black too.
    EXPECT_EQ(pixels[static_cast<size_t>((static_cast<int>(lineHeight) + 20) * width + 10)] & 0x00FFFFFFu, 0u);
    // The line is drawn on the frame, not logged as a hint.
    EXPECT_FALSE(Logged("Hint: Detail: "));
}

} // namespace
