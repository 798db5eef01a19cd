/*
 * Tests the application singleton over the graphics library under SDL's dummy video driver and a
 * fake clock, so frames, timers and scene updates are stepped by hand. The fixture resets Core,
 * points storage at the test folder and moves the clock once before any test creates the
 * application. TearDown destroys Application, EngineConfig and Core in that order and clears every
 * platform override, so each test starts from fresh singletons. The tests cover startup from the
 * configuration, frame stepping, focus handling, closing, layer killing, the debug line, the
 * texture cache and missing textures. A subclass breaks the video driver to drive the
 * start-failure dialog through recording hooks.
 */
#include "engine/presentation/scene/Application.h"

#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/PlatformHooks.h"
#include "engine/presentation/scene/DynamicTexture.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/TextureRef.h"
#include "platform/hge/HgeTestDriver.h"
#include "platform/hge/hge.h"
#include "platform/os/AbsoluteFolders.h"
#include "platform/os/Clock.h"
#include "platform/os/ShellOpen.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/engine/presentation/TextureFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The application over the graphics layer under SDL's dummy video driver, frames stepped by hand.
class ApplicationDummyVideo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dummy video driver and software renderer let the library open its window without a
        // display; both must be set before a test first calls Application::Instance.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        platform::AddAbsoluteFolder(testsupport::TestFolder());
        // The overridden clock reads s_ticks, so time moves only through Advance and every test
        // starts from the same tick.
        s_ticks = 1000;
        platform::SetClockOverride([] { return s_ticks; }, 1000);
        // A sleep that returns at once keeps any wait inside a frame from blocking the test.
        platform::SetSleepOverride([](uint32_t) {});
        // Core is rebuilt before the storage path and title are set; the application later shows
        // this title, as the first test checks through HGE_TITLE.
        Core::DestroyInstance();
        Core::Instance().SetStoragePath(testsupport::TestFolder() + "/");
        Core::Instance().m_title = "Tarvik client 0.1";
        // The system timer then sees the clock at 2000 ms.
        Advance(1000);
    }

    void TearDown() override
    {
        // The overrides are cleared only after the singletons are gone, so later tests in the
        // program get the real platform calls.
        Application::DestroyInstance();
        EngineConfig::DestroyInstance();
        Core::DestroyInstance();
        platform::SetShellOpenOverride(nullptr);
        PlatformHooks::Instance().m_showMessageBox = nullptr;
        platform::SetSleepOverride(nullptr);
        platform::SetClockOverride(nullptr, 0);
    }

    /// Moves the fake clock on by `milliseconds` and lets the system timer see it.
    static void Advance(int64_t milliseconds)
    {
        s_ticks += milliseconds;
        // Without Execute the system timer would not see the new tick, and checks that depend on
        // elapsed time would see no change.
        Core::Instance().GetSystemTimer()->Execute();
    }

    // Static so that the captureless clock lambda in SetUp can read it.
    static inline int64_t s_ticks = 0;

    /// The game timer and, once the library started, the scene graph task.
    [[nodiscard]] static size_t TaskCount() { return Core::Instance().GetTaskManager()->GetTaskCount(); }
};

TEST_F(ApplicationDummyVideo, StartsTheLibraryFromTheConfigurationAndRegistersTheSceneTask)
{
    // The configuration is read when the application is created, so the flag must be set before
    // Instance is called.
    EngineConfig::Instance().GetSettings().fullscreen = 0;
    Application& application = Application::Instance();
    ASSERT_TRUE(application.IsInitialized());
    EXPECT_TRUE(application.IsWindowed());
    // Two tasks: the game timer plus the scene graph task that a successful start registers.
    EXPECT_EQ(TaskCount(), 2u);
    HGE* hge = application.GetHge();
    EXPECT_STREQ(hge->System_GetState(HGE_TITLE), "Tarvik client 0.1");
    EXPECT_EQ(hge->System_GetState(HGE_FPS), 300);
    // The library's log goes into the storage path set in SetUp.
    EXPECT_EQ(std::string(hge->System_GetState(HGE_LOGFILE)), testsupport::TestFolder() + "/hgelog.txt");
}

TEST_F(ApplicationDummyVideo, FullscreenConfigurationStartsNotWindowed)
{
    EngineConfig::Instance().GetSettings().fullscreen = 1;
    Application& application = Application::Instance();
    ASSERT_TRUE(application.IsInitialized());
    EXPECT_FALSE(application.IsWindowed());
}

