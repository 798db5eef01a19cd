#include "engine/presentation/screens/MessageBoxScreen.h"

#include "tests/engine/presentation/ScreenFixture.h"
#include "tests/support/BuildPath.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::ScreenFixture;
using testsupport::TestScreen;

class MessageBoxScreenDummyVideo : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        ASSERT_TRUE(testsupport::EnterProgramFolder());
    }

    static bool GameTimeRuns() { return Core::Instance().GetGameTimer()->IsRunning(); }
    /// Mouse at screen coordinates (origin at the centre of the design).
    static void MouseAt(int x, int y) { hgetest::InjectMouseMove(x + 400, y + 300); }
    static void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            Frame();
    }
};

// A question box over the main screen: drawn on top (kept as "screenshots/messagebox.png"), its yes
// button clicked with the mouse; the box closes, then the yes callback runs with the box, whose text
// is empty without an edit box; game time stops while the box exists.
TEST_F(MessageBoxScreenDummyVideo, ClickingYesClosesTheBoxAndRunsTheYesCallback)
{
    ScreenManager& manager = ScreenManager::Instance();
    const IntrusivePtr<TestScreen> below = Load("mainscreen.xml");
    ASSERT_TRUE(below);
    manager.AddScreen(below, 0);
    Frame();
    ASSERT_TRUE(GameTimeRuns());

    hgetest::SetFrameCapture(true);
    IntrusivePtr<MessageBoxScreen> box = MakeIntrusive<MessageBoxScreen>(MessageBoxScreen::KindConfirm, "Leave?");
    ASSERT_TRUE(box->IsReady());
    EXPECT_FALSE(GameTimeRuns());
    EXPECT_EQ(box->GetText(), "Leave?");
    box->SetText("Leave the game?", 1);
    EXPECT_EQ(box->FindComponent("messagetext")->GetCaption(), "Leave the game?");
    box->SetYesCaption("Leave");
    EXPECT_EQ(box->GetYesCaption(), "Leave");
    EXPECT_EQ(box->FindComponent("yesbutton")->GetCaption(), "Leave");

    int yes = 0;
    int no = 0;
    Screen* calledWith = nullptr;
    std::string textInCallback = "unset";
    box->SetYesCallback([&](IntrusivePtr<Screen> screen) {
        ++yes;
        calledWith = screen.Get();
        textInCallback = static_cast<MessageBoxScreen&>(*screen).GetText();
        // The box has left the screen list before its callback runs.
        EXPECT_EQ(manager.GetTopScreen().Get(), below.Get());
    });
    box->SetNoCallback([&](IntrusivePtr<Screen>) { ++no; });
    manager.AddScreen(box, 0);
    MouseAt(-80, 40);
    Frames(5);

    int width = 0;
    int height = 0;
    const std::vector<uint32_t> pixels = hgetest::LastFrame(width, height);
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    const auto red = [&](int x, int y) { return (pixels[static_cast<size_t>(y * width + x)] >> 16) & 0xFFu; };
    // Both buttons are golden; the box's dark panel covers the main screen's golden quit button.
    EXPECT_GT(red(400 - 80 + 40, 300 + 40 + 10), 0x90u);
    EXPECT_GT(red(400 + 80 + 40, 300 + 40 + 10), 0x90u);
    EXPECT_LT(red(400, 300 + 70), 0x60u);
    // The panel hides the main screen's menu buttons (200 x 40 at y -60, 0 and 60) behind its text:
    // along each row of the panel above its own buttons, every pixel away from the text has the
    // colour of the panel's left edge, where only the main screen's background lies behind.
    const int left = 400 - 180 + 2;
    const int right = 400 + 180 - 2;
    for (int y = 300 - 80 + 2; y < 300 + 40 - 16 - 2; ++y)
    {
        const uint32_t edge = pixels[static_cast<size_t>(y * width + left)] & 0xFFFFFFu;
        int differing = 0;
        for (int x = left; x <= right; ++x)
        {
            const bool inText = y >= 300 - 30 - 12 && y <= 300 - 30 + 12 && x >= 400 - 75 && x <= 400 + 75;
            if (!inText && (pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFFu) != edge)
                ++differing;
        }
        EXPECT_EQ(differing, 0) << "row " << y << ": the screen below shows through the box";
    }
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/messagebox.png"));
    hgetest::SetFrameCapture(false);

    hgetest::InjectMouseButton(SDL_BUTTON_LEFT, true);
    Frames(3);
    hgetest::InjectMouseButton(SDL_BUTTON_LEFT, false);
    Frames(3);
    EXPECT_EQ(yes, 0) << "the callback waits for the destroy reaction";
    Frames(30);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(calledWith, box.Get());
    EXPECT_EQ(textInCallback, "");
    EXPECT_EQ(manager.GetScreenCount(), 1);
    EXPECT_FALSE(GameTimeRuns()) << "the box still exists";
    box = nullptr;
    EXPECT_TRUE(GameTimeRuns());
    for (const std::string& line : m_log->Messages()) {
        if (line.find("sound") != std::string::npos) // the GUI sounds need an audio device the tests lack
            continue;
        EXPECT_EQ(line.find("Error:"), std::string::npos) << line;
    }
}

