#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/screens/Screen.h"

#include <cstdint>
#include <vector>

/// The world map laid over the lobby: a button per world of the locations with its player count, a
/// lock on the worlds the own level does not reach, and OK to move to the selected world's first
/// area. Built once per opening from the counters of that moment.
class MapScreen : public Screen
{
public:
    static constexpr const char* kName = "MapScreen";
    static constexpr const char* kLayoutFile = "/gui/mapscreen.xml";

    MapScreen();

    /// Selects the world `id`: its first area becomes the target, or the current area when it is
    /// the current world. A world the locations lack or one without areas is not selected.
    void SelectWorld(uint16_t id);

    [[nodiscard]] uint16_t GetCurrentArea() const { return m_currentArea; }
    [[nodiscard]] uint16_t GetCurrentWorld() const { return m_currentWorld; }
    [[nodiscard]] uint16_t GetTargetArea() const { return m_targetArea; }
    [[nodiscard]] uint16_t GetSelectedWorld() const { return m_selectedWorld; }
    [[nodiscard]] const std::vector<IntrusivePtr<GUIComponent>>& GetWorldButtons() const { return m_worldButtons; }

private:
    void CreateWorldButtons();
    /// OK (user value non-zero) enters the target area when it is not the current one; both close.
    void OnClose(const GUIComponent& sender);

    uint16_t m_currentArea = 0;
    uint16_t m_currentWorld = 0;
    uint16_t m_targetArea = 0;
    uint16_t m_selectedWorld = 0;
    std::vector<IntrusivePtr<GUIComponent>> m_worldButtons;
    IntrusivePtr<GUIComponent> m_worldSelector;
    IntrusivePtr<GUIComponent> m_worldRoot;
};

/// Lays a new world map over the current screen (the lobby's world button through
/// ClientScreens::OpenWorldMap).
void OpenMapScreen();
