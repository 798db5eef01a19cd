/*
 * Shows one intro layout. On its first input step past its full time, or past the skip time with a
 * skip input down, it starts the transition to the next intro screen.
 */
#include "game/screens/IntroScreen.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "engine/presentation/input/InputManager.h"
#include "game/screens/IntroChain.h"

#include <array>

namespace {

// Return, Escape and Space in the engine's key codes.
constexpr std::array<int, 3> kSkipKeys = {28, 1, 58};

[[nodiscard]] uint64_t SystemTime()
{
    return Core::Instance().GetSystemTimer()->GetTime();
}

} // namespace

IntroScreen::IntroScreen(int32_t index) : m_startTime(SystemTime()), m_index(index)
{
    *GetLog() << LogLevel::Hint << "Intro screen N " << (index + 1) << " created" << LogEnd();
    // A layout that does not load leaves the screen empty (the reader logs why); it still ends.
    (void)LoadLayout(GetIntroScreenPath(index));
}

IntroScreen::~IntroScreen()
{
    *GetLog() << LogLevel::Hint << "IntroScreen destroyed." << LogEnd();
}

bool IntroScreen::IsSkipRequested()
{
    InputManager& input = InputManager::Instance();
    // The mouse and keyboard are checked for null before use; without a keyboard only the mouse
    // can skip.
    if (input.GetMouse() && input.GetMouse()->IsLeftButtonDown())
        return true;
    if (!input.GetKeyboard())
        return false;
    for (const int key : kSkipKeys)
        if (input.GetKeyboard()->IsKeyDown(key))
            return true;
    return false;
}

void IntroScreen::ProcessInput()
{
    if (m_done)
        return;
    const uint64_t elapsed = SystemTime() - m_startTime;
    // At 1200 ms with Space down the screen finishes; at 800 ms it does not, whatever is pressed.
    const bool finished = elapsed > kShownMs || (elapsed > kSkippableAfterMs && IsSkipRequested());
    if (!finished)
        return;
    // Set first: the screen keeps receiving steps until the transition removes it, and it must not
    // start a second transition.
    m_done = true;
    SwitchToIntroScreen(m_index + 1);
}
