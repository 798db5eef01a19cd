#pragma once

#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/StringConversions.h"
#include "engine/core/Timer.h"
#include "engine/core/XMLElement.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/GameMouse.h"
#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "platform/audio/AdrDevice.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/core/FakeClock.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

/// A screen whose input step the test drives: it stores the mouse state, calls the root's input
/// step and clears the pressed marks as the screen's own step does.
class TestScreen : public Screen
{
public:
    void Show()
    {
        m_shown = true;
        m_rootComponent->ApplyShown(true);
    }
    void SetHints(bool on) { m_hintSwitch = on; }

    /// One input step with the mouse at (x, y).
    void Step(int x, int y, bool left = false, bool right = false, int key = 0, int modifier = 0)
    {
        m_mouseX = x;
        m_mouseY = y;
        m_leftButtonDown = left;
        m_rightButtonDown = right;
        m_cursorSet = false;
        m_rootComponent->ProcessInput(x, y, key, modifier, 0);
        if (!left && m_previousLeftButton)
            m_rootComponent->ClearPressed();
        m_previousLeftButton = left;
        m_previousRightButton = right;
    }
};

/// GUI tests: a working folder with a language whose fonts are written by the test, a hand-stepped
/// clock, a sound device that plays only when mixed, and a test screen.
///
/// Font "fonts/main.xml" (font 0): every byte from 33 to 126 is 6 wide, "W" 10 wide, the space 4;
/// all 10 high. Font "fonts/wide.xml" (font 1): the same with every glyph 8 wide.
class GUIFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousFolder = std::filesystem::current_path();
        m_folder = TestFolder() + "/work";
        std::filesystem::create_directories(m_folder);
        std::filesystem::current_path(m_folder);
        platform::AddAbsoluteFolder(TestFolder());
        AdrSetDefaultDevice("manual");
        DestroySingletons();
        m_clock.m_now = 0;
        Core::Instance();
        SetTime(10000);

        WriteFont("fonts/main.xml", 6, true);
        WriteFont("fonts/wide.xml", 8, true);
        WriteFont("fonts/nospace.xml", 6, false);
        Write("data/language/English_1252.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy><font1>fonts/main.xml</font1>"
              "<font2>fonts/wide.xml</font2><font3>fonts/nospace.xml</font3><hint><ok>Fine</ok></hint></hierarchy>\n");
        ASSERT_TRUE(LanguageManager::Instance().GetFont(0));
        m_screen = MakeIntrusive<TestScreen>();
        m_root = m_screen->GetRootComponent();
    }

public:
    /// The direct children of a node that are nodes, sorted by y then x.
    static std::vector<IntrusivePtr<Node>> ChildrenByPosition(const HierarchyNode& node);

protected:

    void TearDown() override
    {
        m_root.Reset();
        m_screen.Reset();
        DestroySingletons();
        GUIComponent::SetMouseOverSound("/sound/mouseover.wav");
        GUIComponent::SetMouseOutSound("/sound/mouseout.wav");
        GUIComponent::SetClickSound("/sound/mouseclick.wav");
        AdrSetDefaultDevice("sdl");
        std::filesystem::current_path(m_previousFolder);
    }

    static void DestroySingletons()
    {
        ScreenManager::DestroyInstance();
        SoundManager::DestroyInstance();
        LanguageManager::DestroyInstance();
        IconManager::DestroyInstance();
        EngineConfig::DestroyInstance();
        Core::DestroyInstance();
    }

    void Write(const std::string& relativePath, const std::string& contents)
    {
        ASSERT_TRUE(WriteTextFile(m_folder + "/" + relativePath, contents));
    }

    void WriteFont(const std::string& relativePath, int width, bool withSpace)
    {
        std::string text = "<font><texture>/font.png</texture>";
        for (int c = withSpace ? 32 : 33; c < 127; ++c)
        {
            const int w = c == ' ' ? 4 : (c == 'W' ? width + 4 : width);
            text += "<character><id>" + std::to_string(c) + "</id><x>" + std::to_string(c) + "</x><y>1</y><width>" +
                    std::to_string(w) + "</width><height>10</height></character>";
        }
        Write(relativePath, text + "</font>");
    }

    /// Moves the clock to `ms` and lets the system timer see it.
    void SetTime(int64_t ms)
    {
        m_clock.m_now = ms;
        Core::Instance().GetSystemTimer()->Execute();
    }
    void Advance(int64_t ms) { SetTime(m_clock.m_now + ms); }

    /// A WAV file for a GUI sound, by absolute name.
    std::string WriteSound(const std::string& name)
    {
        const std::string path = TestFolder() + "/" + name;
        EXPECT_TRUE(WriteWav(path, 44100, 1, std::vector<int16_t>(44100, 8192)));
        return path;
    }
    static bool IsPlaying(const std::string& name) { return SoundManager::Instance().LoadSound(name)->IsPlaying(); }

    /// A node of w x h (anchored at its centre) at (x, y).
    static IntrusivePtr<Node> Box(float w, float h, float x = 0.0f, float y = 0.0f, uint32_t color = 0xFFFFFFFFu)
    {
        IntrusivePtr<Node> node = MakeIntrusive<Node>();
        SpriteInfo info;
        info.Set(w, h, w, h);
        info.SetColor(color);
        node->ApplySpriteInfo(info);
        node->SetPosition(Vector3(x, y, 0.0f), true);
        return node;
    }

    [[nodiscard]] bool Logged(const std::string& text) const { return m_log.Contains(text); }

    FakeClock m_clock;
    LogCapture m_log;
    std::filesystem::path m_previousFolder;
    std::string m_folder;
    IntrusivePtr<TestScreen> m_screen;
    IntrusivePtr<GUIComponent> m_root;
};

inline std::vector<IntrusivePtr<Node>> GUIFixture::ChildrenByPosition(const HierarchyNode& node)
    {
        std::vector<IntrusivePtr<Node>> result;
        if (IntrusivePtr<NodeChildren> children = node.GetChildren())
            for (const IntrusivePtr<HierarchyNode>& child : children->GetNodes())
                if (auto* n = dynamic_cast<Node*>(child.Get()))
                    result.emplace_back(n);
        std::sort(result.begin(), result.end(), [](const IntrusivePtr<Node>& a, const IntrusivePtr<Node>& b) {
            const Vector3& pa = a->GetPosition();
            const Vector3& pb = b->GetPosition();
            return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
        });
        return result;
    }


} // namespace testsupport
