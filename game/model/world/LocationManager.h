#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"
#include "game/model/world/LocationWorld.h"

#include <cstdint>
#include <string>
#include <vector>

/// The worlds and areas of the world map, loaded from the locations file when first used and never
/// reloaded; only the areas' counters change afterwards (the server's world information).
class LocationManager : public Singleton<LocationManager>
{
public:
    /// Empties the world list and reads `fileName`; another root element than "locations" (or a
    /// missing file) is logged as an error and leaves no worlds.
    void Load(const std::string& fileName);

    [[nodiscard]] IntrusivePtr<LocationWorld> FindWorld(int16_t id) const;
    /// The area from the first world (file order) that has one with `areaId`; null when none.
    [[nodiscard]] IntrusivePtr<LocationArea> FindArea(uint16_t areaId) const;
    /// The first world that has the area; null when none.
    [[nodiscard]] IntrusivePtr<LocationWorld> FindWorldOfArea(uint16_t areaId) const;
    /// The worlds whose lowest required level is not above `level`, in file order.
    [[nodiscard]] std::vector<IntrusivePtr<LocationWorld>> GetAvailableWorlds(int level) const;
    /// Both counters of every area 0.
    void ResetCounters();
    /// The players online in every world.
    void GetPlayerCount(int& count) const;

    [[nodiscard]] const ScreenZone& GetScreenZone() const { return m_screenZone; }
    [[nodiscard]] const std::vector<IntrusivePtr<LocationWorld>>& GetWorlds() const { return m_worlds; }

private:
    friend Singleton<LocationManager>;

    /// Loads the game's locations file.
    LocationManager();
    ~LocationManager() = default;

    ScreenZone m_screenZone;
    std::vector<IntrusivePtr<LocationWorld>> m_worlds;
};
