#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/model/world/LocationArea.h"

#include <cstdint>
#include <vector>

class XMLElement;

/// A world of the world map: its areas in file order and its own button.
class LocationWorld : public RefCountedObject
{
public:
    /// The lowest required level reported by a world without areas.
    static constexpr int16_t kNoAreaLevel = 100;

    LocationWorld() = default;
    ~LocationWorld() override = default;

    /// Reads a "world" element; an area without a valid setting is dropped with a warning.
    void Read(const XMLElement& element);

    /// The first area with `id`; null when none.
    [[nodiscard]] IntrusivePtr<LocationArea> FindArea(int16_t id) const;
    /// The lowest required level of the areas; 100 without areas.
    [[nodiscard]] int16_t GetMinRequiredLevel() const;
    /// The sum of the areas' player counts, each taken as the signed 16-bit number the server sent.
    void GetPlayerCount(int& count) const;
    /// Both counters of every area 0.
    void ResetCounters();

    [[nodiscard]] int16_t GetId() const { return m_id; }
    [[nodiscard]] const std::vector<IntrusivePtr<LocationArea>>& GetAreas() const { return m_areas; }
    [[nodiscard]] const ScreenZone& GetScreenZone() const { return m_screenZone; }

private:
    int16_t m_id = 0;
    std::vector<IntrusivePtr<LocationArea>> m_areas;
    ScreenZone m_screenZone;
};
