#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/core/TaskManager.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/input/InputManager.h"
#include "game/model/map/MapView.h"
#include "game/app/CoreStepScript.h"
#include "tests/engine/presentation/ScreenFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The script drives a screen of two buttons under SDL's dummy video driver, on the hand-stepped
// clock: "go" (100 x 40 around the point 150 right of and 100 above the screen's centre, which is
// (400, 300)) and "hot" (no area, only the E key as its hot key).
class CoreStepScriptRun : public testsupport::ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        WriteLayout("steps.xml",
                    Layout("<type>panel</type>" + QuadEvent("create", 0, 0, 1, 1, "0xFF000000"),
                           Component("<name>go</name><type>button</type><width>100</width><height>40</height>" +
                                     QuadEvent("create", 150, -100, 100, 40, "0xFFFF0000")) +
                               Component("<name>hot</name><type>button</type><hotkey>KEY_E</hotkey>" +
                                         QuadEvent("create", 0, 0, 1, 1, "0xFF00FF00"))));
        m_screen = Load("steps.xml");
        ASSERT_TRUE(m_screen);
        for (const char* name : {"go", "hot"})
            m_screen->FindComponent(name)->SetHandler(GUIEventClick, [this, name](IntrusivePtr<GUIComponent>, int, int) {
                m_clicks.push_back(name);
                *GetLog() << LogLevel::Hint << name << " clicked" << LogEnd();
            });
        ScreenManager::Instance().AddScreen(m_screen, 0);
    }

    /// Runs the script's task until the client shuts down, at most `frames` frames of 10 ms; the
    /// core's exit code, or -100 when it still runs.
    int Run(const std::string& script, int frames = 300)
    {
        std::vector<CoreStep> steps;
        std::string error;
        EXPECT_TRUE(CoreStepScript::Parse(script, steps, error)) << error;
        EXPECT_TRUE(Core::Instance().GetTaskManager()->AddTask(
            MakeIntrusive<CoreStepScript>(std::move(steps), m_folder + "/shots/"), 0));
        for (int frame = 0; frame < frames; ++frame)
        {
            s_ticks += 10;
            if (hgetest::StepFrame())
                return Core::Instance().m_exitCode;
        }
        return -100;
    }

    IntrusivePtr<testsupport::TestScreen> m_screen;
    std::vector<std::string> m_clicks;
};

TEST_F(CoreStepScriptRun, ClicksKeysWaitsShotsAndQuits)
{
    std::filesystem::create_directories(m_folder + "/shots");
    const int exitCode = Run("wait-screen Test\n"
                             "click go\n"
                             "wait-log go clicked\n"
                             "click 550 200\n"   // the same button by its point
                             "click 100 100\n"   // beside every button
                             "key e\n"
                             "wait-log hot clicked\n"
                             "frames 2\n"
                             "shot screen.png\n"
                             "quit\n");
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(m_clicks, (std::vector<std::string>{"go", "go", "hot"}));
    EXPECT_TRUE(Logged("Step script: click go"));
    std::error_code error;
    EXPECT_GT(std::filesystem::file_size(m_folder + "/shots/screen.png", error), 0u) << error.message();
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    std::filesystem::copy_file(m_folder + "/shots/screen.png", TARVIK_SCREENSHOT_DIR + std::string("/step-script.png"),
                               std::filesystem::copy_options::overwrite_existing, error);
    EXPECT_TRUE(Logged("Step script: quit"));
    // The screen on top is named with its layout once, when the script first sees it.
    EXPECT_TRUE(Logged("Step script: top screen Test (" + m_screen->GetLayoutPath() + ")"));
}

// Enables a component after some frames, as a screen does when its counting is over.
class EnableLater : public Task
{
public:
    EnableLater(IntrusivePtr<GUIComponent> component, int frames)
        : Task("EnableLater"), m_component(std::move(component)), m_frames(frames)
    {
    }
    void Execute() override
    {
        if (--m_frames == 0)
            m_component->SetEnabled(true);
    }

private:
    IntrusivePtr<GUIComponent> m_component;
    int m_frames;
};

