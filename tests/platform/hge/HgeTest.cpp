/*
 * Checks an HGE-style engine interface built on SDL: creating the interface and its shared states,
 * seeded random numbers, resource lookup by name and, on the dummy video driver with a fake clock,
 * the frame loop, the frame-rate cap, window events and keyboard, mouse and text input. The engine
 * reports through plain callback functions, which write into globals that the fixture resets
 * before each test. Tests inject SDL events through hgetest, run one frame with StepFrame, and
 * then read what the interface hands out for that frame. FramesUntilQuiet and PlayKeyScript step
 * many frames and compare per-frame snapshots with expected tables.
 */
#include "platform/hge/hge.h"

#include "platform/hge/HgeTestDriver.h"
#include "tests/platform/hge/HgeTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace hgetestsupport;

// Callbacks are plain functions; they report through these.
int g_frames = 0;
// Zero means CountingFrame never asks to stop; a positive n ends the loop on the n-th frame.
int g_framesToRun = 0;
int g_exitAsked = 0;
bool g_allowExit = false;
int g_focusLost = 0;
int g_focusGained = 0;
// Points at the fixture's clock during a test and is null otherwise; CountingFrame records frame
// times only while it is set.
FakeClock* g_clock = nullptr;
// Seconds the fake clock moves forward inside each frame, standing in for the frame's own work.
double g_workPerFrame = 0;
// Clock time at the start of each frame, so neighbouring entries differ by the whole frame
// spacing, including any sleep.
std::vector<double> g_frameTimes;

// Counts every call and returns true once the count reaches g_framesToRun, which ends the loop:
// with g_framesToRun 5, the fifth call returns true.
bool CountingFrame()
{
    ++g_frames;
    if (g_clock) {
        // The time is recorded before the work is added, so the gap to the next entry covers both
        // the work and the engine's sleep.
        g_frameTimes.push_back(g_clock->now);
        g_clock->now += g_workPerFrame;
    }
    return g_framesToRun > 0 && g_frames >= g_framesToRun;
}

// Counts each time the engine asks whether it may close; g_allowExit is the answer it gets.
bool ExitCallback()
{
    ++g_exitAsked;
    return g_allowExit;
}

// Both focus callbacks only count their calls and answer false.
bool FocusLost()
{
    ++g_focusLost;
    return false;
}

bool FocusGained()
{
    ++g_focusGained;
    return false;
}

// Each test gets a freshly opened window on the dummy driver, with the fake clock installed and
// all four callbacks set.
class HgeDummyVideo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The globals outlive each test, so every count, limit and recorded time starts again from
        // zero here.
        g_frames = g_framesToRun = g_exitAsked = g_focusLost = g_focusGained = 0;
        g_allowExit = false;
        g_workPerFrame = 0;
        g_frameTimes.clear();
        g_clock = &clock;
        // The clock is installed before OpenWindow, so the window's frames are timed against it.
        clock.Install();
        hge = OpenWindow();
        ASSERT_NE(hge, nullptr);
        hge->System_SetState(HGE_FRAMEFUNC, CountingFrame);
        hge->System_SetState(HGE_EXITFUNC, ExitCallback);
        hge->System_SetState(HGE_FOCUSLOSTFUNC, FocusLost);
        hge->System_SetState(HGE_FOCUSGAINFUNC, FocusGained);
    }
    void TearDown() override
    {
        // The window is closed before g_clock is cleared.
        Close(hge);
        g_clock = nullptr;
    }

    FakeClock clock;
    HGE* hge = nullptr;
};

// Only the matching interface version is accepted, and every holder gets the same shared object.
TEST(Hge, CreateAsksForTheInterfaceVersion)
{
    // A version other than HGE_VERSION is refused with null.
    EXPECT_EQ(hgeCreate(0x153), nullptr);
    HGE* first = hgeCreate(HGE_VERSION);
    HGE* second = hgeCreate(HGE_VERSION);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // States outlive one holder's release while another holds the interface.
    first->System_SetState(HGE_TITLE, "Tarvik client 0.1");
    // After one release the other holder still reads the title that was set, so the states are not
    // reset while the interface is held.
    first->Release();
    EXPECT_STREQ(second->System_GetState(HGE_TITLE), "Tarvik client 0.1");
    second->Release();
}

