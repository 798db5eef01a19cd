/*
 * Tests the step-script parser. Each accepted line kind must become exactly one CoreStep with the
 * expected kind, text and two integers. Each malformed line must make Parse fail with an error
 * that starts with that line's number. StepCase pairs one script line with the fields Parse should
 * fill in.
 */
#include "game/app/CoreStepScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using EKind = CoreStep::EKind;

// x and y hold whatever numbers a step takes: a point or cell, a timeout in seconds, a frame
// count, milliseconds, or, for key steps, the scancode and the key code.
struct StepCase
{
    const char* line;
    EKind kind;
    const char* text;
    int x;
    int y;
};

TEST(CoreStepScript, ReadsEveryStepKind)
{
    // Keys carry the window event's scancode (keyboard usage table) and key code.
    const StepCase cases[] = {
        {"wait-screen LocationScreen", EKind::WaitScreen, "LocationScreen", 0, 0},
        {"wait-log  Entered the game server as ", EKind::WaitLog, "Entered the game server as", 0, 0},
        {"timeout 20", EKind::Timeout, "", 20, 0},
        {"click 400 300", EKind::ClickAt, "", 400, 300},
        {"click quitbutton", EKind::ClickOn, "quitbutton", 0, 0},
        {"click-cell 12 7", EKind::ClickCell, "", 12, 7},
        {"wait-shown okbutton", EKind::WaitShown, "okbutton", 0, 0},
        {"type  Ann 2 ", EKind::Type, "Ann 2", 0, 0},
        {"key space", EKind::Key, "space", 44, ' '},
        {"key e", EKind::Key, "e", 8, 'e'},
        {"key 0", EKind::Key, "0", 39, '0'},
        {"key 1", EKind::Key, "1", 30, '1'},
        {"key escape", EKind::Key, "escape", 41, 27},
        {"key-down space", EKind::KeyDown, "space", 44, ' '},
        {"key-up z", EKind::KeyUp, "z", 29, 'z'},
        {"frames 3", EKind::Frames, "", 3, 0},
        {"wait 750", EKind::Wait, "", 750, 0},
        {"shot shots/lobby one.png", EKind::Shot, "shots/lobby one.png", 0, 0},
        {"quit # the end", EKind::Quit, "", 0, 0},
    };
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::vector<CoreStep> steps;
        std::string error;
        // The leading comment and blank line, and the trailing carriage return, must all be
        // skipped, so a single step still results. The cases also show that surplus spaces around
        // text and a trailing "# ..." are dropped.
        ASSERT_TRUE(CoreStepScript::Parse(std::string("# comment\n\n") + c.line + "\r\n", steps, error)) << error;
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].kind, c.kind);
        EXPECT_EQ(steps[0].text, c.text);
        EXPECT_EQ(steps[0].x, c.x);
        EXPECT_EQ(steps[0].y, c.y);
    }
}

TEST(CoreStepScript, NamesTheFirstBadLine)
{
    // Wrong argument counts, a zero or negative timeout, negative coordinates or cells,
    // non-numeric values, and unknown or upper-case key names are all rejected, as are arguments
    // after quit and unknown commands.
    const char* bad[] = {"wait-screen", "wait-screen A B", "wait-log", "timeout 0", "timeout -5", "click 1",
                         "click 1 2 3", "click -1 5", "key f1", "key E",
                         "click-cell 3", "wait-shown", "wait-shown a b", "click-cell 3 -1", "click-cell a b", "type", "key-down", "key-up a b", "frames x", "wait", "wait -5", "wait 1 2", "shot", "quit now", "jump"};
    for (const char* line : bad)
    {
        SCOPED_TRACE(line);
        std::vector<CoreStep> steps;
        std::string error;
        EXPECT_FALSE(CoreStepScript::Parse(std::string("frames 1\n") + line + "\nquit\n", steps, error));
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    }
}

} // namespace
