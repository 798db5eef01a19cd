/*
 * These tests drive a TaskManager whose time and sleeps come from a FakeClock. ProbeTask appends
 * each run and removal to the global g_events list, so each test can compare the exact order of
 * calls. The fixture clears that list and builds a fresh kernel for every test. The tests cover
 * period scheduling, pausing, killing and removing during a pass, adding during a pass, Stop,
 * warning messages, sleeping with no tasks, and profile shares.
 */
#include "engine/core/TaskManager.h"

#include "tests/engine/core/FakeClock.h"
#include "tests/engine/core/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testsupport::FakeClock;
using testsupport::LogCapture;

namespace {

// The list is shared by every ProbeTask and filled in call order. SetUp clears it, and some tests
// also clear it between passes.
std::vector<std::string> g_events;

// Records its runs and removal; runs an optional action inside Execute.
class ProbeTask : public Task
{
public:
    // Passing false for initResult makes Init fail, so AddTask refuses the task.
    explicit ProbeTask(const std::string& name, bool initResult = true) : Task(name), m_initResult(initResult) {}

    bool Init() override { return m_initResult; }
    void Execute() override
    {
        g_events.push_back("run " + GetName());
        if (m_action)
            m_action();
    }
    void OnRemove() override { g_events.push_back("remove " + GetName()); }

    bool m_initResult;
    std::function<void()> m_action;
};

class TaskManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { g_events.clear(); }

    // Steps the kernel once at fake time `now`.
    bool UpdateAt(int64_t now)
    {
        // The time must be set before Update, because the kernel reads it through m_clock.
        m_clock.m_now = now;
        return m_kernel->Update();
    }

    FakeClock m_clock;
    IntrusivePtr<TaskManager> m_kernel = MakeIntrusive<TaskManager>();
};

} // namespace

TEST_F(TaskManagerTest, PeriodCountsFromTheTimeTakenAfterEachRun)
{
    // Updating at 1000 before adding the task makes 1000 the time AddTask stores as its last run.
    UpdateAt(1000);
    IntrusivePtr<ProbeTask> task = MakeIntrusive<ProbeTask>("P");
    task->m_action = [this] { m_clock.m_now += 7; }; // the run itself takes 7 ms
    ASSERT_TRUE(m_kernel->AddTask(task, 500));
    EXPECT_FALSE(task->IsPaused());
    EXPECT_EQ(task->GetLastRun(), 1000u);

    struct Step
    {
        int64_t now;
        bool runs;
    };
    // Due at 1500; that run ends at 1507, so the next is due at 2007, and the one after at 2514.
    const Step steps[] = {{1499, false}, {1500, true}, {2006, false}, {2007, true}, {2513, false}, {2600, true}};
    for (const Step& step : steps)
    {
        g_events.clear();
        EXPECT_TRUE(UpdateAt(step.now));
        EXPECT_EQ(g_events.size(), step.runs ? 1u : 0u) << "at " << step.now;
    }
    // The last run counts from the end of the 2600 run: 2600 + 7 ms = 2607.
    EXPECT_EQ(task->GetLastRun(), 2607u);
    // The kernel owns a built-in system timer task with this name.
    EXPECT_EQ(m_kernel->GetSystemTimer()->GetName(), "*SystemTimer");
}

TEST_F(TaskManagerTest, PausedTaskKeepsItsScheduleWithoutRunningOrCatchingUp)
{
    UpdateAt(0);
    IntrusivePtr<ProbeTask> task = MakeIntrusive<ProbeTask>("P");
    ASSERT_TRUE(m_kernel->AddTask(task, 100));
    task->SetPaused(true);
    UpdateAt(150);
    EXPECT_TRUE(g_events.empty());
    // While paused, the last run follows each update's time, 150 here. After unpausing, the task
    // is next due at 250, not 200, and no missed run is made up.
    EXPECT_EQ(task->GetLastRun(), 150u);
    task->SetPaused(false);
    UpdateAt(200);
    EXPECT_TRUE(g_events.empty());
    UpdateAt(250);
    EXPECT_EQ(g_events, std::vector<std::string>{"run P"});
}

