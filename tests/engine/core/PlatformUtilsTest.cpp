/*
 * Exercises the platform helpers: splitting and reading file times, command-line and
 * program-folder lookup, clipboard and message box calls routed through PlatformHooks, and the
 * search for a writable storage folder. The fixture's TearDown destroys the PlatformHooks instance
 * and clears the added absolute folders, so hooks installed by one test never reach the next.
 * Results depend on TZ, LANG, CI and the XDG variables, which tests set or unset before the call
 * under test. StoragePathTest also moves the working folder into the test's own folder and
 * restores it afterwards.
 */
#include "engine/core/PlatformUtils.h"

#include "platform/os/AbsoluteFolders.h"
#include "platform/os/WallClock.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

using testsupport::LogCapture;

namespace {

// File time of 1970-01-01 in 100-ns ticks counted from 1601; Unix seconds times 10000000 plus this
// value give a file time, as the bounds below are built.
constexpr uint64_t kUnixEpoch = 116444736000000000ull;

class PlatformUtilsTest : public ::testing::Test
{
protected:
    // Runs after every test so that hook lambdas capturing a test's locals and folders that test
    // added do not outlive it.
    void TearDown() override
    {
        PlatformHooks::DestroyInstance();
        platform::ClearAddedAbsoluteFolders();
    }
};

TEST_F(PlatformUtilsTest, SplitFileTimeTable)
{
    struct Case
    {
        uint64_t fileTime;
        FileTimeParts parts;
    };
    // File times computed off-line from the calendar.
    const Case cases[] = {
        {0, {1601, 1, 1, 0, 0, 0}},
        {kUnixEpoch, {1970, 1, 1, 0, 0, 0}},
        {125963012960000000ull, {2000, 2, 29, 12, 34, 56}},
        {134432351990000000ull + 9999999, {2026, 12, 31, 23, 59, 59}},
        {94405824010000000ull, {1900, 3, 1, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        // The fourth case adds 9999999 ticks, just under one second, and still expects second 59,
        // so sub-second ticks are dropped rather than rounded.
        const FileTimeParts p = SplitFileTime(c.fileTime);
        EXPECT_EQ(p.year, c.parts.year) << c.fileTime;
        EXPECT_EQ(p.month, c.parts.month) << c.fileTime;
        EXPECT_EQ(p.day, c.parts.day) << c.fileTime;
        EXPECT_EQ(p.hour, c.parts.hour) << c.fileTime;
        EXPECT_EQ(p.minute, c.parts.minute) << c.fileTime;
        EXPECT_EQ(p.second, c.parts.second) << c.fileTime;
    }
}

TEST_F(PlatformUtilsTest, FileTimeNowCountsFrom1601AndShiftsByTheZone)
{
    setenv("TZ", "UTC-3", 1); // POSIX: three hours east of UTC
    tzset();
    // time() truncates to whole seconds, so this lower bound never exceeds the true moment, and
    // the +1 second in the upper bound covers the truncation at the end.
    const uint64_t before = static_cast<uint64_t>(std::time(nullptr)) * 10000000ull + kUnixEpoch;
    const uint64_t utc = GetFileTimeNow(false);
    const uint64_t local = GetFileTimeNow(true);
    const uint64_t utcAfter = GetFileTimeNow(false);
    const uint64_t after = static_cast<uint64_t>(std::time(nullptr) + 1) * 10000000ull + kUnixEpoch;
    EXPECT_GE(utc, before);
    EXPECT_LE(utc, after);
    EXPECT_EQ(utc % 10000, 0u); // millisecond resolution
    // The local reading lies between the two UTC readings, shifted by the zone; bracketing it this
    // way holds however long the process waits between the calls.
    constexpr uint64_t kShift = 3 * 3600 * 10000000ull;
    EXPECT_GE(local, utc + kShift);
    EXPECT_LE(local, utcAfter + kShift);
}

// A fixed wall clock gives exact file times; the zone still shifts the local one. 2026-01-01 00:00 UTC
// is 1767225600 s after 1970; the zone's offset applies to the fixed moment (a zone with summer time
// would show it only in summer).
TEST_F(PlatformUtilsTest, AFixedWallClockGivesExactFileTimes)
{
    setenv("TZ", "UTC+7", 1); // POSIX: seven hours west of UTC
    tzset();
    // The override returns milliseconds since 1970: 1767225600123 ms x 10000 ticks =
    // 17672256001230000, plus kUnixEpoch gives 134116992001230000.
    platform::SetWallClockOverride([] { return int64_t{1767225600123}; });
    EXPECT_EQ(GetFileTimeNow(false), 134116992001230000ull);
    // A zone seven hours west puts local time 7 x 3600 x 10000000 ticks behind UTC.
    EXPECT_EQ(GetFileTimeNow(true), 134116992001230000ull - 7 * 3600 * 10000000ull);
    platform::SetWallClockOverride(nullptr);
    EXPECT_NE(GetFileTimeNow(false), 134116992001230000ull) << "the system clock is back";
}

TEST_F(PlatformUtilsTest, CommandLineArguments)
{
    // Argument 0 is the program path, so the count is at least 1; the indexes count and -1 are out
    // of range and give an empty string.
    const int32_t count = GetCommandLineArgCount();
    ASSERT_GE(count, 1);
    const std::string program = GetCommandLineArg(0);
    EXPECT_NE(program.find("engine_core_tests"), std::string::npos);
    EXPECT_EQ(GetCommandLineArg(count), "");
    EXPECT_EQ(GetCommandLineArg(-1), "");
    // The program folder is derived from argument 0 by the same rule the next test checks.
    EXPECT_EQ(GetProgramFolder(), ProgramFolderOf(program));
    // Only an absolute program path is expected to be registered as an absolute folder.
    if (!program.empty() && program.front() == '/')
    {
        EXPECT_TRUE(platform::IsUnderAbsoluteFolder(program));
    }
}

TEST_F(PlatformUtilsTest, ProgramFolderIsEverythingBeforeTheLastSlash)
{
    const char* cases[][2] = {
        {"/opt/tarvik/core", "/opt/tarvik"}, {"./core", "."}, {"core", "core"}, {"/core", ""}, {"a/b/", "a/b"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ProgramFolderOf(c[0]), c[1]) << c[0];
}

TEST_F(PlatformUtilsTest, ClipboardWithoutTheWindowLibraryCannotBeOpened)
{
    // TearDown destroyed the hooks, so no clipboard is reachable: setting fails and reading gives
    // "".
    EXPECT_FALSE(SetClipboardText("text"));
    EXPECT_EQ(GetClipboardText(), "");
}

TEST_F(PlatformUtilsTest, ClipboardExchangesUnicodeAndConvertsToTheAnsiCodePage)
{
    // This LANG makes the engine treat its text as the code page named in the comments below,
    // converting to UTF-8 for the hooks and back.
    setenv("LANG", "ru_RU.UTF-8", 1);
    std::string board;
    bool open = true;
    // The set hook stores the text only while open is true and reports open as its success.
    PlatformHooks::Instance().m_setClipboardText = [&](const std::string& utf8) {
        if (open)
            board = utf8;
        return open;
    };
    // The get hook fails when the board is closed or empty, which lets the empty-clipboard case be
    // tested.
    PlatformHooks::Instance().m_getClipboardText = [&](std::string& utf8) {
        utf8 = board;
        return open && !board.empty();
    };

    ASSERT_TRUE(SetClipboardText("\xCF\xF0\xE8\xE2\xE5\xF2!")); // "Привет!" in code page 1251
    EXPECT_EQ(board, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82!");
    EXPECT_EQ(GetClipboardText(), "\xCF\xF0\xE8\xE2\xE5\xF2!");

    // Built with explicit lengths so the zero byte and the "tail" after it really stay in the
    // board.
    board = std::string("caf\xC3\xA9 \xE6\x97\xA5", 9) + std::string("\0tail", 5);
    EXPECT_EQ(GetClipboardText(), "caf? ?"); // neither é nor 日 exists in 1251; cut at the zero byte

    // With the board closed, setting fails and reading yields an empty string.
    open = false;
    EXPECT_FALSE(SetClipboardText("x"));
    EXPECT_EQ(GetClipboardText(), "");
}

TEST_F(PlatformUtilsTest, MessageBoxAnswersItsDefaultWhenUnattended)
{
    // Counts hook calls; under CI the hook must never be reached.
    int shown = 0;
    PlatformHooks::Instance().m_showMessageBox = [&](const std::string&, const std::string&, EMessageBoxButtons,
                                                   EMessageBoxIcon) {
        ++shown;
        return EMessageBoxAnswer::No;
    };
    // With CI set, the message box answers its default without calling the hook: Ok for an Ok box,
    // Yes for a Yes/No box.
    ASSERT_NE(std::getenv("CI"), nullptr);
    EXPECT_EQ(ShowSystemMessageBox("text", "caption", EMessageBoxButtons::Ok, EMessageBoxIcon::None),
              EMessageBoxAnswer::Ok);
    EXPECT_EQ(ShowSystemMessageBox("text", "caption", EMessageBoxButtons::YesNo, EMessageBoxIcon::Stop),
              EMessageBoxAnswer::Yes);
    EXPECT_EQ(shown, 0);

    // Without hooks and without CI there is nothing to show the box, and the default Yes is still
    // returned.
    PlatformHooks::DestroyInstance();
    unsetenv("CI");
    EXPECT_EQ(ShowSystemMessageBox("text", "caption", EMessageBoxButtons::YesNo, EMessageBoxIcon::Stop),
              EMessageBoxAnswer::Yes);
}

TEST_F(PlatformUtilsTest, MessageBoxGoesThroughTheHookInUtf8)
{
    unsetenv("CI");
    // The text is converted to UTF-8 before it reaches the hook, the ASCII caption passes
    // unchanged, and the hook's No comes back as the answer.
    setenv("LANG", "pl_PL.UTF-8", 1);
    std::string seenText;
    std::string seenCaption;
    EMessageBoxButtons seenButtons = EMessageBoxButtons::Ok;
    PlatformHooks::Instance().m_showMessageBox = [&](const std::string& text, const std::string& caption,
                                                   EMessageBoxButtons buttons, EMessageBoxIcon) {
        seenText = text;
        seenCaption = caption;
        seenButtons = buttons;
        return EMessageBoxAnswer::No;
    };
    EXPECT_EQ(ShowSystemMessageBox("\xA3\xF3" "d\x9F", "Error", EMessageBoxButtons::YesNo, EMessageBoxIcon::Stop),
              EMessageBoxAnswer::No);
    EXPECT_EQ(seenText, "\xC5\x81\xC3\xB3" "d\xC5\xBA");
    EXPECT_EQ(seenCaption, "Error");
    EXPECT_EQ(seenButtons, EMessageBoxButtons::YesNo);
}

} // namespace

namespace {

namespace fs = std::filesystem;

// Runs in the test's own folder as working folder, with its own data/ folder, and puts the previous
// working folder back afterwards.
class StoragePathTest : public PlatformUtilsTest
{
protected:
    // Records the previous working folder, switches into the test's folder with a data/ subfolder,
    // and keeps the XDG folders that the expected paths are built from.
    void SetUp() override
    {
        m_previous = fs::current_path();
        m_folder = testsupport::TestFolder();
        fs::current_path(m_folder);
        fs::create_directories(m_folder + "/data");
        m_config = std::getenv("XDG_CONFIG_HOME");
        m_local = std::getenv("XDG_DATA_HOME");
    }
    void TearDown() override
    {
        // The working folder goes back before the base TearDown clears the hooks and folders.
        fs::current_path(m_previous);
        platform::ClearAddedAbsoluteFolders();
        PlatformUtilsTest::TearDown();
    }

    // A plain file where a folder would have to be created.
    void Block(const std::string& path) { ASSERT_TRUE(testsupport::WriteTextFile(path, "x")); }

    fs::path m_previous;
    std::string m_folder;
    std::string m_config;
    std::string m_local;
};

TEST_F(StoragePathTest, FolderWriteTest)
{
    LogCapture capture;
    // The probe file writetest.dat must be removed after each check, and nothing is logged either
    // way; "data/" is resolved against the working folder set in SetUp.
    EXPECT_TRUE(IsFolderWritable(m_folder + "/"));
    EXPECT_FALSE(fs::exists(m_folder + "/writetest.dat"));
    EXPECT_TRUE(IsFolderWritable("data/"));
    EXPECT_FALSE(fs::exists(m_folder + "/data/writetest.dat"));
    // A missing folder and a plain file in the place of a folder both count as not writable.
    EXPECT_FALSE(IsFolderWritable(m_folder + "/missing/"));
    Block(m_folder + "/plain");
    EXPECT_FALSE(IsFolderWritable(m_folder + "/plain/"));
    // An empty text would test the working folder, which is writable here: it must not count.
    EXPECT_FALSE(IsFolderWritable(""));
    EXPECT_FALSE(fs::exists(m_folder + "/writetest.dat"));
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(StoragePathTest, SpecialFoldersAreCreatedWithOneTrailingSlash)
{
    // Common app data and the unknown kind 5 give ""; app data maps under XDG_CONFIG_HOME and
    // local app data under XDG_DATA_HOME, backslashes become slashes, the folder is created, and
    // exactly one trailing slash ends the result.
    EXPECT_EQ(GetSpecialFolder("Pellam\\Tarvik client", kCommonAppDataFolder), "");
    EXPECT_EQ(GetSpecialFolder("Pellam\\Tarvik client", 5), "");
    EXPECT_EQ(GetSpecialFolder("Pellam\\Tarvik client", kAppDataFolder), m_config + "/Pellam/Tarvik client/");
    EXPECT_TRUE(fs::is_directory(m_config + "/Pellam/Tarvik client"));
    EXPECT_EQ(GetSpecialFolder("Pellam/Game/", kLocalAppDataFolder), m_local + "/Pellam/Game/");
    EXPECT_TRUE(fs::is_directory(m_local + "/Pellam/Game"));

    // Without the XDG variables the defaults under HOME apply.
    unsetenv("XDG_CONFIG_HOME");
    // Without the variables the paths fall back to HOME/.config and HOME/.local/share, and a
    // relative XDG_CONFIG_HOME is ignored in the same way.
    unsetenv("XDG_DATA_HOME");
    const std::string home = std::getenv("HOME");
    EXPECT_EQ(GetSpecialFolder("x", kAppDataFolder), home + "/.config/x/");
    EXPECT_EQ(GetSpecialFolder("x", kLocalAppDataFolder), home + "/.local/share/x/");
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(GetSpecialFolder("x", kAppDataFolder), home + "/.config/x/");
}

TEST_F(StoragePathTest, SearchOrderSkipsBlockedFolders)
{
    LogCapture capture;
    const std::string sub = "Pellam\\Tarvik client";
    // The search tries the config folder first and registers the folder it finds as absolute, so
    // files under it are recognised.
    EXPECT_EQ(FindStoragePath(sub), m_config + "/Pellam/Tarvik client/");
    EXPECT_TRUE(platform::IsUnderAbsoluteFolder(m_config + "/Pellam/Tarvik client/config.xml"));

    fs::remove_all(m_config + "/Pellam");
    // A plain file named like the first path component blocks the config candidate, so the local
    // data folder is chosen next.
    Block(m_config + "/Pellam");
    EXPECT_EQ(FindStoragePath(sub), m_local + "/Pellam/Tarvik client/");

    fs::remove_all(m_local + "/Pellam");
    // Blocking the last component also fails the local candidate, leaving the relative "data/"
    // folder with no log line.
    Block(m_local + "/Pellam/Tarvik client");
    EXPECT_EQ(FindStoragePath(sub), "data/");
    EXPECT_TRUE(capture.Messages().empty());

    fs::remove_all(m_folder + "/data");
    Block(m_folder + "/data");
    // With all candidates blocked the result is empty, one message-box hint is logged, and no
    // probe file is left behind.
    EXPECT_EQ(FindStoragePath(sub), "");
    EXPECT_EQ(capture.Messages(),
              std::vector<std::string>{"Hint: Message box \"Storage path error\": Unable to find suitable folder to save data\n"});
    EXPECT_FALSE(fs::exists(m_folder + "/writetest.dat"));
}

} // namespace
