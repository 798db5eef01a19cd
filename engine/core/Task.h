#pragma once

#include "engine/core/RefCountedObject.h"

#include <cstdint>
#include <string>

class TaskManager;

/// A named unit of periodic work run by the TaskManager. A new task is paused and alive; AddTask
/// unpauses it. Killing it (or RemoveTask) makes the kernel call OnRemove and drop it on its next pass.
class Task : public RefCountedObject
{
public:
    explicit Task(const std::string& name = std::string()) : m_name(name) {}

    /// Called once by AddTask; false keeps the task out of the kernel. Default: true.
    [[nodiscard]] virtual bool Init() { return true; }
    /// The periodic work. Default: nothing.
    virtual void Execute() {}
    /// Called once when the kernel drops the dead task. Default: nothing.
    virtual void OnRemove() {}

    [[nodiscard]] bool IsPaused() const { return m_paused; }
    /// A paused task keeps its schedule but its Execute is not called.
    void SetPaused(bool paused) { m_paused = paused; }
    [[nodiscard]] bool IsAlive() const { return m_alive; }
    /// Marks the task dead; the kernel drops it on its next pass.
    void Kill() { m_alive = false; }

    [[nodiscard]] const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    /// Minimum time between two runs, in ms; 0 runs every frame.
    [[nodiscard]] uint64_t GetPeriod() const { return m_period; }
    /// System-timer time (ms) at which the task was last due.
    [[nodiscard]] uint64_t GetLastRun() const { return m_lastRun; }
    /// Share of the measured task time in the last 100-frame window (0..1).
    [[nodiscard]] float GetProfileShare() const { return m_profileShare; }

private:
    friend class TaskManager;

    std::string m_name;
    float m_profileShare = 0.0f;
    bool m_paused = true;
    bool m_alive = true;
    uint64_t m_lastRun = 0;
    uint64_t m_period = 0;
    uint64_t m_ticks = 0;
};