TEST(Hge, StatesKeepTheirValues)
{
    HGE* hge = hgeCreate(HGE_VERSION);
    // The defaults are an 800 by 600 window.
    EXPECT_EQ(hge->System_GetState(HGE_SCREENWIDTH), 800);
    EXPECT_EQ(hge->System_GetState(HGE_SCREENHEIGHT), 600);
    EXPECT_TRUE(hge->System_GetState(HGE_WINDOWED));
    hge->System_SetState(HGE_WINDOWED, false);
    hge->System_SetState(HGE_HIDEMOUSE, true);
    hge->System_SetState(HGE_FPS, 300);
    hge->System_SetState(HGE_SCREENBPP, 32);
    hge->System_SetState(HGE_SEED, 0x0FACE0FF);
    // A pointer made from an integer is accepted for HGE_ICON but not kept: it reads back as an
    // empty string.
    hge->System_SetState(HGE_ICON, reinterpret_cast<const char*>(101)); // a resource number: ignored
    EXPECT_FALSE(hge->System_GetState(HGE_WINDOWED));
    EXPECT_TRUE(hge->System_GetState(HGE_HIDEMOUSE));
    EXPECT_EQ(hge->System_GetState(HGE_FPS), 300);
    EXPECT_EQ(hge->System_GetState(HGE_SEED), 0x0FACE0FF);
    EXPECT_STREQ(hge->System_GetState(HGE_ICON), "");
    // Without an open window the window id reads 0.
    EXPECT_EQ(hge->System_GetState(HGE_WINDOWID), 0);
    hge->Release();
}

// 2000 draws check that both bounds are inclusive, that values near both ends of the range come
// up, and that seeding again with 7 replays the same floats.
TEST(Hge, RandomNumbersStayInRangeAndFollowTheSeed)
{
    HGE* hge = hgeCreate(HGE_VERSION);
    hge->Random_Seed(7);
    std::vector<float> first;
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const float value = hge->Random_Float(-2.0f, 2.0f);
        ASSERT_GE(value, -2.0f);
        ASSERT_LE(value, 2.0f);
        sawLow = sawLow || value < -1.9f;
        sawHigh = sawHigh || value > 1.9f;
        if (i < 5)
            first.push_back(value);
        const int n = hge->Random_Int(3, 5);
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 5);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // The replay alternates float and int draws as the first loop did, so each replayed float
    // comes from the same place in the sequence, should both kinds of draw share one generator.
    hge->Random_Seed(7);
    for (float value : first) {
        EXPECT_EQ(hge->Random_Float(-2.0f, 2.0f), value);
        (void)hge->Random_Int(3, 5);
    }
    hge->Release();
}