TEST_F(ApplicationDummyVideo, FrameDrawsThenStepsTheKernelWhichUpdatesTheScene)
{
    Application& application = Application::Instance();
    ASSERT_TRUE(application.IsInitialized());
    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    // The node is already dead when added; the size of 1 shows that adding does not filter dead
    // nodes and only the scene update removes them.
    node->Kill(false);
    application.AddToRenderList(node, true, true);
    EXPECT_EQ(application.GetRenderList().GetSize(), 1u);
    EXPECT_FALSE(hgetest::StepFrame());
    // The scene update took the dead node out.
    EXPECT_EQ(application.GetRenderList().GetSize(), 0u);
}

TEST_F(ApplicationDummyVideo, FocusLossPausesTheClocksAndTheGainRestoresThem)
{
    Application& application = Application::Instance();
    Core& core = Core::Instance();
    // The window system's first focus-gained arrives without a loss: nothing may stop.
    Application::FocusGainedCallback();
    EXPECT_TRUE(core.GetGameTimer()->IsRunning());
    EXPECT_TRUE(core.GetSystemTimer()->IsRunning());

    Application::FocusLostCallback();
    EXPECT_FALSE(core.GetGameTimer()->IsRunning());
    EXPECT_FALSE(core.GetSystemTimer()->IsRunning());
    EXPECT_FALSE(core.IsActive());
    Application::FocusGainedCallback();
    EXPECT_TRUE(core.GetGameTimer()->IsRunning());
    EXPECT_TRUE(core.GetSystemTimer()->IsRunning());
    EXPECT_TRUE(core.IsActive());

    // In the game only the game timer stops; one already paused stays paused.
    application.SetPauseSystemTimerWhenInactive(false);
    // The game timer is paused by hand before the loss, so the gain must bring each timer back to
    // its state before the loss rather than simply restarting it.
    core.GetGameTimer()->SetRunning(false);
    Application::FocusLostCallback();
    EXPECT_TRUE(core.GetSystemTimer()->IsRunning());
    Application::FocusGainedCallback();
    EXPECT_FALSE(core.GetGameTimer()->IsRunning());
    EXPECT_TRUE(core.GetSystemTimer()->IsRunning());
}

TEST_F(ApplicationDummyVideo, ClosingIsRefusedByTheQuitHook)
{
    Application& application = Application::Instance();
    int screensRemoved = 0;
    // The first of the three screen hooks counts removals of all screens; the second reports the
    // screen count and the third builds the debug line's node.
    application.SetScreenHooks({[&] { ++screensRemoved; }, nullptr, nullptr});
    Core::Instance().m_quitHook = [] { return false; };
    // A quit hook that answers false refuses the close: no screens are removed, and the two
    // following frames still keep the loop going with both tasks in place.
    EXPECT_FALSE(Application::ExitCallback());
    EXPECT_EQ(screensRemoved, 0);
    EXPECT_FALSE(Application::FrameCallback());
    EXPECT_FALSE(Application::FrameCallback());
    EXPECT_EQ(TaskCount(), 2u);
}

TEST_F(ApplicationDummyVideo, ClosingWithoutAHookRemovesScreensAndEndsTheLoopNextFrame)
{
    Application& application = Application::Instance();
    int screensRemoved = 0;
    application.SetScreenHooks({[&] { ++screensRemoved; }, nullptr, nullptr});
    // With no quit hook the close goes through at once: screens are removed once and the exit code
    // is 0, yet this call still returns false and only the next frame ends the loop.
    EXPECT_FALSE(Application::ExitCallback());
    EXPECT_EQ(screensRemoved, 1);
    EXPECT_EQ(Core::Instance().m_exitCode, 0);
    EXPECT_TRUE(Application::FrameCallback());
}

TEST_F(ApplicationDummyVideo, KillLayerRangeKillsThatLayerOnly)
{
    Application& application = Application::Instance();
    IntrusivePtr<Node> debug = MakeIntrusive<Node>();
    debug->SetLayer(100, false);
    IntrusivePtr<Node> cursor = MakeIntrusive<Node>();
    cursor->SetLayer(101, false);
    application.AddToRenderList(debug, true, true);
    application.AddToRenderList(cursor, true, true);
    // Both bounds are inclusive here: the range 100..100 kills layer 100 and spares 101.
    application.KillLayerRange(100, 100);
    EXPECT_FALSE(debug->IsAlive());
    EXPECT_TRUE(cursor->IsAlive());
}