TEST_F(TaskManagerTest, KilledTaskIsRemovedInThisPassBeforeItsTurnOrTheNextAfterIt)
{
    IntrusivePtr<ProbeTask> a = MakeIntrusive<ProbeTask>("A");
    IntrusivePtr<ProbeTask> b = MakeIntrusive<ProbeTask>("B");
    IntrusivePtr<ProbeTask> c = MakeIntrusive<ProbeTask>("C");
    ASSERT_TRUE(m_kernel->AddTask(a, 0));
    ASSERT_TRUE(m_kernel->AddTask(b, 0));
    ASSERT_TRUE(m_kernel->AddTask(c, 0));
    // B kills C (after B's turn: C goes in this pass) and A (before: A goes in the next pass).
    b->m_action = [&] {
        // C comes after B in the list, so it is removed in this pass before its turn. Its OnRemove
        // is logged and it never runs. A is killed after its turn, so it is removed at the start
        // of the next pass, before B runs.
        EXPECT_TRUE(m_kernel->RemoveTask(IntrusivePtr<Task>(c)));
        a->Kill();
    };
    UpdateAt(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"run A", "run B", "remove C"}));
    EXPECT_EQ(m_kernel->GetTaskCount(), 2u);
    // A count of 1 means only the test still holds C.
    EXPECT_EQ(c->GetRefCount(), 1); // released by the kernel

    g_events.clear();
    b->m_action = nullptr;
    UpdateAt(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"remove A", "run B"}));
    EXPECT_EQ(m_kernel->GetTaskCount(), 1u);
}

TEST_F(TaskManagerTest, TaskAddedDuringAPassRunsInTheSamePass)
{
    IntrusivePtr<ProbeTask> spawner = MakeIntrusive<ProbeTask>("S");
    IntrusivePtr<ProbeTask> child = MakeIntrusive<ProbeTask>("C");
    spawner->m_action = [&] {
        // A task added during a pass is appended and runs in the same pass. The spawner's
        // self-kill logs no removal in this pass.
        EXPECT_TRUE(m_kernel->AddTask(child, 0));
        spawner->Kill();
    };
    ASSERT_TRUE(m_kernel->AddTask(spawner, 0));
    UpdateAt(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"run S", "run C"}));
}

TEST_F(TaskManagerTest, StopDropsEveryTaskAfterItsOnRemove)
{
    IntrusivePtr<ProbeTask> a = MakeIntrusive<ProbeTask>("A");
    IntrusivePtr<ProbeTask> b = MakeIntrusive<ProbeTask>("B");
    IntrusivePtr<ProbeTask> c = MakeIntrusive<ProbeTask>("C");
    for (const IntrusivePtr<ProbeTask>& task : {a, b, c})
        ASSERT_TRUE(m_kernel->AddTask(task, 0));
    b->m_action = [&] { m_kernel->Stop(); };
    EXPECT_FALSE(UpdateAt(1));
    // Stop inside B's run removes the tasks that have not run yet (C) first, then the earlier ones
    // in list order. Update then returns false and the list is empty.
    EXPECT_EQ(g_events, (std::vector<std::string>{"run A", "run B", "remove C", "remove A", "remove B"}));
    EXPECT_EQ(m_kernel->GetTaskCount(), 0u);

    // Stopped between frames: the next pass removes them in order.
    g_events.clear();
    b->m_action = nullptr;
    ASSERT_TRUE(m_kernel->AddTask(a, 0));
    ASSERT_TRUE(m_kernel->AddTask(b, 0));
    // A Stop between passes makes the next Update remove every task in list order without running
    // any, and return false.
    m_kernel->Stop();
    EXPECT_FALSE(UpdateAt(2));
    EXPECT_EQ(g_events, (std::vector<std::string>{"remove A", "remove B"}));
}