// A leading slash or backslash, backslashes, an optional data/ prefix and any letter case all
// resolve to the file under data/ in the working folder.
TEST(Hge, ResourceLoadFollowsTheResourceNameRule)
{
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    // Resources are looked up from the working folder, which is moved to the test folder here and
    // moved back at the end.
    fs::current_path(testsupport::TestFolder());
    ASSERT_TRUE(testsupport::WriteTextFile("data/Texture/Effect/Black.txt", "abc"));
    HGE* hge = hgeCreate(HGE_VERSION);
    for (const char* name : {"\\texture\\effect\\black.txt", "/Texture/Effect/Black.txt", "data/texture/EFFECT/black.TXT"}) {
        uint32_t size = 0;
        void* data = hge->Resource_Load(name, &size);
        ASSERT_NE(data, nullptr) << name;
        EXPECT_EQ(size, 3u);
        EXPECT_EQ(std::string(static_cast<const char*>(data), size), "abc");
        hge->Resource_Free(data);
    }
    // Size starts at 7 so the check below sees the failed load write 0 into it.
    uint32_t size = 7;
    EXPECT_EQ(hge->Resource_Load("/texture/effect/white.txt", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(hge->Resource_Load("", &size), nullptr);
    // An existing folder matches the name, yet the load still gives null.
    EXPECT_EQ(hge->Resource_Load("data/texture", &size), nullptr); // a folder is no resource
    // Effect_Load uses the same name rule and gives a non-zero handle; Music_Load gives 0 for a
    // missing file.
    const HEFFECT effect = hge->Effect_Load("/texture/effect/black.txt");
    EXPECT_NE(effect, 0u);
    EXPECT_EQ(hge->Music_Load("/nothing.it"), 0u);
    hge->Effect_Free(effect);
    hge->Release();
    fs::current_path(previous);
}

// The log goes to hgelog.txt in the test folder; System_Log formats printf-style and ends each
// entry with a newline.
TEST_F(HgeDummyVideo, InitiateOpensTheWindowAndLogs)
{
    EXPECT_EQ(hgetest::VideoDriver(), "dummy");
    EXPECT_NE(hge->System_GetState(HGE_WINDOWID), 0);
    hge->System_Log("Texture %s: %d", "a.png", 5);
    const std::string log = testsupport::ReadTextFile(testsupport::TestFolder() + "/hgelog.txt");
    EXPECT_NE(log.find("Graphics layer started"), std::string::npos);
    EXPECT_NE(log.find("Texture a.png: 5\n"), std::string::npos);
}

TEST_F(HgeDummyVideo, StartWithoutFrameFunctionFails)
{
    hge->System_SetState(HGE_FRAMEFUNC, nullptr);
    // Start refuses to run without a frame function and leaves this exact message.
    EXPECT_FALSE(hge->System_Start());
    EXPECT_STREQ(hge->System_GetErrorMessage(), "System_Start: No frame function defined");
}

TEST_F(HgeDummyVideo, StartRunsFramesUntilTheFrameFunctionAnswersTrue)
{
    g_framesToRun = 5;
    // The loop ends on the fifth frame, when CountingFrame answers true.
    EXPECT_TRUE(hge->System_Start());
    EXPECT_EQ(g_frames, 5);
}

// At 64 fps the period is 1/64 = 0.015625 s and each frame works 1/256 = 0.00390625 s, so the
// engine sleeps 0.01171875 s between frames: 129 gaps among 130 frames make 1.51171875 s slept in
// all.
TEST_F(HgeDummyVideo, FrameRateCapSpacesFramesWithTheInjectedClock)
{
    hge->System_SetState(HGE_FPS, 64);
    g_workPerFrame = 1.0 / 256; // each frame works a quarter of its period
    for (int i = 0; i < 130; ++i)
        ASSERT_FALSE(hgetest::StepFrame());
    ASSERT_EQ(g_frameTimes.size(), 130u);
    for (size_t i = 1; i < g_frameTimes.size(); ++i)
        ASSERT_DOUBLE_EQ(g_frameTimes[i] - g_frameTimes[i - 1], 1.0 / 64) << i;
    EXPECT_DOUBLE_EQ(clock.slept, 129 * (1.0 / 64 - 1.0 / 256));
    // The reported rate and delta follow the fake clock, not real time.
    EXPECT_EQ(hge->Timer_GetFPS(), 64);
    EXPECT_FLOAT_EQ(hge->Timer_GetDelta(), 1.0f / 64);

    // A frame slower than the period is followed at once, then the period holds again: no burst
    // of catch-up frames.
    g_workPerFrame = 0.1;
    ASSERT_FALSE(hgetest::StepFrame());
    g_workPerFrame = 0;
    // The frame after the 0.1 s frame starts without a sleep; the two after it sleep once each, so
    // the gaps read 0.1, 1/64 and 1/64.
    const int sleepsBefore = clock.sleeps;
    ASSERT_FALSE(hgetest::StepFrame());
    EXPECT_EQ(clock.sleeps, sleepsBefore);
    ASSERT_FALSE(hgetest::StepFrame());
    ASSERT_FALSE(hgetest::StepFrame());
    EXPECT_EQ(clock.sleeps, sleepsBefore + 2);
    const size_t n = g_frameTimes.size();
    EXPECT_NEAR(g_frameTimes[n - 3] - g_frameTimes[n - 4], 0.1, 1e-9);
    EXPECT_NEAR(g_frameTimes[n - 2] - g_frameTimes[n - 3], 1.0 / 64, 1e-9);
    EXPECT_NEAR(g_frameTimes[n - 1] - g_frameTimes[n - 2], 1.0 / 64, 1e-9);
}

// With the cap off no frame sleeps, and 0.004 s of work per frame gives 1 / 0.004 = 250 fps.
TEST_F(HgeDummyVideo, WithoutCapFramesFollowEachOther)
{
    hge->System_SetState(HGE_FPS, 0);
    g_workPerFrame = 0.004;
    for (int i = 0; i < 300; ++i)
        ASSERT_FALSE(hgetest::StepFrame());
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_EQ(hge->Timer_GetFPS(), 250);
}

TEST_F(HgeDummyVideo, CloseAsksTheExitCallback)
{
    // A refused close still runs the frame (g_frames becomes 1); an allowed close ends the loop
    // before the frame function is called, so g_frames stays 1.
    hgetest::InjectClose();
    EXPECT_FALSE(hgetest::StepFrame()); // refused: the loop goes on
    EXPECT_EQ(g_exitAsked, 1);
    EXPECT_EQ(g_frames, 1);
    g_allowExit = true;
    hgetest::InjectClose();
    EXPECT_TRUE(hgetest::StepFrame());
    EXPECT_EQ(g_exitAsked, 2);
    EXPECT_EQ(g_frames, 1);
}

// Three focus events before one frame each call their callback: two losses and one gain.
TEST_F(HgeDummyVideo, FocusChangesCallTheirCallbacks)
{
    hgetest::InjectFocus(false);
    hgetest::InjectFocus(true);
    hgetest::InjectFocus(false);
    EXPECT_FALSE(hgetest::StepFrame());
    EXPECT_EQ(g_focusLost, 2);
    EXPECT_EQ(g_focusGained, 1);
}

// SDL keys are reported as virtual key codes: A as 'A', right Ctrl as 0x11, Backspace as 0x08.
TEST_F(HgeDummyVideo, KeysAreReportedByVirtualKeyCode)
{
    hgetest::InjectKey(SDL_SCANCODE_A, SDLK_a, true);
    hgetest::InjectKey(SDL_SCANCODE_RCTRL, SDLK_RCTRL, true);
    ASSERT_FALSE(hgetest::StepFrame());
    // Input_GetKey gives one key per frame, and the waiting key does not count as held until its
    // own frame.
    EXPECT_EQ(hge->Input_GetKey(), 'A'); // the first key of the frame; the second waits
    EXPECT_TRUE(hge->Input_GetKeyState('A'));
    EXPECT_FALSE(hge->Input_GetKeyState(0x11));
    // Codes 0 and 999 read as not held rather than failing.
    EXPECT_FALSE(hge->Input_GetKeyState(0));
    EXPECT_FALSE(hge->Input_GetKeyState(999));
    ASSERT_FALSE(hgetest::StepFrame());
    EXPECT_EQ(hge->Input_GetKey(), 0x11);
    EXPECT_TRUE(hge->Input_GetKeyState('A'));
    EXPECT_TRUE(hge->Input_GetKeyState(0x11));

    hgetest::InjectKey(SDL_SCANCODE_A, SDLK_a, false);
    ASSERT_FALSE(hgetest::StepFrame());
    EXPECT_EQ(hge->Input_GetKey(), 0); // pressed in an earlier frame only
    EXPECT_FALSE(hge->Input_GetKeyState('A'));
    EXPECT_TRUE(hge->Input_GetKeyState(0x11)); // still held

    hgetest::InjectKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true);
    ASSERT_FALSE(hgetest::StepFrame());
    // An auto-repeat of a held key is handed out as a new press, while a repeat that comes after
    // the key's release is ignored.
    hgetest::InjectKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true, true); // auto-repeat counts
    ASSERT_FALSE(hgetest::StepFrame());
    EXPECT_EQ(hge->Input_GetKey(), 0x08);
    hgetest::InjectKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false);
    ASSERT_FALSE(hgetest::StepFrame());
    hgetest::InjectKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true, true); // of a key not held: nothing
    ASSERT_FALSE(hgetest::StepFrame());
    EXPECT_EQ(hge->Input_GetKey(), 0);
    EXPECT_FALSE(hge->Input_GetKeyState(0x08));
}