TEST_F(ApplicationDummyVideo, DebugLineGoesToTheLogWithoutAFont)
{
    testsupport::LogCapture capture;
    // Set before the application is created; no text hook is given, so the line goes to the log.
    EngineConfig::Instance().GetSettings().debuginfo = 1;
    Application& application = Application::Instance();
    // Counts every captured message that holds the line's marker, so each new line raises the
    // count by one.
    auto lines = [&capture] {
        int count = 0;
        for (const std::string& line : capture.Messages())
            count += line.find("Hint: Detail: ") != std::string::npos ? 1 : 0;
        return count;
    };
    application.UpdateScene();
    EXPECT_EQ(lines(), 1);
    // A new line needs more than 330 ms since the last: at +330 the count stays 1, and at +331 it
    // becomes 2.
    Advance(330);
    application.UpdateScene();
    EXPECT_EQ(lines(), 1);
    Advance(1);
    application.UpdateScene();
    EXPECT_EQ(lines(), 2);
    // Without a screen-count hook the line reports 0 screens; the 2 tasks match TaskCount.
    EXPECT_TRUE(capture.Contains(", screens: 0, tasks: 2, txswitch: "));
}

TEST_F(ApplicationDummyVideo, DebugLineNodeOnlyWithTheFlag)
{
    Application& application = Application::Instance();
    std::string shown;
    application.SetScreenHooks({nullptr, [] { return 3; }, [&shown](const std::string& text) {
                                    shown = text;
                                    IntrusivePtr<Node> node = MakeIntrusive<Node>();
                                    SpriteInfo info;
                                    info.Set(120, 12, -1, -1);
                                    node->ApplySpriteInfo(info);
                                    return IntrusivePtr<SpriteNode>(node);
                                }});
    // Without the debuginfo flag an update neither calls the text hook nor adds nodes.
    application.UpdateScene();
    EXPECT_EQ(application.GetRenderList().GetSize(), 0u);
    EXPECT_TRUE(shown.empty());

    EngineConfig::Instance().GetSettings().debuginfo = 1;
    Advance(331);
    application.UpdateScene();
    // The text begins with "Detail: " and carries the count of 3 from the second hook.
    EXPECT_EQ(shown.rfind("Detail: ", 0), 0u) << shown;
    EXPECT_NE(shown.find(", screens: 3, "), std::string::npos);
    const std::vector<IntrusivePtr<SpriteNode>> nodes = application.GetRenderList().GetNodes();
    ASSERT_EQ(nodes.size(), 2u);
    for (const IntrusivePtr<SpriteNode>& node : nodes)
        EXPECT_EQ(node->GetLayer(), 100);
    // The line lives 331 ms and leaves with the next update after that.
    Advance(331);
    application.UpdateScene();
    Advance(1);
    application.UpdateScene();
    // The total counts nodes both placed and still pending, so it holds whether or not the
    // replacement line has been placed yet.
    EXPECT_EQ(application.GetRenderList().GetSize() + application.GetRenderList().GetPendingSize(), 2u);
}

TEST_F(ApplicationDummyVideo, NamedTexturesLoadOnceThroughTheApplicationsCache)
{
    Application& application = Application::Instance();
    ASSERT_TRUE(application.IsInitialized());
    const std::string path = testsupport::TestFolder() + "/grey.dds";
    // A solid 4 x 2 grey DDS written to disk, so the cache loads from a real file.
    ASSERT_TRUE(presentationtest::WriteSolidDds(path, 4, 2, 0xFF808080u));
    const TextureRef first(path);
    const TextureRef second(path);
    ASSERT_NE(first.GetHandle(), 0u);
    // The same path gives the same handle, so the file is loaded once and shared.
    EXPECT_EQ(first.GetHandle(), second.GetHandle());
    EXPECT_TRUE(first.Equals(second));
    // An empty path gives an empty reference with handle 0 rather than an error.
    EXPECT_TRUE(TextureRef(std::string()).IsEmpty());
    EXPECT_EQ(TextureRef(std::string()).GetHandle(), 0u);

    // A private copy, blended over the new texture's transparent black: opaque 0x80 becomes
    // (0x80 * 255) >> 8 = 0x7F and alpha (255 * 255) >> 8 = 0xFE.
    DynamicTexture copy(path);
    ASSERT_NE(copy.GetTexture(), 0u);
    EXPECT_EQ(copy.GetWidth(), 4);
    EXPECT_EQ(copy.GetHeight(), 2);
    // A zero-sized rectangle locks the whole texture, so both corners can be read.
    copy.BeginDraw(0, 0, 0, 0);
    EXPECT_EQ(copy.GetPixel(0, 0), 0xFE7F7F7Fu);
    EXPECT_EQ(copy.GetPixel(3, 1), 0xFE7F7F7Fu);
    copy.EndDraw();
}

