/*
 * The constructor creates the game mouse that the manager owns.
 */
#include "engine/presentation/ScreenManager.h"

#include "engine/presentation/GameMouse.h"

ScreenManager::ScreenManager() : m_gameMouse(MakeIntrusive<GameMouse>()) {}

ScreenManager::~ScreenManager() = default;
