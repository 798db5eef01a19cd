/*
 * Runs the task kernel: tasks held by reference in a list, stepped once per Update in insertion
 * order and executed when their period has passed on the system timer. Dead tasks are nulled
 * during the pass and erased after it, so Execute may add, kill or stop tasks.
 */
#include "engine/core/TaskManager.h"

#include "engine/core/Log.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cstdio>

TaskManager::TaskManager() : m_systemTimer(MakeIntrusive<Timer>("*SystemTimer"))
{
}

TaskManager::~TaskManager() = default;

bool TaskManager::AddTask(const IntrusivePtr<Task>& task, uint64_t period)
{
    if (!task)
        return false;
    if (task->GetName().empty())
        *GetLog() << LogLevel::Warning << "Unnamed task added" << LogEnd();
    if (!task->Init())
        return false;
    task->m_paused = false;
    // Resetting alive lets a task that was killed earlier be added again.
    task->m_alive = true;
    task->m_period = period;
    // Stamping now means the first run comes one full period after adding; with period 0 it is due
    // at once.
    task->m_lastRun = m_systemTimer->GetTime();
    m_tasks.push_back(task);
    return true;
}

bool TaskManager::RemoveTask(const IntrusivePtr<Task>& task)
{
    if (m_tasks.empty())
        return false;
    if (std::find(m_tasks.begin(), m_tasks.end(), task) == m_tasks.end())
    {
        *GetLog() << LogLevel::Warning << "Cannot remove task: task not found" << LogEnd();
        return false;
    }
    task->Kill();
    return true;
}

bool TaskManager::Update()
{
    m_systemTimer->Execute();
    // The counter runs 0 to 100: frame 0 turns the ticks of the 100 frames before into shares,
    // frames 1 to 100 accumulate.
    if (m_frameCounter > kProfileWindow)
        m_frameCounter = 0;

    // Tasks appended during the pass are reached in the same pass: list iterators stay valid.
    for (auto entry = m_tasks.begin(); entry != m_tasks.end(); ++entry)
    {
        if (!*entry)
            continue;
        // Held while it runs: the task may kill itself or stop the kernel.
        IntrusivePtr<Task> task = *entry;
        if (!task->IsAlive())
        {
            task->OnRemove();
            // Nulled instead of erased so the loop iterator stays valid; the remove after the loop
            // erases it.
            entry->Reset();
            continue;
        }
        const int64_t start = platform::PerformanceCounter();
        const int64_t sinceLastRun = static_cast<int64_t>(m_systemTimer->GetTime() - task->m_lastRun);
        if (sinceLastRun >= static_cast<int64_t>(task->m_period))
        {
            if (!task->IsPaused())
                task->Execute();
            // Stepping the timer again stamps the run's end, so the period is measured from when
            // Execute finished.
            m_systemTimer->Execute();
            task->m_lastRun = m_systemTimer->GetTime();
        }
        const int64_t elapsed = platform::PerformanceCounter() - start;
        if (m_frameCounter != 0)
        {
            task->m_ticks += static_cast<uint64_t>(elapsed);
            m_totalTicks += static_cast<uint64_t>(elapsed);
        }
        else
        {
            if (m_totalTicks != 0)
                task->m_profileShare =
                    static_cast<float>(static_cast<double>(task->m_ticks) / static_cast<double>(m_totalTicks));
            task->m_ticks = 0;
        }
    }
    if (m_frameCounter == 0)
        m_totalTicks = 0;
    ++m_frameCounter;

    if (m_stop)
    {
        // Tasks that had already run when the kernel was stopped during this pass still get their
        // OnRemove, so every task is told before it is dropped.
        std::list<IntrusivePtr<Task>> remaining;
        remaining.swap(m_tasks);
        // Cleared before the OnRemove calls: a task added from an OnRemove lands in the fresh list
        // and stays.
        m_stop = false;
        for (IntrusivePtr<Task>& task : remaining)
        {
            if (!task)
                continue;
            task->Kill();
            task->OnRemove();
            task.Reset();
        }
    }
    else
        m_tasks.remove(IntrusivePtr<Task>());

    platform::SleepMilliseconds(1);
    return !m_tasks.empty();
}

void TaskManager::Stop()
{
    for (IntrusivePtr<Task>& task : m_tasks)
        if (task)
            task->Kill();
    // Nothing is dropped here; the next Update nulls the killed tasks and, seeing m_stop, empties
    // the list.
    m_stop = true;
}

std::string TaskManager::GetProfileReport() const
{
    std::string report;
    for (const IntrusivePtr<Task>& task : m_tasks)
    {
        if (!task)
            continue;
        char line[64];
        // A period of 50 and a share of 0.256 print " [50], 25.6%".
        std::snprintf(line, sizeof line, " [%d], %.01f%%\n", static_cast<int32_t>(static_cast<uint32_t>(task->m_period)),
                      static_cast<double>(task->m_profileShare) * 100.0);
        report += task->GetName() + line;
    }
    return report;
}
