/*
 * Exercises the Core singleton and its Timer tasks against a FakeClock, and TearDown destroys the
 * instance so each case starts fresh. The cases step one frame at a time through the task
 * manager's Update. The game and system timers advance together until the game timer is paused.
 * Shutdown asks m_quitHook before it ends the loop, and the activation hooks fire only when the
 * state changes. The Timer cases check that stopped time is skipped and that a zero frequency
 * leaves a timer stopped with an error.
 */
#include "engine/core/Core.h"

#include "engine/core/Timer.h"
#include "tests/engine/core/FakeClock.h"
#include "tests/engine/core/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::FakeClock;
using testsupport::LogCapture;

namespace {

// Counts Execute and OnRemove calls, so a test can tell whether a frame ran the task or removed
// it.
class CountingTask : public Task
{
public:
    CountingTask() : Task("Counting") {}
    void Execute() override { ++m_runs; }
    void OnRemove() override { ++m_removals; }
    int m_runs = 0;
    int m_removals = 0;
};

class CoreTest : public ::testing::Test
{
protected:
    void TearDown() override { Core::DestroyInstance(); }
    FakeClock m_clock;
};

} // namespace

TEST_F(CoreTest, StartsWithRunningGameTimerAndDefaultTitle)
{
    Core& core = Core::Instance();
    EXPECT_EQ(core.m_title, "Corvane Application");
    EXPECT_EQ(core.m_exitCode, 0);
    EXPECT_TRUE(core.IsActive());
    EXPECT_EQ(core.GetStoragePath(), "");
    EXPECT_EQ(core.GetGameTimer()->GetName(), "*GameTimer");
    EXPECT_EQ(core.GetSystemTimer()->GetName(), "*SystemTimer");
    EXPECT_TRUE(core.GetGameTimer()->IsRunning());
    // A fresh core holds one task before the test adds any.
    EXPECT_EQ(core.GetTaskManager()->GetTaskCount(), 1u);

    m_clock.m_now = 250;
    EXPECT_TRUE(core.GetTaskManager()->Update());
    // With the fixture's default clock, a reading of 250 becomes 250 ms on both timers.
    EXPECT_EQ(core.GetSystemTimer()->GetTime(), 250u);
    EXPECT_EQ(core.GetGameTimer()->GetTime(), 250u);

    // Paused while the window is inactive; the system timer goes on.
    core.GetGameTimer()->SetRunning(false);
    m_clock.m_now = 400;
    core.GetTaskManager()->Update();
    core.GetGameTimer()->SetRunning(true);
    m_clock.m_now = 450;
    core.GetTaskManager()->Update();
    EXPECT_EQ(core.GetSystemTimer()->GetTime(), 450u);
    // The 150 ms from 250 to 400 fall while the game timer is paused, so it shows 250 + 50 = 300
    // while the system timer reaches 450.
    EXPECT_EQ(core.GetGameTimer()->GetTime(), 300u);
}

TEST_F(CoreTest, RefusedShutdownChangesNothing)
{
    LogCapture capture;
    Core& core = Core::Instance();
    IntrusivePtr<CountingTask> task = MakeIntrusive<CountingTask>();
    ASSERT_TRUE(core.GetTaskManager()->AddTask(task, 0));
    int asked = 0;
    core.m_quitHook = [&] {
        ++asked;
        return false;
    };
    core.Shutdown(5);
    EXPECT_EQ(asked, 1);
    // A refusing hook is asked once, and the exit code, the loop and the log all stay as they
    // were.
    EXPECT_EQ(core.m_exitCode, 0);
    EXPECT_TRUE(core.GetTaskManager()->Update());
    EXPECT_TRUE(core.GetTaskManager()->Update());
    EXPECT_EQ(task->m_runs, 2);
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(CoreTest, AllowedShutdownEndsTheLoopOnTheNextFrame)
{
    LogCapture capture;
    Core& core = Core::Instance();
    IntrusivePtr<CountingTask> task = MakeIntrusive<CountingTask>();
    ASSERT_TRUE(core.GetTaskManager()->AddTask(task, 0));
    core.m_quitHook = [] { return true; };
    core.Shutdown(-1);
    EXPECT_EQ(core.m_exitCode, -1);
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Hint: Core shutdown\n"});
    // The shutdown takes effect on the next Update, which returns false and removes the task once
    // without running it.
    EXPECT_FALSE(core.GetTaskManager()->Update());
    EXPECT_EQ(task->m_runs, 0);
    EXPECT_EQ(task->m_removals, 1);
}

TEST_F(CoreTest, ActivationHooksRunOnlyOnChanges)
{
    Core& core = Core::Instance();
    std::vector<std::string> calls;
    core.m_activateHook = [&] { calls.push_back("on"); };
    core.m_deactivateHook = [&] { calls.push_back("off"); };
    core.SetActive(true);
    core.SetActive(false);
    // Repeating the current state calls no hook. The first SetActive(true) calls none either,
    // because a fresh core is already active.
    core.SetActive(false);
    EXPECT_FALSE(core.IsActive());
    core.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"off", "on"}));
}

TEST(TimerTest, StoppedTimeIsNotCountedAndMillisecondsStayExact)
{
    // A nanosecond counter: after five hours a float would no longer hold the millisecond.
    FakeClock clock(1000000000);
    IntrusivePtr<Timer> timer = MakeIntrusive<Timer>("T");
    EXPECT_TRUE(timer->IsRunning());
    clock.m_now = 5LL * 3600 * 1000000000 + 1999999;
    timer->Execute();
    // 5 h + 1999999 ns is 18000001.999999 ms, which is reported as 18000001.
    EXPECT_EQ(timer->GetTime(), 5u * 3600 * 1000 + 1);
    timer->SetRunning(false);
    clock.m_now += 7000000000LL;
    timer->Execute();
    // The 7 s that pass while the timer is stopped are not counted.
    EXPECT_EQ(timer->GetTime(), 5u * 3600 * 1000 + 1);
    timer->SetRunning(true);
    clock.m_now += 1;
    timer->Execute();
    // The extra 1 ns brings the kept 1999999 ns to exactly 2 ms, which shows the sub-millisecond
    // part was not lost.
    EXPECT_EQ(timer->GetTime(), 5u * 3600 * 1000 + 2);
}

TEST(TimerTest, UnusableFrequencyLeavesTheTimerStopped)
{
    LogCapture capture;
    FakeClock clock(0);
    IntrusivePtr<Timer> timer = MakeIntrusive<Timer>("T");
    // With a frequency of 0 the timer starts stopped, never advances and logs one error.
    EXPECT_FALSE(timer->IsRunning());
    clock.m_now = 1000;
    timer->Execute();
    EXPECT_EQ(timer->GetTime(), 0u);
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Error: Timer initialization error\n"});
}
