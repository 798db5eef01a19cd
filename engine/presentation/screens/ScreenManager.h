#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"

#include <cstdint>
#include <string>
#include <vector>

class GameMouse;
class Screen;
class ScreenTask;

/// The stack of screens (the last added is the top one, the only one reading input) and the owner
/// of the game mouse. Adds and removes the screens' tasks in the core's task manager. Created on
/// first use; holds one reference per list entry.
class ScreenManager : public Singleton<ScreenManager>
{
public:
    /// Pushes the screen (it becomes the top screen) and adds its task with `period` ms.
    void AddScreen(const IntrusivePtr<Screen>& screen, int period);
    /// Removes the screen's task and every list entry of it; a null screen means the top screen.
    /// False, with an error logged, when the list is empty.
    bool RemoveScreen(IntrusivePtr<Screen> screen);
    /// Removes the top screen until none is left. Always false, and the last attempt logs the
    /// "have no screen" error once.
    bool RemoveAllScreens();
    /// The first screen, in list order, whose task name is `name` (case-sensitive); null when none.
    [[nodiscard]] IntrusivePtr<Screen> FindScreen(const std::string& name) const;
    /// The last added screen; null when the list is empty.
    [[nodiscard]] IntrusivePtr<Screen> GetTopScreen() const;
    [[nodiscard]] bool IsTopScreen(const ScreenTask* screen) const;
    [[nodiscard]] const IntrusivePtr<GameMouse>& GetGameMouse() const { return m_gameMouse; }
    [[nodiscard]] int GetScreenCount() const { return static_cast<int>(m_screens.size()); }

private:
    friend Singleton<ScreenManager>;
    /// Creates the game mouse, adds it as a task every frame and hands the application its hooks.
    ScreenManager();
    ~ScreenManager();

    IntrusivePtr<GameMouse> m_gameMouse;
    std::vector<IntrusivePtr<Screen>> m_screens;
};
