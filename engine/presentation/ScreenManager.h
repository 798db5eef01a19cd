#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"

class GameMouse;

/// Keeps the screens and owns the game mouse.
class ScreenManager : public Singleton<ScreenManager>
{
    friend Singleton<ScreenManager>;

public:
    [[nodiscard]] const IntrusivePtr<GameMouse>& GetGameMouse() const { return m_gameMouse; }

private:
    /// Creates the game mouse.
    ScreenManager();
    ~ScreenManager();

    IntrusivePtr<GameMouse> m_gameMouse;
};