TEST_F(CoreStepScriptRun, ClickOnAComponentWaitsUntilItIsUsable)
{
    // "go" stands disabled for 20 frames: the click waits for it, and one disabled for good makes
    // the click give up after its timeout.
    const IntrusivePtr<GUIComponent> go = m_screen->FindComponent("go");
    go->SetEnabled(false);
    ASSERT_TRUE(Core::Instance().GetTaskManager()->AddTask(MakeIntrusive<EnableLater>(go, 20), 0));
    EXPECT_EQ(Run("timeout 1\nclick go\nquit\n"), 0);
    EXPECT_EQ(m_clicks, std::vector<std::string>{"go"});
    TearDown();
    SetUp();
    m_clicks.clear();
    m_screen->FindComponent("go")->SetEnabled(false);
    EXPECT_EQ(Run("timeout 1\nclick go\nquit\n"), 3);
    EXPECT_TRUE(Logged("step 2: waited 1 s in vain for \"go\""));
    EXPECT_TRUE(m_clicks.empty());
}

TEST_F(CoreStepScriptRun, WaitShownWaitsForAUsableComponentWithoutClickingIt)
{
    const IntrusivePtr<GUIComponent> go = m_screen->FindComponent("go");
    go->SetEnabled(false);
    ASSERT_TRUE(Core::Instance().GetTaskManager()->AddTask(MakeIntrusive<EnableLater>(go, 20), 0));
    EXPECT_EQ(Run("timeout 1\nwait-shown go\nquit\n"), 0);
    EXPECT_TRUE(go->IsEnabled());
    EXPECT_TRUE(m_clicks.empty());
    TearDown();
    SetUp();
    m_screen->FindComponent("go")->SetVisible(false);
    EXPECT_EQ(Run("timeout 1\nwait-shown go\nquit\n"), 3);
    EXPECT_TRUE(Logged("step 2: waited 1 s in vain for \"go\""));
    // A component no screen has yet is waited for too, not a failure at once.
    TearDown();
    SetUp();
    EXPECT_EQ(Run("timeout 1\nwait-shown elsewhere\nquit\n"), 3);
    EXPECT_TRUE(Logged("step 2: waited 1 s in vain for \"elsewhere\""));
}

