#pragma once

#include "engine/presentation/screens/Screen.h"

#include <cstdint>

/// One splash picture of the intro chain. It ends by itself 3500 ms after its creation, or after
/// 1000 ms when the left mouse button, Return, Escape or Space is down; then it starts the
/// transition to the next one (the transition removes this screen). Times run on the system timer,
/// but the step runs only while the screen is on top and the window is active: a screen shown in
/// the background ends at the first active frame once its time has passed.
///
/// Logs "Intro screen N <index + 1> created" and "IntroScreen destroyed.".
class IntroScreen : public Screen
{
public:
    static constexpr uint64_t kShownMs = 3500;
    static constexpr uint64_t kSkippableAfterMs = 1000;

    explicit IntroScreen(int32_t index);
    ~IntroScreen() override;

    void ProcessInput() override;

    [[nodiscard]] int32_t GetIndex() const { return m_index; }
    [[nodiscard]] bool IsDone() const { return m_done; }

private:
    [[nodiscard]] static bool IsSkipRequested();

    uint64_t m_startTime = 0;
    int32_t m_index = 0;
    bool m_done = false;
};
