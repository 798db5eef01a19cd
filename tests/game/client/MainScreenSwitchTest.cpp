#include "game/client/MainScreenSwitch.h"

#include "engine/core/Core.h"
#include "engine/core/Timer.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/client/GameClient.h"
#include "tests/game/client/ClientFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using testsupport::TestScreen;

/// An opener that runs a function behind the black.
class CallOpener : public TransitionAction
{
public:
    explicit CallOpener(std::function<void()> call) : m_call(std::move(call)) {}
    void Execute() override { m_call(); }

private:
    std::function<void()> m_call;
};

class MainScreenSwitchDummyVideo : public testsupport::ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        WriteNamedLayout("main.xml", "OldMain");
        WriteNamedLayout("overlay.xml", "Overlay");
        WriteNamedLayout("next.xml", "NextMain");
    }

    /// A layout of one panel whose screen is registered under `name`.
    void WriteNamedLayout(const std::string& file, const std::string& name)
    {
        // A screen stands while its root has a node.
        WriteLayout(file, "<screen><name>" + name + "</name><rootcomponent><type>panel</type>" +
                              QuadEvent("create", 0, 0, 100, 100, "0xFF203040") + "</rootcomponent></screen>");
    }

    static uint64_t SystemTime() { return Core::Instance().GetSystemTimer()->GetTime(); }
};

// The client is held from the call until the opener releases it; the opener runs once, behind the
// black, after the top screen is gone, and the new screen is found by name afterwards. With an
// overlay on top the old main screen goes as well: nothing of the old picture stays below the new one.
TEST_F(MainScreenSwitchDummyVideo, HoldsTheClientUntilTheOpenerHasPushedTheNewScreen)
{
    for (const bool withOverlay : {false, true})
    {
        SCOPED_TRACE(withOverlay ? "overlay on top" : "main screen on top");
        ScreenManager& manager = ScreenManager::Instance();
        manager.RemoveAllScreens();
        const IntrusivePtr<TestScreen> oldMain = Load("main.xml");
        ASSERT_TRUE(oldMain);
        manager.AddScreen(oldMain, 0);
        if (withOverlay)
        {
            const IntrusivePtr<TestScreen> overlay = Load("overlay.xml");
            ASSERT_TRUE(overlay);
            manager.AddScreen(overlay, 0);
        }
        GameClient::Instance().SetHold(false);

        int runs = 0;
        bool heldWhileOpening = false;
        bool oldTopGoneWhileOpening = false;
        SwitchMainScreen(std::make_unique<CallOpener>([&] {
            ++runs;
            heldWhileOpening = GameClient::Instance().IsHeld();
            oldTopGoneWhileOpening = manager.GetScreenCount() == 0;
            const IntrusivePtr<TestScreen> next = Load("next.xml");
            ASSERT_TRUE(next);
            manager.AddScreen(next, 0);
            GameClient::Instance().SetHold(false);
        }));
        const uint64_t start = SystemTime();
        EXPECT_TRUE(GameClient::Instance().IsHeld());
        EXPECT_NE(manager.FindScreen("*TransitionScreen"), nullptr);

        while (runs == 0 && SystemTime() < start + 2000)
        {
            EXPECT_TRUE(GameClient::Instance().IsHeld());
            Frame();
        }
        ASSERT_EQ(runs, 1);
        EXPECT_GE(SystemTime(), start + TransitionScreen::kSwitchAfter);
        EXPECT_TRUE(heldWhileOpening);
        EXPECT_TRUE(oldTopGoneWhileOpening);
        EXPECT_FALSE(GameClient::Instance().IsHeld());
        EXPECT_NE(manager.FindScreen("NextMain"), nullptr);
        EXPECT_EQ(manager.FindScreen("OldMain"), nullptr);
        EXPECT_EQ(manager.GetScreenCount(), 2) << "the new screen under the fading transition";
        for (int frame = 0; frame < 80; ++frame)
            Frame();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(manager.FindScreen("*TransitionScreen"), nullptr);
    }
}

} // namespace