// UTF-8 text is converted into the code page set by HGE_CODEPAGE; a character the page lacks
// becomes '?'.
TEST_F(HgeDummyVideo, TypedCharactersComeInTheCodePage)
{
    struct Case {
        int codePage;
        const char* utf8;
        int expected;
    };
    const Case cases[] = {
        {1252, "a", 'a'},       {1252, "\xC3\xA9", 0xE9}, // e acute
        {1251, "\xD0\x96", 0xC6},                          // Cyrillic Zhe
        {1252, "\xD0\x96", '?'},                           // not in Western European
        {1250, "\xC5\x82", 0xB3},                          // Polish l with stroke
        {1252, "\xE2\x82\xAC", 0x80},                      // euro sign
    };
    for (const Case& c : cases) {
        hge->System_SetState(HGE_CODEPAGE, c.codePage);
        hgetest::InjectText(c.utf8);
        ASSERT_FALSE(hgetest::StepFrame());
        EXPECT_EQ(hge->Input_GetChar(), c.expected) << c.codePage << " " << c.utf8;
    }
    // A frame with no text gives character 0.
    ASSERT_FALSE(hgetest::StepFrame());
    EXPECT_EQ(hge->Input_GetChar(), 0);
}

// What one frame shows of a burst of window events that came in before it.
struct FrameInput {
    // The virtual key pressed in the frame, or 0.
    int key;
    int character;
    // Whether virtual key 1, the left button, is held in the frame.
    bool left;
    float x;
    float y;
    bool operator==(const FrameInput&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FrameInput& input)
{
    return out << "{key " << input.key << ", char " << input.character << ", left " << input.left << ", at "
               << input.x << "," << input.y << "}";
}

// Steps frames until one shows no key, no character and no change of the left button.
std::vector<FrameInput> FramesUntilQuiet(HGE& hge)
{
    std::vector<FrameInput> frames;
    // The left button's state before the first frame, so that a change can be seen in that very
    // frame.
    bool leftBefore = hge.Input_GetKeyState(1);
    // At most 100 frames, so a queue that never drains ends the loop anyway.
    for (int frame = 0; frame < 100; ++frame) {
        if (hgetest::StepFrame())
            break;
        FrameInput input{hge.Input_GetKey(), hge.Input_GetChar(), hge.Input_GetKeyState(1), 0, 0};
        hge.Input_GetMousePos(&input.x, &input.y);
        // The quiet frame itself is left out; the mouse position alone does not keep a frame from
        // being quiet.
        if (input.key == 0 && input.character == 0 && input.left == leftBefore)
            break;
        leftBefore = input.left;
        frames.push_back(input);
    }
    return frames;
}

// Several text events, some of several characters, come out one character per frame in the order
// typed.
TEST_F(HgeDummyVideo, TextTypedFasterThanTheFramesComesOneCharacterPerFrameInOrder)
{
    hge->System_SetState(HGE_CODEPAGE, 1252);
    // As a window reports it: several text events, one of several characters, keys between them.
    for (const char* text : {"He", "l", "lo, world! ", "\xC3\xA4\xC3\xB6\xC3\xBC 123"})
        hgetest::InjectText(text);
    std::string typed;
    for (const FrameInput& frame : FramesUntilQuiet(*hge))
        typed += static_cast<char>(frame.character);
    EXPECT_EQ(typed, "Hello, world! \xE4\xF6\xFC 123");

    // A key comes in the frame of the character it typed; the next key waits for the next frame.
    hgetest::InjectKey(SDL_SCANCODE_A, SDLK_a, true);
    hgetest::InjectText("a");
    hgetest::InjectKey(SDL_SCANCODE_A, SDLK_a, false);
    hgetest::InjectKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true);
    hgetest::InjectKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false);
    hgetest::InjectKey(SDL_SCANCODE_B, SDLK_b, true);
    hgetest::InjectText("b");
    const std::vector<FrameInput> frames = FramesUntilQuiet(*hge);
    const std::vector<FrameInput> expected = {
        {'A', 'a', false, 0, 0}, {0x08, 0, false, 0, 0}, {'B', 'b', false, 0, 0}};
    EXPECT_EQ(frames, expected);
    // Backspace was released within its frame, so it is up afterwards, while B has no release and
    // stays held.
    EXPECT_FALSE(hge->Input_GetKeyState(0x08));
    EXPECT_TRUE(hge->Input_GetKeyState('B'));
}

