// The options and credits overlays over the data set's layouts and languages (bin/data), on a
// hand-stepped clock: the rows' steps, what they change, the saved configuration and the credits.
#include "game/screens/OptionsScreen.h"

#include "engine/core/EngineConfig.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/Languages.h"
#include "game/client/ClientScreens.h"
#include "game/screens/CreditsScreen.h"
#include "game/screens/GameClientScreens.h"
#include "tests/game/screens/LobbyFixture.h"
#include "tests/game/screens/PixelCount.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::LobbyFixture;

// Fixture helpers: Settings is written before Open so each new OptionsScreen starts its rows from
// those values, RowOf and Shown read a row's state and its value text, and FramesUntilGone waits
// out a closing screen.
class OptionsFixture : public LobbyFixture
{
protected:
    // The engine configuration is a singleton, so these settings are shared with the screen under
    // test and are what its close writes out and what Load later overwrites.
    static EngineSettings& Settings() { return EngineConfig::Instance().GetSettings(); }

    // Each call builds a fresh screen that reads the current settings; tests that open more than
    // one remove all screens between opens.
    [[nodiscard]] static IntrusivePtr<OptionsScreen> Open()
    {
        IntrusivePtr<OptionsScreen> options = MakeIntrusive<OptionsScreen>();
        ScreenManager::Instance().AddScreen(options, 0);
        return options;
    }

    // Takes the first row whose type matches. When none matches it records a non-fatal failure and
    // returns a static empty row, so the test goes on and reports the failure instead of crashing.
    [[nodiscard]] static const OptionsScreen::Row& RowOf(const OptionsScreen& options, int32_t type)
    {
        for (const OptionsScreen::Row& row : options.GetRows())
            if (row.type == type)
                return row;
        static const OptionsScreen::Row kNone;
        ADD_FAILURE() << "no row " << type;
        return kNone;
    }

    [[nodiscard]] static std::string Shown(const OptionsScreen& options, int32_t type)
    {
        const IntrusivePtr<GUIComponent> text = options.FindComponent("valuetext" + std::to_string(type));
        return text ? text->GetCaption() : std::string("<none>");
    }

    /// Frames until no screen of that name stands (at most a second).
    static void FramesUntilGone(const std::string& name)
    {
        // Stops as soon as the named screen is gone or after 100 frames, whichever comes first;
        // callers assert on the result afterwards.
        for (int frame = 0; frame < 100 && ScreenManager::Instance().FindScreen(name); ++frame)
            Frame();
    }
};

// Position k of 16 holds the only '|': find and rfind both equal k only if there is exactly one
// bar, and the size check fixes the bar width at 16.
TEST(OptionsVolume, BarTextsHaveTheirBarAtThePositionAndDotsElsewhere)
{
    EXPECT_EQ(OptionsScreen::VolumeBarText(0), "|...............");
    EXPECT_EQ(OptionsScreen::VolumeBarText(7), ".......|........");
    EXPECT_EQ(OptionsScreen::VolumeBarText(15), "...............|");
    for (int32_t k = 0; k <= 15; ++k)
    {
        const std::string text = OptionsScreen::VolumeBarText(k);
        ASSERT_EQ(text.size(), 16u);
        EXPECT_EQ(text.find('|'), static_cast<size_t>(k));
        EXPECT_EQ(text.rfind('|'), static_cast<size_t>(k));
    }
}