// The input box: yes hands over the edit box's caption while the edit box is visible and an empty
// text while it is hidden; no always gives an empty text and the no callback.
TEST_F(MessageBoxScreenDummyVideo, TheInputBoxHandsOverWhatWasTyped)
{
    struct Case
    {
        const char* button;
        bool editBoxVisible;
        const char* expectedText;
        const char* expectedCallback;
    };
    for (const Case& c : {Case{"yesbutton", true, "Bob", "yes"}, Case{"yesbutton", false, "", "yes"},
                          Case{"nobutton", true, "", "no"}}) {
        SCOPED_TRACE(std::string(c.button) + (c.editBoxVisible ? " visible" : " hidden"));
        IntrusivePtr<MessageBoxScreen> box = MakeIntrusive<MessageBoxScreen>(MessageBoxScreen::KindInput, "Name?");
        ASSERT_TRUE(box->IsReady());
        std::string called;
        std::string text = "unset";
        box->SetYesCallback([&](IntrusivePtr<Screen> screen) {
            called += "yes";
            text = static_cast<MessageBoxScreen&>(*screen).GetText();
        });
        box->SetNoCallback([&](IntrusivePtr<Screen> screen) {
            called += "no";
            text = static_cast<MessageBoxScreen&>(*screen).GetText();
        });
        ScreenManager::Instance().AddScreen(box, 0);
        Frames(2);
        const IntrusivePtr<GUIComponent> editBox = box->FindComponent("editbox");
        ASSERT_TRUE(editBox);
        editBox->SetCaption("Bob");
        if (!c.editBoxVisible)
            editBox->SetVisible(false);
        box->FindComponent(c.button)->Click(true);
        Frames(30);
        EXPECT_EQ(called, c.expectedCallback);
        EXPECT_EQ(text, c.expectedText);
        EXPECT_EQ(ScreenManager::Instance().GetScreenCount(), 0);
    }
}

// Game time is paused and resumed without counting: of two open boxes the first destroyed already
// resumes it. A box of kind 0 has no layout: it stays not ready and binds nothing.
TEST_F(MessageBoxScreenDummyVideo, BoxesPauseGameTimeAndTheFirstDestroyedResumesIt)
{
    IntrusivePtr<MessageBoxScreen> first = MakeIntrusive<MessageBoxScreen>(MessageBoxScreen::KindInfo, "One");
    IntrusivePtr<MessageBoxScreen> second = MakeIntrusive<MessageBoxScreen>(MessageBoxScreen::KindConfirm, "Two");
    EXPECT_FALSE(GameTimeRuns());
    first = nullptr;
    EXPECT_TRUE(GameTimeRuns());
    second = nullptr;
    EXPECT_TRUE(GameTimeRuns());

    EXPECT_EQ(MessageBoxScreen::GetLayoutFile(0), "");
    EXPECT_EQ(MessageBoxScreen::GetLayoutFile(3), "/gui/inputscreen.xml");
    EXPECT_EQ(MessageBoxScreen::GetLayoutFile(4), "");
    EXPECT_EQ(MessageBoxScreen::GetLayoutFile(-1), "");
    IntrusivePtr<MessageBoxScreen> none = MakeIntrusive<MessageBoxScreen>(MessageBoxScreen::KindNone, "Nothing");
    EXPECT_FALSE(none->IsReady());
    EXPECT_FALSE(GameTimeRuns());
    EXPECT_TRUE(Logged("root tag <screen> not found"));
    none = nullptr;
    EXPECT_TRUE(GameTimeRuns());
}

} // namespace