// Each press and each release of the left button gets its own frame, and each frame shows the
// mouse position at the time of that event.
TEST_F(HgeDummyVideo, EveryPressAndReleaseWithinOneFrameIsSeenInOrderWhereItHappened)
{
    hgetest::InjectMouseMove(100, 50);
    hgetest::InjectMouseButton(SDL_BUTTON_LEFT, true);
    hgetest::InjectMouseButton(SDL_BUTTON_LEFT, false);
    hgetest::InjectMouseMove(200, 60);
    hgetest::InjectMouseButton(SDL_BUTTON_LEFT, true);
    hgetest::InjectMouseMove(210, 70);
    hgetest::InjectMouseButton(SDL_BUTTON_LEFT, false);
    hgetest::InjectMouseMove(300, 80);
    const std::vector<FrameInput> expected = {
        {0, 0, true, 100, 50}, {0, 0, false, 100, 50}, {0, 0, true, 200, 60}, {0, 0, false, 210, 70}};
    EXPECT_EQ(FramesUntilQuiet(*hge), expected);
    float x = 0, y = 0;
    hge->Input_GetMousePos(&x, &y);
    // Once the queue is drained, the position is the last move, 300,80.
    EXPECT_EQ(x, 300.0f);
    EXPECT_EQ(y, 80.0f);
}

