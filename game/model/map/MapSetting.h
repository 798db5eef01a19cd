#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/model/map/LevelBackground.h"
#include "game/model/map/MapCompound.h"

#include <cstdint>
#include <string>
#include <vector>

/// One entry of a map setting: a compound and how often the generator tries to place it.
struct MapSettingCompound
{
    IntrusivePtr<MapCompound> compound;
    /// Compared with the generator's random value; entries with chance 0 or less are dropped.
    int chance = 1;
    /// Number of placement tries.
    int maxCount = 1;
};

/// The recipe of a whole battle map: its size, its background and the compounds to place in order.
class MapSetting : public RefCountedObject
{
public:
    /// The map sides a file may give (our largest map is 64 x 64; a side of 0 makes a map without
    /// cells); values outside are limited with a warning naming the file.
    static constexpr int32_t kMinSide = 0;
    static constexpr int32_t kMaxSide = 256;
    /// The placement tries a compound entry may ask for (our data set asks for 10 at most).
    static constexpr int32_t kMaxTries = 100;

    MapSetting() = default;
    /// Reads a map setting file ("mapsetting" root); compounds are looked up in the repository.
    explicit MapSetting(const std::string& fileName);

    [[nodiscard]] uint16_t GetId() const { return m_id; }
    [[nodiscard]] const std::string& GetStuffPreset() const { return m_stuffPreset; }
    [[nodiscard]] int16_t GetWidth() const { return m_width; }
    [[nodiscard]] int16_t GetHeight() const { return m_height; }
    [[nodiscard]] const IntrusivePtr<LevelBackground>& GetBackground() const { return m_background; }
    [[nodiscard]] const std::vector<MapSettingCompound>& GetCompounds() const { return m_compounds; }

    /// For building settings in code (tests, tools).
    void SetId(uint16_t id) { m_id = id; }
    void SetSize(int16_t width, int16_t height) { m_width = width; m_height = height; }
    void SetBackground(const IntrusivePtr<LevelBackground>& background) { m_background = background; }
    void AddCompound(const MapSettingCompound& entry) { m_compounds.push_back(entry); }

private:
    uint16_t m_id = 0;
    std::string m_stuffPreset;
    int16_t m_width = 50;
    int16_t m_height = 50;
    IntrusivePtr<LevelBackground> m_background;
    std::vector<MapSettingCompound> m_compounds;
};
