// The intro chain: which layouts "/intro.xml" names, how long each intro screen stands with and
// without the skip input, and that the chain keeps the server's messages back until it ends.
#include "game/screens/IntroScreen.h"

#include "game/client/GameClient.h"
#include "game/screens/IntroChain.h"
#include "tests/engine/presentation/ScreenFixture.h"
#include "tests/game/screens/ScreensFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::ScreenFixture;
using testsupport::ScreensFixture;

class IntroFileDummyVideo : public ScreenFixture
{
protected:
    void WriteIntro(const std::string& contents)
    {
        ASSERT_TRUE(testsupport::WriteTextFile(m_folder + "/data/intro.xml", contents));
    }
};

// Only "screen" children of an "intro" root count, in document order; anything else names none.
TEST_F(IntroFileDummyVideo, NamesTheScreenElementsOfTheIntroRoot)
{
    const struct
    {
        const char* name;
        const char* contents; ///< null: no file
        std::vector<std::string> paths;
        bool warned;
    } cases[] = {
        {"two screens among other children",
         "<intro><screen>/gui/a.xml</screen><music>x</music><screen>/gui/b.xml</screen></intro>",
         {"/gui/a.xml", "/gui/b.xml"}, false},
        {"no screen children", "<intro><music>x</music></intro>", {}, false},
        {"another root", "<intros><screen>/gui/a.xml</screen></intros>", {}, true},
        {"no file", nullptr, {}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_folder + "/data/intro.xml");
        if (c.contents)
            WriteIntro(c.contents);
        m_log.reset();
        m_log = std::make_unique<testsupport::LogCapture>();
        for (size_t i = 0; i < c.paths.size(); ++i)
            EXPECT_EQ(GetIntroScreenPath(static_cast<int32_t>(i)), c.paths[i]);
        EXPECT_EQ(GetIntroScreenPath(static_cast<int32_t>(c.paths.size())), "");
        EXPECT_EQ(GetIntroScreenPath(-1), "");
        EXPECT_EQ(Logged("Warning: Intro screens not specified"), c.warned);
    }
}

// The file is read at every call: a changed file counts from the next screen on.
TEST_F(IntroFileDummyVideo, ReadsTheFileAgainAtEveryCall)
{
    WriteIntro("<intro><screen>/gui/a.xml</screen></intro>");
    EXPECT_EQ(GetIntroScreenPath(0), "/gui/a.xml");
    WriteIntro("<intro><screen>/gui/c.xml</screen></intro>");
    EXPECT_EQ(GetIntroScreenPath(0), "/gui/c.xml");
}

// Without intro screens the chain ends at once: the hold goes and no transition starts.
TEST_F(IntroFileDummyVideo, AnEmptyChainReleasesTheHoldAtOnce)
{
    WriteIntro("<intro></intro>");
    GameClient::Instance().SetHold(true);
    SwitchToIntroScreen(0);
    EXPECT_FALSE(GameClient::Instance().IsHeld());
    EXPECT_EQ(ScreenManager::Instance().GetScreenCount(), 0);
    GameClient::DestroyInstance();
}

struct SkipCase
{
    const char* name;
    /// Held from the start of the chain: nothing, an SDL key (scan code, key code), or the left button.
    std::function<void()> hold;
    /// How long each intro screen stands, from its creation to its end, in ms.
    uint64_t shownFor;
};

class IntroChainDummyVideo : public ScreensFixture
{
protected:
    /// Runs the chain of the data set's intro file from its start; the creation and end times of each
    /// intro screen, as the system timer read them.
    void RunChain(std::vector<uint64_t>& created, std::vector<uint64_t>& ended)
    {
        GameClient::Instance().SetHold(true);
        SwitchToIntroScreen(0);
        IntrusivePtr<IntroScreen> current;
        for (int frame = 0; frame < 2000 && GameClient::Instance().IsHeld(); ++frame)
        {
            ASSERT_TRUE(StepFrame());
            const IntrusivePtr<IntroScreen> top =
                IntrusivePtr<IntroScreen>(dynamic_cast<IntroScreen*>(ScreenManager::Instance().FindScreen("IntroScreen").Get()));
            if (top && top != current)
            {
                current = top;
                created.push_back(Now());
                ended.push_back(0);
            }
            if (current && current->IsDone() && ended.back() == 0)
                ended.back() = Now();
        }
    }
};

