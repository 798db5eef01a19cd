/*
 * Checks how Log builds, levels, indents and routes messages. Most tests write through LogCapture,
 * whose fixed local time makes every line start with kStamp. A message is built with << and ends
 * at LogEnd or at a WinApiError. Its level carries over to later messages until it is changed, and
 * a section prints its header only when something is logged inside it. The other tests cover the
 * file and debugger targets with their opening and closing banners, the stamp format, replacement
 * of the global instance, and the closing of the global log's targets when the process exits.
 */
#include "engine/core/Log.h"

#include "engine/core/DebuggerLogTarget.h"
#include "engine/core/FileLogTarget.h"
#include "engine/core/WinApiError.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

using testsupport::kStamp;
using testsupport::LogCapture;

namespace {

// getline drops each '\n', and a trailing newline adds no empty last element.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Checks the banner of a new target: dashes, system information, the created line, the version, dashes.
void ExpectOpeningBanner(const std::vector<std::string>& lines, size_t first, const std::string& createdLine)
{
    // The banner is nine lines starting at first. The machine-specific lines are checked only by
    // their prefixes.
    const std::string dashes = std::string(kStamp) + "[ " + std::string(68, '-') + " ]";
    // ASSERT in a void helper returns only from the helper. It guards the indexing below.
    ASSERT_GE(lines.size(), first + 9);
    EXPECT_EQ(lines[first], dashes);
    const char* prefixes[] = {"OS: ", "Computer: ", "Language: ", "Processor: ", "Memory status: physical "};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(lines[first + 1 + i].rfind(std::string(kStamp) + "[ " + prefixes[i], 0), 0u) << lines[first + 1 + i];
    EXPECT_EQ(lines[first + 6], std::string(kStamp) + "[ " + createdLine + " ]");
    // rfind(..., 0) == 0 is a starts-with test; __DATE__ is this test file's own compile date.
    EXPECT_EQ(lines[first + 7].rfind(std::string(kStamp) + "[ Framework version: 2.0.0-velmit compiled at " + __DATE__, 0), 0u)
        << lines[first + 7];
    EXPECT_EQ(lines[first + 8], dashes);
}

void ExpectClosingBanner(const std::vector<std::string>& lines, size_t first)
{
    const std::string dashes = std::string(kStamp) + "[ " + std::string(68, '-') + " ]";
    // The closing banner must be exactly the last three lines.
    ASSERT_EQ(lines.size(), first + 3);
    EXPECT_EQ(lines[first], dashes);
    EXPECT_EQ(lines[first + 1], std::string(kStamp) + "[ Log target closed ]");
    EXPECT_EQ(lines[first + 2], dashes);
}

} // namespace

TEST(LogTest, FirstMessagePrintsMainHeaderAndLevelCarriesOver)
{
    LogCapture capture;
    Log& log = *capture.m_log;
    // Before any level is set, a message has no level prefix. The "[ Main ]" header comes out
    // once, before this first message.
    log << "no level yet" << LogEnd();
    log << LogLevel::Warning << "Unnamed task added" << LogEnd();
    // The Warning set for the previous message still applies.
    log << "still a warning" << LogEnd();
    log << LogLevel::Hint << "hint " << 42 << LogEnd();
    // Several messages can be chained in one expression, each with its own level.
    log << LogLevel::Error << "e" << LogEnd() << LogLevel::Fatal << "f" << LogEnd();

    const std::vector<std::string> expected = {
        std::string(kStamp) + "[ Main ]\n",
        std::string(kStamp) + "no level yet\n",
        std::string(kStamp) + "Warning: Unnamed task added\n",
        std::string(kStamp) + "Warning: still a warning\n",
        std::string(kStamp) + "Hint: hint 42\n",
        std::string(kStamp) + "Error: e\n",
        std::string(kStamp) + "Fatal: f\n",
    };
    EXPECT_EQ(capture.m_target->m_lines, expected);
}

// Each section prints its header only when the first message inside it is logged, so "Nothing
// logged here" never shows up. With indent true, the header and the messages under it go two
// spaces deeper than the outer level. With indent false, the section stays at the current depth. A
// source such as "Net" is written ahead of the level.
TEST(LogTest, SectionsPrintHeadersLazilyAtTheirIndent)
{
    LogCapture capture;
    {
        LogSection outer(capture.m_log, "Loading", "", true);
        {
            LogSection silent(capture.m_log, "Nothing logged here", "", true);
        }
        *capture.m_log << LogLevel::Warning << "outer message" << LogEnd();
        {
            LogSection inner(capture.m_log, "Inner", "Net", true);
            *capture.m_log << LogLevel::Error << "inner message" << LogEnd();
        }
        {
            LogSection flat(capture.m_log, "Flat", "", false);
            *capture.m_log << LogLevel::Hint << "not indented further" << LogEnd();
        }
        *capture.m_log << "back in outer" << LogEnd();
    }
    *capture.m_log << "outside" << LogEnd();

    const std::vector<std::string> expected = {
        "  [ Loading ]\n",
        "  Warning: outer message\n",
        "    [ Inner ]\n",
        "    Net: Error: inner message\n",
        "  [ Flat ]\n",
        "  Hint: not indented further\n",
        "  Hint: back in outer\n",
        "Hint: outside\n",
    };
    EXPECT_EQ(capture.Messages(), expected);
}

