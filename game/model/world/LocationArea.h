#pragma once

#include "engine/core/RefCountedObject.h"
#include "engine/core/Vector2.h"

#include <cstdint>
#include <string>
#include <vector>

class XMLElement;

/// Where a button and its picture go on the world map.
struct ScreenZone
{
    Vector2 buttonBounds;
    Vector2 buttonOffset;
    Vector2 position;
    Vector2 textureOffset;
    std::string hintReference;
    std::string backgroundTexture;
    std::string zoneTexture;

    /// Reads a "screenzone" element: the vectors "buttonbounds", "buttonoffset", "position",
    /// "textureoffset" (x and y children) and the texts "hintreference", "child_texture_bg",
    /// "child_texture_zone". An element without children is logged and changes nothing.
    void Read(const XMLElement& element);
};

/// One battle map setting an area's games may use, with its chance.
struct LocationSetting
{
    float chance = 1.0f;
    uint16_t settingId = 0;

    /// Reads a "setting" element ("chance", "settingid"); false (logged) when it has no children,
    /// a chance below 0.001 or setting id 0.
    [[nodiscard]] bool Read(const XMLElement& element);
};

/// An area of a world: the map settings its games use, the lowest level that may enter, its button
/// on the world map and the two counters of the server's world information.
class LocationArea : public RefCountedObject
{
public:
    LocationArea() = default;
    ~LocationArea() override = default;

    /// Reads an "area" element; settings that are not valid are dropped. A total chance below 0.001
    /// is logged as an error and the area kept as read.
    void Read(const XMLElement& element);

    /// At least one setting and `level` (as 16 bits) not below the required level.
    [[nodiscard]] bool IsAvailable(int level) const;
    /// Both counters 0.
    void ResetCounters();

    [[nodiscard]] uint16_t GetId() const { return m_id; }
    [[nodiscard]] int16_t GetRequiredLevel() const { return m_requiredLevel; }
    [[nodiscard]] const std::vector<LocationSetting>& GetSettings() const { return m_settings; }
    [[nodiscard]] const ScreenZone& GetScreenZone() const { return m_screenZone; }

    /// Players online in the area, as the world information counts them.
    [[nodiscard]] uint16_t GetPlayerCount() const { return m_playerCount; }
    void SetPlayerCount(uint16_t count) { m_playerCount = count; }
    /// The world information's second counter.
    [[nodiscard]] uint16_t GetSecondCounter() const { return m_secondCounter; }
    void SetSecondCounter(uint16_t count) { m_secondCounter = count; }

private:
    uint16_t m_id = 0;
    int16_t m_requiredLevel = 0;
    std::vector<LocationSetting> m_settings;
    ScreenZone m_screenZone;
    uint16_t m_playerCount = 0;
    uint16_t m_secondCounter = 0;
};