// The keys of the event tables below, by letter: the left arrow, A, B, Ctrl and Shift.
struct TableKey {
    char letter;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int virtualKey;
};
// The virtual key column is the code that Input_GetKey and Input_GetKeyState are queried with.
constexpr TableKey kTableKeys[] = {{'L', SDL_SCANCODE_LEFT, SDLK_LEFT, 0x25},
                                   {'A', SDL_SCANCODE_A, SDLK_a, 'A'},
                                   {'B', SDL_SCANCODE_B, SDLK_b, 'B'},
                                   {'C', SDL_SCANCODE_LCTRL, SDLK_LCTRL, 0x11},
                                   {'S', SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0x10}};

// What one frame shows of the keyboard: the key pressed in it and the character typed in it (0 for
// none), and the letters of the table's keys held, in the table's order.
struct KeyFrame {
    char key;
    // Letters of the held keys in the table's order L, A, B, C, S, so B held with Ctrl reads "BC".
    std::string held;
    char character;
    bool operator==(const KeyFrame&) const = default;
};

std::ostream& operator<<(std::ostream& out, const KeyFrame& frame)
{
    return out << "{key " << (frame.key ? std::string(1, frame.key) : "-") << ", held \"" << frame.held
               << "\", char " << (frame.character ? std::string(1, frame.character) : "-") << "}";
}

// Injects the events of `script` and steps one frame per expected frame. Words: "L+" presses the
// key of letter L, "L-" lets it go, "L*" is one auto-repeat and "L*30" thirty; "=x" types x; "|"
// ends the events before one frame and begins those before the next.
std::vector<KeyFrame> PlayKeyScript(HGE& hge, const std::string& script, size_t frames)
{
    // before[i] holds the words injected before frame i; it starts with one group so the words
    // before the first "|" go to frame 0. For example "L+ L*3 | L*3" gives {{"L+","L*3"},{"L*3"}}.
    std::vector<std::vector<std::string>> before(1);
    size_t start = 0;
    while (start < script.size()) {
        // find gives npos after the last word, and min turns that into the end of the script;
        // double spaces give empty words, which are skipped.
        const size_t end = std::min(script.find(' ', start), script.size());
        const std::string word = script.substr(start, end - start);
        start = end + 1;
        if (word == "|")
            before.emplace_back();
        else if (!word.empty())
            before.back().push_back(word);
    }
    std::vector<KeyFrame> shown;
    for (size_t frame = 0; frame < frames; ++frame) {
        // Frames past the last group get no events, which lets the tables list trailing frames
        // where queued events drain.
        for (const std::string& word : frame < before.size() ? before[frame] : std::vector<std::string>{}) {
            if (word[0] == '=') {
                hgetest::InjectText(word.substr(1));
                continue;
            }
            const TableKey* key = nullptr;
            for (const TableKey& candidate : kTableKeys)
                if (candidate.letter == word[0])
                    key = &candidate;
            // An unknown letter or a bare letter fails the test and returns the frames shown so
            // far.
            if (!key || word.size() < 2) {
                ADD_FAILURE() << "unknown word " << word;
                return shown;
            }
            // "L*30" injects 30 repeats, while "L*", "L+" and "L-" inject one event; '*' counts as
            // a press that carries the repeat flag.
            const int count = word[1] == '*' && word.size() > 2 ? std::stoi(word.substr(2)) : 1;
            for (int i = 0; i < count; ++i)
                hgetest::InjectKey(key->scancode, key->keycode, word[1] != '-', word[1] == '*');
        }
        if (hgetest::StepFrame()) {
            ADD_FAILURE() << "the loop ended";
            return shown;
        }
        // The key letter is found by matching Input_GetKey against each table key's virtual key.
        KeyFrame input{0, "", static_cast<char>(hge.Input_GetChar())};
        for (const TableKey& key : kTableKeys) {
            if (hge.Input_GetKey() == key.virtualKey)
                input.key = key.letter;
            if (hge.Input_GetKeyState(key.virtualKey))
                input.held += key.letter;
        }
        shown.push_back(input);
    }
    return shown;
}