// The stored volume is scaled by 15 and rounded to the nearest position, clamped to 0..15. For
// example 0.8 * 15 = 12, 0.03 * 15 = 0.45 gives 0, 0.04 * 15 = 0.6 gives 1, and -0.5 and 1.7 clamp
// to 0 and 15.
TEST(OptionsVolume, AStoredVolumeStartsTheBarAtTheNearestPosition)
{
    struct Case
    {
        float volume;
        int32_t position;
    };
    // The printed forms of k / 15 lie just below it for k = 2, 5, 8, 11, 14 and must not lose a step.
    const Case cases[] = {{0.0f, 0},        {0.133333f, 2},  {0.333333f, 5}, {0.533333f, 8},
                          {0.733333f, 11}, {0.8f, 12},      {0.933333f, 14}, {1.0f, 15},
                          {-0.5f, 0},      {1.7f, 15},      {0.03f, 0},      {0.04f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(OptionsScreen::VolumePosition(c.volume), c.position) << c.volume;
}

// Step(t) moves the row of type t up one and Step(-t) moves it down one. The volume rows (1, 2)
// stop at 0 and 15, while the two-valued rows (3 display mode, 5 cursor) wrap. For example, sound
// from 12 stepped +1, +1, -1 ends at 13, and music from 14 stepped +2 twice stays at 15.
TEST_F(OptionsFixture, StepsClampTheVolumesAndWrapTheOtherRows)
{
    struct Case
    {
        const char* what;
        int32_t type;
        int32_t startIndex;
        std::vector<int32_t> steps;
        int32_t index;
    };
    const Case cases[] = {
        {"sound below the first position", 1, 0, {-1, -1}, 0},
        {"sound above the last position", 1, 15, {1}, 15},
        {"sound up and down", 1, 12, {1, 1, -1}, 13},
        {"music below the first position", 2, 0, {-2}, 0},
        {"music above the last position", 2, 14, {2, 2}, 15},
        {"display mode from windowed wraps to full screen", 3, 1, {3}, 0},
        {"display mode back to windowed", 3, 1, {3, 3}, 1},
        {"display mode down from full screen wraps", 3, 0, {-3}, 1},
        {"cursor from no wraps to yes", 5, 1, {5}, 0},
        {"cursor down from yes wraps to no", 5, 0, {-5}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The configuration the row starts from.
        Settings().soundvolume = static_cast<float>(c.startIndex) / 15.0f;
        Settings().musicvolume = static_cast<float>(c.startIndex) / 15.0f;
        Settings().fullscreen = c.startIndex == 0 ? 1 : 0;
        Settings().systemcursor = c.startIndex == 0 ? 1 : 0;
        IntrusivePtr<OptionsScreen> options = Open();
        // Checking the start index first separates a wrong initial read of the configuration from
        // a wrong step.
        ASSERT_EQ(RowOf(*options, c.type).index, c.startIndex);
        for (const int32_t step : c.steps)
            options->Step(step);
        const OptionsScreen::Row& row = RowOf(*options, c.type);
        EXPECT_EQ(row.index, c.index);
        // The row's value text must follow the new index, not only the index itself.
        EXPECT_EQ(Shown(*options, c.type), row.values[static_cast<size_t>(c.index)]);
        // Each step writes the setting at once, before OK or Cancel, so the configuration is
        // checked right after the steps.
        switch (c.type)
        {
        case 1:
            EXPECT_FLOAT_EQ(Settings().soundvolume, static_cast<float>(c.index) / 15.0f);
            break;
        case 2:
            EXPECT_FLOAT_EQ(Settings().musicvolume, static_cast<float>(c.index) / 15.0f);
            break;
        case 3:
            EXPECT_EQ(Settings().fullscreen, c.index == 0 ? 1 : 0);
            break;
        case 5:
            EXPECT_EQ(Settings().systemcursor, c.index == 0 ? 1 : 0);
            break;
        default:
            break;
        }
        // Clears the screens so the next case opens a new screen from the settings it has just
        // written.
        ScreenManager::Instance().RemoveAllScreens();
    }
}

// 0.8 * 15 gives position 12 and 0.2 * 15 gives 3; systemcursor 1 puts the cursor row at index 0,
// "Yes".
TEST_F(OptionsFixture, RowsStartFromTheConfigurationAndTheButtonsStepByTheirTags)
{
    Settings().soundvolume = 0.8f;
    Settings().musicvolume = 0.2f;
    Settings().systemcursor = 1;
    IntrusivePtr<OptionsScreen> options = Open();
    ASSERT_EQ(options->GetRows().size(), 5u);
    EXPECT_EQ(RowOf(*options, 1).index, 12);
    EXPECT_EQ(Shown(*options, 1), "............|...");
    EXPECT_EQ(RowOf(*options, 2).index, 3);
    EXPECT_EQ(RowOf(*options, 3).index, 1);
    EXPECT_EQ(Shown(*options, 3), LanguageManager::Instance().GetText("Screen.Options.modeWindowed"));
    EXPECT_EQ(RowOf(*options, 5).index, 0);
    EXPECT_EQ(Shown(*options, 5), "Yes");

    // The buttons are tagged by row type: incbutton1 steps sound up from 12 to 13, two decbutton2
    // clicks take music from 3 to 1 (bar at index 1), and incbutton5 wraps the cursor from "Yes"
    // to "No" and clears systemcursor.
    options->FindComponent("incbutton1")->Click(true);
    options->FindComponent("decbutton2")->Click(true);
    options->FindComponent("decbutton2")->Click(true);
    options->FindComponent("incbutton5")->Click(true);
    EXPECT_EQ(RowOf(*options, 1).index, 13);
    EXPECT_EQ(RowOf(*options, 2).index, 1);
    EXPECT_EQ(Shown(*options, 2), ".|..............");
    EXPECT_EQ(RowOf(*options, 5).index, 1);
    EXPECT_EQ(Shown(*options, 5), "No");
    EXPECT_EQ(Settings().systemcursor, 0);

    // The spare pair has no row: nothing changes.
    const std::vector<OptionsScreen::Row> before = options->GetRows();
    options->Step(6);
    options->Step(-6);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(options->GetRows()[i].index, before[i].index);
}

// The row lists the manager's available languages by name, in the manager's order, and starts at
// the current language.
TEST_F(OptionsFixture, TheLanguageRowListsTheLanguagesAndSwitchesToTheChosenOne)
{
    IntrusivePtr<OptionsScreen> options = Open();
    const OptionsScreen::Row& row = RowOf(*options, 4);
    std::vector<std::string> expected;
    for (const int language : LanguageManager::Instance().GetAvailableLanguages())
        expected.push_back(GetLanguageName(language));
    ASSERT_EQ(row.values, expected);
    ASSERT_GE(row.values.size(), 2u) << "the data set ships two languages";
    const auto currentName = [] { return GetLanguageName(LanguageManager::Instance().GetCurrentLanguage()); };
    EXPECT_EQ(row.values[static_cast<size_t>(row.index)], currentName());

    // Stepping wraps modulo the number of languages (with two, index 1 goes to 0) and makes the
    // chosen language current; Step(-4) brings back the start.
    const int32_t start = row.index;
    options->Step(4);
    const int32_t next = (start + 1) % static_cast<int32_t>(row.values.size());
    EXPECT_EQ(RowOf(*options, 4).index, next);
    EXPECT_EQ(currentName(), row.values[static_cast<size_t>(next)]);
    options->Step(-4);
    EXPECT_EQ(currentName(), row.values[static_cast<size_t>(start)]);

    // A name the manager does not know only changes the text: a second language row stepped after
    // the real one leaves the language the real row chose.
    options->AddRow(4, {"Klingon", "Elvish"}, 0);
    options->Step(4);
    EXPECT_EQ(options->GetRows().back().index, 1);
    EXPECT_EQ(RowOf(*options, 4).index, next);
    EXPECT_EQ(currentName(), options->GetRows()[3].values[static_cast<size_t>(next)]);
}

// Each bar position survives OK, the written "config.xml" and a fresh read of it; Cancel keeps and
// saves the steps taken just as OK does.
TEST_F(OptionsFixture, EveryVolumePositionSurvivesASaveAndARestart)
{
    // Sound starts at position 0 and music at 15. Position steps up and 15 - position steps down
    // bring both bars to the same position; for example at 4, four Step(1) calls and eleven
    // Step(-2) calls give 4 and 4.
    for (int32_t position = 0; position <= 15; ++position)
    {
        for (const char* button : {"okbutton", "cancelbutton"})
        {
            SCOPED_TRACE(std::to_string(position) + " " + button);
            Settings().soundvolume = 0.0f;
            Settings().musicvolume = 1.0f;
            IntrusivePtr<OptionsScreen> options = Open();
            for (int32_t i = 0; i < position; ++i)
                options->Step(1);
            for (int32_t i = 15; i > position; --i)
                options->Step(-2);
            // Closing through either button writes the configuration file, so the reload below has
            // something to read.
            options->FindComponent(button)->Click(true);
            FramesUntilGone("OptionsScreen");
            ASSERT_EQ(ScreenManager::Instance().FindScreen("OptionsScreen"), nullptr);

            // Overwriting both volumes with 0.5 (position 8 when rounded) means the reopened rows
            // can show the position only if Load restored it from the file.
            Settings().soundvolume = 0.5f;
            Settings().musicvolume = 0.5f;
            ASSERT_TRUE(EngineConfig::Instance().Load());
            IntrusivePtr<OptionsScreen> reopened = Open();
            EXPECT_EQ(RowOf(*reopened, 1).index, position);
            EXPECT_EQ(RowOf(*reopened, 2).index, position);
            ScreenManager::Instance().RemoveAllScreens();
        }
    }
}

// The credits button first closes the options. A frame later the options are still closing and no
// credits exist yet; the credits appear and sit on top only once the options are gone.
TEST_F(OptionsFixture, TheCreditsComeOnlyAfterTheOptionsHaveClosedAndCloseBackToTheLobby)
{
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    IntrusivePtr<OptionsScreen> options = Open();
    Frame();
    options->FindComponent("creditsbutton")->Click(true);
    Frame();
    EXPECT_NE(ScreenManager::Instance().FindScreen("OptionsScreen"), nullptr) << "still closing";
    EXPECT_EQ(ScreenManager::Instance().FindScreen("CreditsScreen"), nullptr);
    FramesUntilGone("OptionsScreen");
    const IntrusivePtr<Screen> credits = ScreenManager::Instance().FindScreen("CreditsScreen");
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(ScreenManager::Instance().GetTopScreen(), credits);

    // Five drawn frames of the 800 x 600 window; each rectangle count tests a known place of the
    // credits box, and a count of 0 over the player list shows no light text there.
    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_FALSE(pixels.empty());
    using testsupport::CountPixels;
    // The credit lines on the box's face, its two golden buttons, and the lobby's dark player list
    // beside the box.
    EXPECT_GT(CountPixels(pixels, 250, 245, 550, 355, testsupport::IsLightText), 400) << "the credit lines";
    EXPECT_GT(CountPixels(pixels, 280, 390, 380, 410, testsupport::IsGold), 600) << "OK";
    EXPECT_GT(CountPixels(pixels, 420, 390, 520, 410, testsupport::IsGold), 600) << "Close";
    EXPECT_EQ(CountPixels(pixels, 640, 50, 780, 470, testsupport::IsLightText), 0) << "the empty player list";
    // The pixel at x 400, y 220 is on the box face, where blue must exceed red.
    const uint32_t face = pixels[static_cast<size_t>(220 * 800 + 400)];
    EXPECT_GT(face & 0xFFu, face >> 16 & 0xFFu) << "the box's blue-grey face";
    // The directory is created before saving so the picture can be written on a clean build.
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/credits.png"));

    // Cancel on the credits closes them and leaves the lobby as the top screen again.
    credits->FindComponent("cancelbutton")->Click(true);
    FramesUntilGone("CreditsScreen");
    EXPECT_EQ(ScreenManager::Instance().FindScreen("CreditsScreen"), nullptr);
    EXPECT_EQ(ScreenManager::Instance().GetTopScreen().Get(), lobby.Get());
}

// The lobby's options button reaches the options through the installed screens; installing null at
// the end leaves no installed screens for later tests.
TEST_F(OptionsFixture, TheLobbysOptionsButtonOpensTheOptionsThroughTheInstalledScreens)
{
    ClientScreens::Install(std::make_unique<GameClientScreens>());
    const IntrusivePtr<LocationScreen> lobby = OpenLobby();
    lobby->FindComponent("optionsbutton")->Click(true);
    const IntrusivePtr<Screen> top = ScreenManager::Instance().GetTopScreen();
    EXPECT_NE(dynamic_cast<OptionsScreen*>(top.Get()), nullptr);
    ClientScreens::Install(nullptr);
}

TEST_F(OptionsFixture, TheOptionsAreDrawnOverTheLobbyAndSavedAsAPicture)
{
    (void)OpenLobby();
    Settings().soundvolume = 0.8f;
    Settings().musicvolume = 0.4f;
    OpenOptionsScreen();
    const std::vector<uint32_t> pixels = DrawFrames(5);
    ASSERT_FALSE(pixels.empty());
    // The options panel's dark face at the middle of the window.
    const uint32_t middle = pixels[static_cast<size_t>(300 * 800 + 400)] & 0xFFFFFFu;
    EXPECT_LT(middle >> 16 & 0xFF, 0x60u);
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/options.png"));
}

} // namespace