TEST_F(CoreStepScriptRun, AFailedStepEndsTheClientWithCode3)
{
    struct Case
    {
        const char* script;
        const char* logged;
    };
    const Case cases[] = {
        {"timeout 1\nwait-screen Elsewhere\nquit\n", "step 2: waited 1 s in vain for \"Elsewhere\""},
        {"timeout 1\nwait-log never written\nquit\n", "step 2: waited 1 s in vain for \"never written\""},
        {"click nothing\nquit\n", "step 1: no component \"nothing\" on the top screen"},
        {"frames 1\nshot missing/folder/x.png\nquit\n", "step 2: cannot save the frame"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        TearDown();
        SetUp();
        EXPECT_EQ(Run(c.script), 3);
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_FALSE(Logged("Step script: quit"));
    }
}

TEST_F(CoreStepScriptRun, WaitsForLinesOfALogPutInPlaceOfTheGlobalOne)
{
    // "go" swaps the global log for another, as a battle does, and back; "hot" writes its line to
    // whichever log is global. The log that comes back must not hand the script its lines twice.
    const IntrusivePtr<Log> global = Log::Instance();
    const IntrusivePtr<Log> battle = MakeIntrusive<Log>();
    m_screen->FindComponent("go")->SetHandler(GUIEventClick, [&](IntrusivePtr<GUIComponent>, int, int) {
        Log::Instance() = Log::Instance() == global ? battle : global;
    });
    const int exitCode = Run("timeout 1\n"
                             "click go\n"
                             "key e\n"
                             "wait-log hot clicked\n"
                             "click go\n"
                             "key e\n"
                             "wait-log hot clicked\n"
                             "wait-log hot clicked\n"
                             "quit\n");
    Log::Instance() = global;
    EXPECT_EQ(exitCode, 3);
    // Step 4 found the line the other log took; step 8 finds no second copy of the last one.
    EXPECT_TRUE(Logged("step 8: waited 1 s in vain for \"hot clicked\""));
}

TEST_F(CoreStepScriptRun, TypesIntoTheFocusedField)
{
    WriteLayout("form.xml", Layout("<type>panel</type>" + QuadEvent("create", 0, 0, 1, 1, "0xFF000000"),
                                   Component("<name>field</name><type>editbox</type><width>200</width>"
                                             "<height>20</height>" +
                                             QuadEvent("create", 0, 0, 200, 20, "0xFF000000"))));
    const IntrusivePtr<testsupport::TestScreen> form = Load("form.xml");
    ASSERT_TRUE(form);
    ASSERT_TRUE(ScreenManager::Instance().RemoveScreen(m_screen));
    ScreenManager::Instance().AddScreen(form, 0);
    const IntrusivePtr<GUIComponent> field = form->FindComponent("field");
    ASSERT_TRUE(field);
    ASSERT_TRUE(field->HasFocus());
    EXPECT_EQ(Run("frames 2\ntype Ann 2 go\nframes 2\nquit\n"), 0);
    EXPECT_EQ(field->GetCaption(), "Ann 2 go");
}

TEST_F(CoreStepScriptRun, ClicksOnAMapCellWhereTheCameraShowsIt)
{
    // A 30 x 30 map under a camera moved off the map's centre; each run starts afresh.
    const auto runOnMap = [this](const std::string& cell, const std::string& before = std::string(),
                                 const std::function<void(MapView&)>& prepare = nullptr) {
        MapView::DestroyInstance();
        TearDown();
        SetUp();
        MapView& view = MapView::Instance();
        view.Reset();
        view.SetSize(30, 30);
        view.SetCameraPosition(Vector2(-75.0f, 40.0f));
        if (prepare)
            prepare(view);
        return Run(before + "click-cell " + cell + "\nquit\n");
    };
    // The pointer's point, taken back through the map view's inverse projection, is the cell.
    for (const CellPoint cell : {CellPoint{15, 15}, CellPoint{12, 18}, CellPoint{20, 11}})
    {
        SCOPED_TRACE(std::to_string(cell.x) + ", " + std::to_string(cell.y));
        EXPECT_EQ(runOnMap(std::to_string(cell.x) + " " + std::to_string(cell.y)), 0);
        const InputManager& input = InputManager::Instance();
        const Vector2 point(static_cast<float>(input.GetMouseX() - 400), static_cast<float>(input.GetMouseY() - 300));
        EXPECT_EQ(MapView::Instance().ScreenToCell(point, true), cell);
    }
    // A cell off the map is a failed step; one off the screen is waited for (the view may still
    // scroll there) until the wait's limit.
    EXPECT_EQ(runOnMap("30 2"), 3);
    EXPECT_TRUE(Logged("is not on the screen"));
    EXPECT_EQ(runOnMap("0 0", "timeout 1\n"), 3);
    EXPECT_TRUE(Logged("s in vain for"));
    // So is a cell on the screen while the camera still heads elsewhere: a click on a moving map
    // lands on another cell. Here the camera, updated once, never gets there.
    EXPECT_EQ(runOnMap("15 15", "timeout 1\n",
                       [](MapView& view) {
                           ASSERT_TRUE(view.IsOnScreen(CellPoint{15, 15}));
                           ASSERT_TRUE(view.ScrollTo(view.CellToScreen(CellPoint{3, 25}, false)));
                           EXPECT_FALSE(view.IsScrolling());
                           s_ticks += 10;
                           ASSERT_FALSE(hgetest::StepFrame()); // the game timer's first tick
                           view.UpdateScroll();
                           ASSERT_TRUE(view.IsScrolling());
                       }),
              3);
    EXPECT_TRUE(Logged("s in vain for"));
    MapView::DestroyInstance();
}

TEST_F(CoreStepScriptRun, WaitsOnlyAsLongAsItsTimeout)
{
    // 1 s of waiting is 100 frames of 10 ms: the client still runs after 95 of them.
    EXPECT_EQ(Run("timeout 1\nwait-screen Elsewhere\n", 95), -100);
    EXPECT_FALSE(Logged("in vain"));
}

TEST_F(CoreStepScriptRun, WaitLetsItsMillisecondsPassWhateverTheFrames)
{
    // Frames of 10 ms: 300 ms are not over after 25 frames, and are after 40.
    EXPECT_EQ(Run("wait 300\nquit\n", 25), -100);
    TearDown();
    SetUp();
    EXPECT_EQ(Run("wait 300\nquit\n", 40), 0);
}

} // namespace