TEST_F(TaskManagerTest, AddAndRemoveReportTheirFailures)
{
    LogCapture capture;
    IntrusivePtr<ProbeTask> refused = MakeIntrusive<ProbeTask>("R", false);
    // When Init fails, AddTask returns false without logging. Removing from an empty list also
    // fails silently.
    EXPECT_FALSE(m_kernel->AddTask(refused, 0));
    EXPECT_FALSE(m_kernel->RemoveTask(refused)); // empty list: no message
    EXPECT_TRUE(capture.Messages().empty());

    IntrusivePtr<ProbeTask> unnamed = MakeIntrusive<ProbeTask>("");
    // An unnamed task is accepted with a warning. Removing a task that is not in the list logs a
    // warning and returns false.
    EXPECT_TRUE(m_kernel->AddTask(unnamed, 0));
    EXPECT_FALSE(m_kernel->RemoveTask(refused));
    EXPECT_EQ(m_kernel->GetTaskCount(), 1u);
    const std::vector<std::string> expected = {"Warning: Unnamed task added\n",
                                               "Warning: Cannot remove task: task not found\n"};
    EXPECT_EQ(capture.Messages(), expected);
}

TEST_F(TaskManagerTest, EmptyKernelSleepsOneMillisecondAndReportsNoTasks)
{
    // With no tasks, Update sleeps once for 1 ms and returns false.
    EXPECT_FALSE(UpdateAt(5));
    EXPECT_EQ(m_clock.m_sleeps, std::vector<uint32_t>{1});
}

TEST_F(TaskManagerTest, ProfileSharesAreEvaluatedEveryHundredFrames)
{
    IntrusivePtr<ProbeTask> light = MakeIntrusive<ProbeTask>("Light");
    IntrusivePtr<ProbeTask> heavy = MakeIntrusive<ProbeTask>("Heavy");
    light->m_action = [this] { m_clock.m_now += 1; };
    heavy->m_action = [this] { m_clock.m_now += 3; };
    ASSERT_TRUE(m_kernel->AddTask(light, 0));
    ASSERT_TRUE(m_kernel->AddTask(heavy, 0));
    // Each frame advances the fake clock 1 ms for Light and 3 ms for Heavy. The shares stay 0
    // until the 102nd Update evaluates them: 1/4 = 0.25 and 3/4 = 0.75.
    for (int frame = 0; frame < 101; ++frame)
        m_kernel->Update();
    // The first window is still open: shares stay at their start value.
    EXPECT_EQ(light->GetProfileShare(), 0.0f);
    EXPECT_EQ(heavy->GetProfileShare(), 0.0f);
    m_kernel->Update();
    EXPECT_FLOAT_EQ(light->GetProfileShare(), 0.25f);
    EXPECT_FLOAT_EQ(heavy->GetProfileShare(), 0.75f);
    // A task that joins later starts its window with the next evaluation.
    IntrusivePtr<ProbeTask> late = MakeIntrusive<ProbeTask>("Late");
    ASSERT_TRUE(m_kernel->AddTask(late, 0));
    for (int frame = 0; frame < 101; ++frame)
        m_kernel->Update();
    // Late takes no fake time, so Light's share stays 0.25.
    EXPECT_FLOAT_EQ(light->GetProfileShare(), 0.25f);
    EXPECT_EQ(late->GetProfileShare(), 0.0f);
}

TEST_F(TaskManagerTest, ProfileReportListsEveryTask)
{
    IntrusivePtr<ProbeTask> light = MakeIntrusive<ProbeTask>("Light");
    IntrusivePtr<ProbeTask> heavy = MakeIntrusive<ProbeTask>("Heavy");
    light->m_action = [this] { m_clock.m_now += 1; };
    heavy->m_action = [this] { m_clock.m_now += 3; };
    ASSERT_TRUE(m_kernel->AddTask(light, 0));
    ASSERT_TRUE(m_kernel->AddTask(heavy, 0));
    for (int frame = 0; frame < 102; ++frame)
        m_kernel->Update();
    // The report has one line per added task in list order, with each share as a percentage to one
    // decimal place. The system timer is not listed.
    EXPECT_EQ(m_kernel->GetProfileReport(), "Light [0], 25.0%\nHeavy [0], 75.0%\n");
}