TEST_F(ApplicationDummyVideo, MissingNamedTexturesAreLogged)
{
    testsupport::LogCapture capture;
    Application& application = Application::Instance();
    ASSERT_TRUE(application.IsInitialized());
    const std::string missing = testsupport::TestFolder() + "/missing.png";
    DynamicTexture copy(missing);
    // A file that cannot be opened leaves the texture handle 0 and logs the path.
    EXPECT_EQ(copy.GetTexture(), 0u);
    EXPECT_TRUE(capture.Contains("Error: Failed to open texture \"" + missing + "\" in DynamicTexture constructor"));

    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    node->ApplySpriteInfo(SpriteInfo(0xFFFFFFFFu));
    node->SetTexture(missing);
    EXPECT_TRUE(capture.Contains("Error: Texture not found: " + missing));
    // The node still gets a sprite when its texture is missing; only the error is logged.
    ASSERT_NE(node->GetSprite(), nullptr);
}

TEST(ApplicationFailureText, AsksForTheHgeLogAndTheTextLog)
{
    // Static, so it needs no fixture; the folder is inserted verbatim, trailing slash included.
    const std::string text = Application::BuildFailureText("No video", "/home/p/.config/Pellam/Tarvik client/");
    EXPECT_EQ(text,
              "There was an error trying to start the game:\n"
              "No video\n"
              "If you would like to help us fixing it please send us files\n"
              "\"hgelog.txt\" and \"log.txt\" from folder\n"
              "/home/p/.config/Pellam/Tarvik client/\n"
              "to our e-mail address support@tarvik.invalid\n"
              "\n"
              "Do you want to do it now? (Click \"yes\" to open that folder)");
}

class ApplicationStartFailure : public ApplicationDummyVideo
{
protected:
    void SetUp() override
    {
        ApplicationDummyVideo::SetUp();
        // No such video driver: the library cannot start (the video an earlier test of the program
        // started goes first, else it would answer). Boxes go to the recording hook.
        hgetest::QuitVideo();
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        // With CI unset the failure shows its message boxes, as the m_captions expectations need;
        // TearDown puts it back as "true".
        unsetenv("CI");
        // Records each box's caption and answers with m_answer, which defaults to No.
        PlatformHooks::Instance().m_showMessageBox = [this](const std::string&, const std::string& caption,
                                                          EMessageBoxButtons, EMessageBoxIcon) {
            m_captions.push_back(caption);
            return m_answer;
        };
        // Records each folder the failure asks to open and reports success.
        platform::SetShellOpenOverride([this](const std::string& path) {
            m_opened.push_back(path);
            return true;
        });
    }

    void TearDown() override
    {
        setenv("CI", "true", 1);
        ApplicationDummyVideo::TearDown();
    }

    EMessageBoxAnswer m_answer = EMessageBoxAnswer::No;
    std::vector<std::string> m_captions;
    std::vector<std::string> m_opened;
};

TEST_F(ApplicationStartFailure, AnswerNoOpensNothingAndShutsTheCoreDown)
{
    testsupport::LogCapture capture;
    Application& application = Application::Instance();
    EXPECT_FALSE(application.IsInitialized());
    // The failure is logged as fatal before the box appears.
    EXPECT_TRUE(capture.Contains("Fatal: Failed to initialize HGE: "));
    EXPECT_EQ(m_captions, std::vector<std::string>{"Error"});
    EXPECT_TRUE(m_opened.empty());
    // Only the game timer remains: the scene task is registered only after a successful start.
    EXPECT_EQ(TaskCount(), 1u);
    // An update that returns false shows that the core was shut down after the refusal.
    EXPECT_FALSE(Core::Instance().GetTaskManager()->Update());
}

TEST_F(ApplicationStartFailure, AnswerYesOpensTheStorageFolderAndThanks)
{
    m_answer = EMessageBoxAnswer::Yes;
    Application& application = Application::Instance();
    EXPECT_FALSE(application.IsInitialized());
    EXPECT_EQ(m_captions, (std::vector<std::string>{"Error", "Thank you!"}));
    // Yes opens the storage path from SetUp and then shows a second box captioned "Thank you!".
    EXPECT_EQ(m_opened, std::vector<std::string>{testsupport::TestFolder() + "/"});
}

} // namespace