// Return, Escape, Space and the left button end an intro screen once it has stood 1000 ms; other
// keys do not, and without input it stands 3500 ms. Input held on changes nothing after the end.
TEST_F(IntroChainDummyVideo, EachScreenStandsUntilItsTimeOrASkip)
{
    const SkipCase cases[] = {
        {"no input", [] {}, 3500},
        {"Space", [] { hgetest::InjectKey(SDL_SCANCODE_SPACE, SDLK_SPACE, true); }, 1000},
        {"Return", [] { hgetest::InjectKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true); }, 1000},
        {"Escape", [] { hgetest::InjectKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true); }, 1000},
        {"left button", [] { hgetest::InjectMouseButton(SDL_BUTTON_LEFT, true); }, 1000},
        {"another key", [] { hgetest::InjectKey(SDL_SCANCODE_A, SDLK_a, true); }, 3500},
    };
    for (const SkipCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_log.reset();
        m_log = std::make_unique<testsupport::LogCapture>();
        c.hold();
        std::vector<uint64_t> created;
        std::vector<uint64_t> ended;
        RunChain(created, ended);
        ASSERT_EQ(created.size(), 2u) << "the data set names two intro screens";
        for (size_t i = 0; i < created.size(); ++i)
        {
            // Created at the transition's middle; ended at the first frame past the time.
            EXPECT_GT(ended[i], created[i] + c.shownFor);
            EXPECT_LE(ended[i], created[i] + c.shownFor + 20);
        }
        // The next screen comes 500 ms after the end (the fade out), and the chain's end frees the
        // messages only after the last screen's transition.
        EXPECT_GE(created[1], ended[0] + 500);
        EXPECT_FALSE(GameClient::Instance().IsHeld());
        EXPECT_TRUE(Logged("Hint: Intro screen N 1 created"));
        EXPECT_TRUE(Logged("Hint: Intro screen N 2 created"));
        EXPECT_FALSE(Logged("Hint: Intro screen N 3 created"));
        // Let the last transition finish; the last intro screen stays until a screen replaces it.
        ASSERT_TRUE(StepFor(600));
        EXPECT_EQ(ScreenManager::Instance().GetScreenCount(), 1);
        EXPECT_TRUE(Shown("IntroScreen"));
        ASSERT_TRUE(ScreenManager::Instance().RemoveScreen(nullptr));
        EXPECT_TRUE(Logged("Hint: IntroScreen destroyed."));
        hgetest::InjectKey(SDL_SCANCODE_SPACE, SDLK_SPACE, false);
        hgetest::InjectKey(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
        hgetest::InjectKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
        hgetest::InjectKey(SDL_SCANCODE_A, SDLK_a, false);
        hgetest::InjectMouseButton(SDL_BUTTON_LEFT, false);
        ASSERT_TRUE(StepFrame());
    }
}

// A screen in the background does not end, not even after its time; it ends at the first active
// frame once the time has passed.
TEST_F(IntroChainDummyVideo, AnInactiveWindowKeepsTheScreen)
{
    GameClient::Instance().SetHold(true);
    SwitchToIntroScreen(0);
    ASSERT_TRUE(StepFor(600));
    const IntrusivePtr<Screen> first = ScreenManager::Instance().FindScreen("IntroScreen");
    ASSERT_TRUE(first);
    Core::Instance().SetActive(false);
    ASSERT_TRUE(StepFor(5000));
    EXPECT_FALSE(dynamic_cast<IntroScreen&>(*first).IsDone());
    Core::Instance().SetActive(true);
    ASSERT_TRUE(StepFrame());
    EXPECT_TRUE(dynamic_cast<IntroScreen&>(*first).IsDone());
    EXPECT_TRUE(Shown("*TransitionScreen"));
}

} // namespace
