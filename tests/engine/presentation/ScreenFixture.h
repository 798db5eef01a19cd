#pragma once

#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/Timer.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/screens/GameMouse.h"
#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "platform/audio/AdrDevice.h"
#include "platform/hge/HgeTestDriver.h"
#include "platform/os/AbsoluteFolders.h"
#include "platform/os/Clock.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

/// A screen that exposes the layout reader's results to the tests.
class TestScreen : public Screen
{
public:
    using Screen::m_layer;
    int m_inputSteps = 0;
    void ProcessInput() override
    {
        ++m_inputSteps;
        Screen::ProcessInput();
    }
};

/// Screens over the application under SDL's dummy video driver, in a working folder of the test's
/// own (its "data/" holds the fixtures the test writes), on a hand-stepped clock: one tick is one
/// millisecond. Frames are stepped by hand; the log is captured.
class ScreenFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        m_previousFolder = std::filesystem::current_path();
        m_folder = TestFolder() + "/work";
        std::filesystem::create_directories(m_folder + "/data/gui");
        std::filesystem::current_path(m_folder);
        platform::AddAbsoluteFolder(TestFolder());
        // Sounds advance only when a test mixes them: a sound looked at right after its event is still
        // playing however long the machine took to get there.
        AdrSetDefaultDevice("manual");
        s_ticks = 1000;
        platform::SetClockOverride([] { return s_ticks; }, 1000);
        platform::SetSleepOverride([](uint32_t) {});
        DestroySingletons();
        Core::Instance().SetStoragePath(TestFolder() + "/");
        EngineConfig::Instance().GetSettings().fullscreen = 0;
        EngineConfig::Instance().GetSettings().systemcursor = 0;
        Advance(1000);
        ASSERT_TRUE(Application::Instance().IsInitialized());
        m_log = std::make_unique<LogCapture>();
        // Without a language the language manager stops the program.
        WriteLanguage("English_1252.xml", "<Common><ok>OK</ok></Common>");
    }

    void TearDown() override
    {
        DestroySingletons();
        m_log.reset();
        std::filesystem::current_path(m_previousFolder);
        platform::SetSleepOverride(nullptr);
        platform::SetClockOverride(nullptr, 0);
        AdrSetDefaultDevice("sdl");
    }

    static void DestroySingletons()
    {
        ScreenManager::DestroyInstance();
        NodeManager::DestroyInstance();
        InputManager::DestroyInstance();
        LanguageManager::DestroyInstance();
        IconManager::DestroyInstance();
        Application::DestroyInstance();
        EngineConfig::DestroyInstance();
        Core::DestroyInstance();
    }

    /// Moves the fake clock on and lets the system timer see it.
    static void Advance(int64_t milliseconds)
    {
        s_ticks += milliseconds;
        Core::Instance().GetSystemTimer()->Execute();
    }

    /// One frame 10 ms after the previous one: draw, then the task kernel.
    static void Frame()
    {
        s_ticks += 10;
        ASSERT_FALSE(hgetest::StepFrame());
    }

    /// Steps `count` frames with the frame capture on; the last frame's 800 x 600 pixels (empty, with
    /// a failure, when the frame has another size).
    [[nodiscard]] static std::vector<uint32_t> DrawFrames(int count)
    {
        hgetest::SetFrameCapture(true);
        for (int frame = 0; frame < count; ++frame)
            Frame();
        hgetest::SetFrameCapture(false);
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels = hgetest::LastFrame(width, height);
        if (width != 800 || height != 600)
        {
            ADD_FAILURE() << "frame of " << width << " x " << height;
            return {};
        }
        return pixels;
    }

    /// Writes "data/gui/<name>" in the working folder.
    void WriteLayout(const std::string& name, const std::string& contents)
    {
        ASSERT_TRUE(WriteTextFile(m_folder + "/data/gui/" + name, contents));
    }

    /// Writes a language file below "data/language" (`body` inside its "hierarchy").
    void WriteLanguage(const std::string& fileName, const std::string& body)
    {
        ASSERT_TRUE(WriteTextFile(m_folder + "/data/language/" + fileName,
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy>" + body + "</hierarchy>\n"));
    }

    /// A screen file with `components` inside its root component, after the root's own fields.
    static std::string Layout(const std::string& rootFields, const std::string& components = std::string())
    {
        return "<?xml version=\"1.0\"?>\n<screen><name>Test</name><rootcomponent>" + rootFields + components +
               "</rootcomponent></screen>\n";
    }

    /// A component element; `fields` are its child elements.
    static std::string Component(const std::string& fields) { return "<component>" + fields + "</component>"; }

    /// A reaction whose node is a w x h quad of one colour at (x, y).
    static std::string QuadEvent(const std::string& event, int x, int y, int w, int h, const std::string& argb,
                                 const std::string& extra = std::string())
    {
        return "<event><name>" + event + "</name><node><position><x>" + std::to_string(x) + "</x><y>" +
               std::to_string(y) + "</y></position><mesh><width>" + std::to_string(w) + "</width><height>" +
               std::to_string(h) + "</height><color>" + argb + "</color></mesh>" + extra + "</node></event>";
    }

    /// A screen built from "data/gui/<name>"; null when its layout failed.
    [[nodiscard]] static IntrusivePtr<TestScreen> Load(const std::string& name)
    {
        IntrusivePtr<TestScreen> screen = MakeIntrusive<TestScreen>();
        if (!screen->LoadLayout("/gui/" + name))
            return nullptr;
        return screen;
    }

    [[nodiscard]] static GameMouse& Mouse() { return *ScreenManager::Instance().GetGameMouse(); }
    [[nodiscard]] bool Logged(const std::string& text) const { return m_log->Contains(text); }
    /// How many captured lines contain `text`.
    [[nodiscard]] int CountLogged(const std::string& text) const
    {
        int count = 0;
        for (const std::string& line : m_log->Messages())
            if (line.find(text) != std::string::npos)
                ++count;
        return count;
    }

    static inline int64_t s_ticks = 0;
    std::filesystem::path m_previousFolder;
    std::string m_folder;
    std::unique_ptr<LogCapture> m_log;
};

} // namespace testsupport