TEST(LogTest, NumbersAndTexts)
{
    LogCapture capture;
    const std::string text = "text";
    *capture.m_log << "a" << text << -5 << ' ' << uint64_t{3000000000u} << ' ' << int64_t{-1} << ' '
                   << uint32_t{4000000000u} << ' ' << uint64_t{0x100000005ull} << ' ' << 0.1f << ' ' << 2.5 << ' '
                   << uint8_t{200} << LogEnd();
    // The 64-bit values print as their low 32 bits, taken as signed: 3000000000 - 4294967296 =
    // -1294967296, and 0x100000005 gives 5. The uint32 value prints unsigned, and uint8 200 prints
    // as a number, not as a character.
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"atext-5 -1294967296 -1 4000000000 5 0.1 2.5 200\n"});
}

// A WinApiError ends the pending text as its own message at the current level, keeping its
// trailing space. It then logs the system text as an Error line, yet the chain's level afterwards
// is still the one set before.
TEST(LogTest, SystemErrorEndsThePendingMessageAndFollowsAsItsOwn)
{
    LogCapture capture;
    *capture.m_log << LogLevel::Hint << "GetFileSize failed. " << WinApiError(ENOENT);
    *capture.m_log << "next" << LogEnd();
    // Without a pending message the error stands alone; the chain's level still stays.
    *capture.m_log << LogLevel::Warning << WinApiError(EACCES) << "after" << LogEnd();
    const std::vector<std::string> expected = {
        "Hint: GetFileSize failed. \n",
        "Error: {WinAPI reports: No such file or directory}\n",
        "Hint: next\n",
        "Error: {WinAPI reports: Permission denied}\n",
        "Warning: after\n",
    };
    EXPECT_EQ(capture.Messages(), expected);
    EXPECT_EQ(capture.m_log->GetLevel(), LogLevel::Warning);
}