// Frames slower than the key repeat: a key's auto-repeats that come before a frame takes one count
// once, so a key is up in the frame its release is handed out; a tap is still one frame's press,
// characters all come in order, and a key pressed with a modifier sees it held.
TEST_F(HgeDummyVideo, AKeyIsUpOnceItsReleaseIsHandedOutHoweverManyRepeatsCameBefore)
{
    struct Case {
        const char* name;
        const char* script;
        std::vector<KeyFrame> frames;
    };
    // In the last case B's press comes in the frame that hands out the last queued 'a', and b
    // follows in the frame after.
    const Case cases[] = {
        {"held, 30 repeats and let go before one frame", "L+ L*30 L-",
         {{'L', "L", 0}, {0, "", 0}, {0, "", 0}}},
        {"held through slow frames: one repeat per frame", "L+ L*3 | L*3 | L*2 L-",
         {{'L', "L", 0}, {'L', "L", 0}, {0, "", 0}, {0, "", 0}}},
        {"a tap", "L+ L-", {{'L', "L", 0}, {0, "", 0}}},
        {"a tap with a repeat in it", "L+ L* L-", {{'L', "L", 0}, {0, "", 0}, {0, "", 0}}},
        {"a repeat after the release", "L+ L- L*", {{'L', "L", 0}, {0, "", 0}, {0, "", 0}}},
        {"held twice", "L+ L* L- L+ L*2 L-", {{'L', "L", 0}, {0, "", 0}, {'L', "L", 0}, {0, "", 0}, {0, "", 0}}},
        {"a key pressed with Ctrl", "C+ B+ B- C-", {{'C', "C", 0}, {'B', "BC", 0}, {0, "", 0}}},
        {"Ctrl repeating, then a key pressed with it", "C+ C*2 B+ | | B- C-",
         {{'C', "C", 0}, {'C', "C", 0}, {'B', "BC", 0}, {0, "", 0}}},
        {"Ctrl let go before its repeat was taken", "C+ C*2 B+ B- C-", {{'C', "C", 0}, {'B', "BC", 0}, {0, "", 0}}},
        {"a held letter typing", "A+ =a A* =a A* =a A* =a A-",
         {{'A', "A", 'a'}, {0, "", 'a'}, {0, "", 'a'}, {0, "", 'a'}, {0, "", 0}}},
        {"a held capital", "S+ A+ =A A* =A A* =A A- S-",
         {{'S', "S", 0}, {'A', "AS", 'A'}, {0, "", 'A'}, {0, "", 'A'}, {0, "", 0}}},
        {"a key pressed after a held letter's characters", "A+ =a A* =a A* =a A- B+ =b B-",
         {{'A', "A", 'a'}, {0, "", 'a'}, {'B', "B", 'a'}, {0, "", 'b'}, {0, "", 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayKeyScript(*hge, c.script, c.frames.size()), c.frames) << c.name;
}

// The two control keys (and the two shift keys) share one virtual key: letting one go while the
// other is held leaves it held, with or without the held one's auto-repeats.
TEST_F(HgeDummyVideo, ASharedVirtualKeyStaysHeldUntilTheLastOfItsKeysIsLetGo)
{
    struct Pair {
        SDL_Scancode first;
        SDL_Keycode firstKey;
        SDL_Scancode second;
        SDL_Keycode secondKey;
        int virtualKey;
    };
    const Pair pairs[] = {{SDL_SCANCODE_LCTRL, SDLK_LCTRL, SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0x11},
                          {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0x10}};
    for (const Pair& pair : pairs) {
        hgetest::InjectKey(pair.first, pair.firstKey, true);
        hgetest::InjectKey(pair.second, pair.secondKey, true);
        // Two frames, because only one press is handed out per frame and the second key's press
        // waits for the next one.
        ASSERT_FALSE(hgetest::StepFrame());
        ASSERT_FALSE(hgetest::StepFrame());
        EXPECT_TRUE(hge->Input_GetKeyState(pair.virtualKey));

        hgetest::InjectKey(pair.first, pair.firstKey, false);
        ASSERT_FALSE(hgetest::StepFrame());
        EXPECT_TRUE(hge->Input_GetKeyState(pair.virtualKey)) << "one of the two is still down";
        hgetest::InjectKey(pair.second, pair.secondKey, true, true);
        ASSERT_FALSE(hgetest::StepFrame());
        EXPECT_TRUE(hge->Input_GetKeyState(pair.virtualKey));

        hgetest::InjectKey(pair.second, pair.secondKey, false);
        ASSERT_FALSE(hgetest::StepFrame());
        EXPECT_FALSE(hge->Input_GetKeyState(pair.virtualKey)) << "both are up";
    }
}

// The left button reads as virtual key 1 and the right as 2; the wheel shows the frame's scroll
// and reads 0 in the next frame without wheel events.
TEST_F(HgeDummyVideo, MouseButtonsAndPosition)
{
    hgetest::InjectMouseMove(120, 45);
    hgetest::InjectMouseButton(SDL_BUTTON_RIGHT, true);
    hgetest::InjectMouseWheel(2);
    ASSERT_FALSE(hgetest::StepFrame());
    float x = 0, y = 0;
    hge->Input_GetMousePos(&x, &y);
    EXPECT_EQ(x, 120.0f);
    EXPECT_EQ(y, 45.0f);
    EXPECT_TRUE(hge->Input_GetKeyState(2));
    EXPECT_FALSE(hge->Input_GetKeyState(1));
    EXPECT_EQ(hge->Input_GetMouseWheel(), 2);

    // Input_SetMousePos changes the reported position at once, without a frame.
    hge->Input_SetMousePos(300, 200);
    hge->Input_GetMousePos(&x, &y);
    EXPECT_EQ(x, 300.0f);
    EXPECT_EQ(y, 200.0f);
    hgetest::InjectMouseButton(SDL_BUTTON_RIGHT, false);
    ASSERT_FALSE(hgetest::StepFrame());
    EXPECT_FALSE(hge->Input_GetKeyState(2));
    EXPECT_EQ(hge->Input_GetMouseWheel(), 0);
}

// A texture filled with white before System_Shutdown still draws white after System_Initiate: a
// quad over a black background shows white at (5,5).
TEST_F(HgeDummyVideo, ShutdownAndInitiateAgainKeepsLoadedTextures)
{
    const HTEXTURE texture = hge->Texture_Create(2, 2);
    uint32_t* pixels = hge->Texture_Lock(texture, false);
    ASSERT_NE(pixels, nullptr);
    pixels[0] = pixels[1] = pixels[2] = pixels[3] = 0xFFFFFFFF;
    hge->Texture_Unlock(texture);
    hge->System_Shutdown();
    ASSERT_TRUE(hge->System_Initiate());
    hgetest::SetFrameCapture(true);
    DrawFrame(hge, 0xFF000000, {MakeQuad(0, 0, 10, 10, texture, 0xFFFFFFFF, BLEND_ALPHABLEND)});
    // The mask compares only the low three bytes of the pixel, leaving out the top one.
    EXPECT_EQ(FramePixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace
