#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/core/Task.h"
#include "engine/core/Timer.h"

#include <cstdint>
#include <list>
#include <string>

/// The task kernel: runs every listed task whose period has passed, once per frame, in the order the
/// tasks were added, and keeps a profile of the time each takes. Dead tasks are dropped on the next
/// pass, so a task may add tasks, kill tasks (itself included) and stop the kernel from its Execute.
class TaskManager : public RefCountedObject
{
public:
    TaskManager();
    ~TaskManager() override;

    /// Initialises the task and appends it, unpaused, due `period` ms from now. False (task not added)
    /// when its Init fails. A task without a name draws a warning but is added.
    [[nodiscard]] bool AddTask(const IntrusivePtr<Task>& task, uint64_t period);
    /// Kills a listed task (dropped on the next pass). False when it is not listed.
    bool RemoveTask(const IntrusivePtr<Task>& task);
    /// One frame of the kernel; true while tasks remain.
    bool Update();
    /// Kills every task; the next pass drops them all and the list ends empty.
    void Stop();

    /// The "*SystemTimer": never paused, stepped by Update, not in the task list.
    [[nodiscard]] IntrusivePtr<Timer> GetSystemTimer() const { return m_systemTimer; }
    /// One line per task: "name [period], share%".
    [[nodiscard]] std::string GetProfileReport() const;
    /// Entries in the task list (dead tasks count until they are dropped).
    [[nodiscard]] size_t GetTaskCount() const { return m_tasks.size(); }

private:
    static constexpr int32_t kProfileWindow = 100;

    std::list<IntrusivePtr<Task>> m_tasks;
    bool m_stop = false;
    IntrusivePtr<Timer> m_systemTimer;
    int32_t m_frameCounter = 0;
    uint64_t m_totalTicks = 0;
};