// LogErrorAtLocation opens a section named after the calling file, line and function, at indent 2,
// and logs the text inside it. The section closes again, so the indent returns to 0.
TEST(LogTest, FailureLocationSectionNamesThePlace)
{
    LogCapture capture;
    LogErrorAtLocation("Trying to read from memory file that is not opened.");
    const std::vector<std::string> messages = capture.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("  [ ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("LogTest.cpp("), std::string::npos) << messages[0];
    // The location text ends with ": ", which is why the header reads "TestBody():  ]".
    EXPECT_NE(messages[0].find("TestBody():  ]\n"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[1], "  Error: Trying to read from memory file that is not opened.\n");
    EXPECT_EQ(capture.m_log->GetIndent(), 0);
}

// Log::Instance() is a reference to the global pointer, so assigning to it changes what GetLog
// returns.
TEST(LogTest, GlobalLogIsAReplaceableReference)
{
    IntrusivePtr<Log> original = GetLog();
    ASSERT_TRUE(original);
    EXPECT_EQ(GetLog(), original);
    IntrusivePtr<Log> battleLog = MakeIntrusive<Log>();
    Log::Instance() = battleLog;
    EXPECT_EQ(GetLog(), battleLog);
    Log::Instance() = original;
    EXPECT_EQ(GetLog(), original);
    // Once the original is restored, only the local variable still holds battleLog.
    EXPECT_EQ(battleLog->GetRefCount(), 1);
}

TEST(LogTest, FileTargetWritesBannersAndEveryLine)
{
    LogCapture capture;
    platform::AddAbsoluteFolder(testsupport::TestFolder());
    const std::string path = testsupport::TestFolder() + "/log.txt";
    ASSERT_TRUE(testsupport::WriteTextFile(path, "old contents\n"));
    {
        IntrusivePtr<Log> log = MakeIntrusive<Log>();
        log->AddTarget(MakeIntrusive<FileLogTarget>(path));
        *log << LogLevel::Warning << "first" << LogEnd();
        // Complete on disk while the program runs.
        std::vector<std::string> lines = SplitLines(testsupport::ReadTextFile(path));
        // Nine banner lines, the Main header and the message make 11 lines, and nothing of "old
        // contents" remains.
        ASSERT_EQ(lines.size(), 11u);
        ExpectOpeningBanner(lines, 0, "Log target created (Plain text file). Filename: " + path);
        EXPECT_EQ(lines[9], std::string(kStamp) + "[ Main ]");
        EXPECT_EQ(lines[10], std::string(kStamp) + "Warning: first");
    }
    std::vector<std::string> lines = SplitLines(testsupport::ReadTextFile(path));
    ExpectClosingBanner(lines, 11);
    platform::ClearAddedAbsoluteFolders();
}

// A target that cannot open its path drops its lines silently. The recording target gets only the
// error line and no report of the failure.
TEST(LogTest, FileTargetDropsLinesItCannotWriteWithoutLogging)
{
    LogCapture capture;
    platform::AddAbsoluteFolder(testsupport::TestFolder());
    const std::string path = testsupport::TestFolder() + "/missing/folder/log.txt";
    capture.m_log->AddTarget(MakeIntrusive<FileLogTarget>(path));
    *capture.m_log << LogLevel::Error << "only line" << LogEnd();
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Error: only line\n"});
    platform::ClearAddedAbsoluteFolders();
}

TEST(LogTest, DebuggerTargetWritesToStandardError)
{
    // Without LogCapture the fixed time has to be installed and removed by hand, so that the
    // stderr lines begin with kStamp.
    platform::SetLocalTimeOverride([] { return platform::LocalDateTime{2026, 3, 7, 9, 5, 4}; });
    testing::internal::CaptureStderr();
    {
        IntrusivePtr<Log> log = MakeIntrusive<Log>();
        log->AddTarget(MakeIntrusive<DebuggerLogTarget>());
        *log << LogLevel::Fatal << "stop" << LogEnd();
    }
    const std::vector<std::string> lines = SplitLines(testing::internal::GetCapturedStderr());
    // The override is removed before the checks, because a failing ASSERT would otherwise leave it
    // in place.
    platform::SetLocalTimeOverride(nullptr);
    ExpectOpeningBanner(lines, 0, "Log target created (system debugger)");
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(lines[9], std::string(kStamp) + "[ Main ]");
    EXPECT_EQ(lines[10], std::string(kStamp) + "Fatal: stop");
    ExpectClosingBanner(lines, 11);
}

TEST(LogTest, LineStampUsesTwoDigitFields)
{
    platform::SetLocalTimeOverride([] { return platform::LocalDateTime{2000, 12, 31, 23, 59, 9}; });
    IntrusivePtr<testsupport::RecordingLogTarget> target = MakeIntrusive<testsupport::RecordingLogTarget>();
    // The stamp is month/day/two-digit year and 24-hour time, each field zero-padded: 2000-12-31
    // 23:59:09 becomes "12/31/00 23:59:09".
    EXPECT_EQ(target->FormatLine(LogLevel::Hint, 0, "", "", "x"), "12/31/00 23:59:09: Hint: x\n");
    // A level value with no name gets no level prefix. Indent 2 gives four spaces, and the source
    // is still written.
    EXPECT_EQ(target->FormatLine(LogLevel(7), 2, "", "Src", "y"), "12/31/00 23:59:09:     Src: y\n");
    // A Header line prints only the name in brackets, and ignores the source and the text.
    EXPECT_EQ(target->FormatLine(LogLevel::Header, 1, "Name", "Src", "ignored"), "12/31/00 23:59:09:   [ Name ]\n");
    platform::SetLocalTimeOverride(nullptr);
}

// The child discards any inherited global log and takes a fresh one from GetLog. It drops its
// local reference and calls std::exit, so destroying the global log at exit writes the closing
// banner. The parent then finds the nine banner lines, the Main header, the message and the three
// closing lines, 14 in all.
TEST(LogTest, GlobalLogClosesItsTargetsAtProcessExit)
{
    const std::string path = testsupport::TestFolder() + "/exit/log.txt";
    ASSERT_TRUE(testsupport::WriteTextFile(path, ""));
    // A child process exits for real, so the exit-time list destroys the log after everything the
    // closing banner needs was first used.
    EXPECT_EXIT(
        {
            // The child starts as a copy of this process: a global log that earlier tests of the
            // program used goes first, so the child has a fresh one, as a program has.
            Log::DestroyInstance();
            IntrusivePtr<Log> log = GetLog();
            platform::AddAbsoluteFolder(testsupport::TestFolder());
            platform::SetLocalTimeOverride([] { return platform::LocalDateTime{2026, 3, 7, 9, 5, 4}; });
            log->AddTarget(MakeIntrusive<FileLogTarget>(path));
            *log << LogLevel::Hint << "last words" << LogEnd();
            log.Reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> lines = SplitLines(testsupport::ReadTextFile(path));
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[10], std::string(kStamp) + "Hint: last words");
    ExpectClosingBanner(lines, 11);
}
