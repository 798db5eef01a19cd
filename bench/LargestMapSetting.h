#pragma once

#include "game/model/map/MapPrototypeRepository.h"

/// The data set's map setting with the most cells (loading the map prototypes first); null when
/// there is none. The map benchmarks measure on it: the heaviest battle the data set can start.
inline IntrusivePtr<MapSetting> LargestMapSetting()
{
    MapPrototypeRepository& repository = MapPrototypeRepository::Instance();
    repository.LoadAll();
    IntrusivePtr<MapSetting> largest;
    for (const IntrusivePtr<MapSetting>& setting : repository.GetSettings())
        if (!largest || setting->GetWidth() * setting->GetHeight() > largest->GetWidth() * largest->GetHeight())
            largest = setting;
    return largest;
}
