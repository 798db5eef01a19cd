/*
 * Builds a battle map from a setting. The background draws roads into a zero-filled ground grid,
 * or without a background the view is only reset. Each compound entry then gets maxCount tries,
 * and each try draws a float, places the compound against a snapshot of the current obstacle grid
 * and the ground grid, and adds the placed items to the map. Each placed item whose type is not
 * plain also yields a dynamic object record.
 */
#include "game/model/map/LevelGenerator.h"

#include "engine/core/Matrix.h"
#include "engine/core/Rng.h"
#include "game/model/map/MapSetting.h"
#include "game/model/map/MapViewHook.h"

IntrusivePtr<Map> GenerateMap(const MapSetting& setting, Rng& rng,
                              std::vector<IntrusivePtr<MapDynamicObject>>& dynamicObjects, IntrusivePtr<Matrix>* ground)
{
    const int16_t width = setting.GetWidth();
    const int16_t height = setting.GetHeight();
    IntrusivePtr<Matrix> groundGrid = MakeIntrusive<Matrix>(width, height);
    groundGrid->Fill(0);
    if (setting.GetBackground())
        setting.GetBackground()->Build(rng, *groundGrid);
    else
        MapViewHook::Get().SetMap(width, height, nullptr);

    dynamicObjects.clear();
    IntrusivePtr<Map> map = MakeIntrusive<Map>(width, height);
    for (const MapSettingCompound& entry : setting.GetCompounds())
        for (int attempt = 0; attempt < entry.maxCount; ++attempt)
        {
            // The draw is made even though it always passes (the chance is at least 1).
            const float x = rng.NextFloat();
            // The negated test also skips the try when the chance is NaN, because any comparison
            // with NaN is false.
            if (!(x <= static_cast<float>(entry.chance)))
                continue;
            // Taking a fresh snapshot on each try lets later compounds see the items placed by
            // earlier ones.
            const IntrusivePtr<Matrix> snapshot = map->GetObstacleGrid(1);
            std::vector<IntrusivePtr<MapItem>> placed;
            // A failed placement adds nothing to the map or to the dynamic object list.
            if (!entry.compound->Place(*snapshot, *groundGrid, rng, placed, *map))
                continue;
            for (const IntrusivePtr<MapItem>& item : placed)
            {
                map->PlaceItem(item, 0);
                const int type = item->GetPrototype()->GetType();
                if (type != MapObject::kTypePlain)
                    dynamicObjects.push_back(MakeIntrusive<MapDynamicObject>(
                        type, static_cast<int8_t>(item->GetState()), item->GetCell(), 0));
            }
        }
    // Clearing the marker flag and marking the grid dirty make the next rebuild compute the
    // obstacle grid without keeping -1 marker cells.
    map->SetKeepMarkerCells(false);
    map->MarkDirty();
    // The seed is read after the last draw, so any change to the number or order of draws changes
    // the check value.
    map->SetGenerationCheckValue(rng.GetSeed());
    if (ground)
        *ground = groundGrid;
    return map;
}
