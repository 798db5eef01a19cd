#pragma once

#include "engine/core/Core.h"
#include "engine/core/Timer.h"
#include "engine/presentation/scene/Node.h"
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace testsupport {

/// Scene tests run on a hand-stepped clock: one counter tick is one millisecond, and the system
/// timer (every node's default clock) advances only when the test says so.
class SceneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_ticks = 1000;
        platform::SetClockOverride([] { return s_ticks; }, 1000);
        platform::SetSleepOverride([](uint32_t) {});
        // A fresh core so its timers start on the fake clock.
        Core::DestroyInstance();
        m_timer = Core::Instance().GetSystemTimer();
        Advance(1000);
    }

    void TearDown() override
    {
        m_timer.Reset();
        Core::DestroyInstance();
        platform::SetSleepOverride(nullptr);
        platform::SetClockOverride(nullptr, 0);
    }

    /// Moves the clock on and lets the system timer see it.
    void Advance(int64_t milliseconds)
    {
        s_ticks += milliseconds;
        m_timer->Execute();
    }

    [[nodiscard]] int64_t Now() const { return static_cast<int64_t>(m_timer->GetTime()); }

    static inline int64_t s_ticks = 0;
    IntrusivePtr<Timer> m_timer;
};

/// A node with a 10 x 10 untextured quad, positioned at (x, y, z).
inline IntrusivePtr<Node> MakeNode(float x = 0.0f, float y = 0.0f, float z = 0.0f)
{
    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    node->SetPosition(Vector3(x, y, z), true);
    return node;
}

} // namespace testsupport
