/*
 * Loads the location file into a list of worlds for the singleton LocationManager and answers area
 * and world lookups across them. Areas are reached through each LocationWorld's FindArea, and
 * counters and player totals are gathered or reset per world.
 */
#include "game/model/world/LocationManager.h"

#include "engine/core/Log.h"
#include "engine/core/XMLLoader.h"
#include "game/model/names/GameNames.h"

LocationManager::LocationManager()
{
    Load(GameNames::kLocationsFile);
}

void LocationManager::Load(const std::string& fileName)
{
    // Clearing first means a failed load leaves no worlds.
    m_worlds.clear();
    IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(fileName);
    const IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
    // The loaded root's first child must be "locations"; every other child of the root is ignored.
    if (!root || root->GetChildren().empty() || root->GetChildren().front().name != "locations")
    {
        *GetLog() << LogLevel::Error << "Locations data is corrupt: " << fileName << LogEnd();
        return;
    }
    for (const XMLElement::Child& child : root->GetChildren().front().element->GetChildren())
    {
        if (child.name == "screenzone")
            m_screenZone.Read(*child.element);
        else if (child.name == "world")
        {
            IntrusivePtr<LocationWorld> world = MakeIntrusive<LocationWorld>();
            world->Read(*child.element);
            // Worlds are kept without a validity check, so FindWorld may also match a world whose
            // id was never read.
            m_worlds.push_back(world);
        }
    }
    *GetLog() << LogLevel::Hint << "LocationManager: worlds loaded: " << static_cast<int32_t>(m_worlds.size())
              << LogEnd();
}

IntrusivePtr<LocationWorld> LocationManager::FindWorld(int16_t id) const
{
    for (const IntrusivePtr<LocationWorld>& world : m_worlds)
        if (world->GetId() == id)
            return world;
    return nullptr;
}

IntrusivePtr<LocationArea> LocationManager::FindArea(uint16_t areaId) const
{
    for (const IntrusivePtr<LocationWorld>& world : m_worlds)
        if (IntrusivePtr<LocationArea> area = world->FindArea(static_cast<int16_t>(areaId)))
            return area;
    return nullptr;
}

IntrusivePtr<LocationWorld> LocationManager::FindWorldOfArea(uint16_t areaId) const
{
    for (const IntrusivePtr<LocationWorld>& world : m_worlds)
        if (world->FindArea(static_cast<int16_t>(areaId)))
            return world;
    return nullptr;
}

std::vector<IntrusivePtr<LocationWorld>> LocationManager::GetAvailableWorlds(int level) const
{
    std::vector<IntrusivePtr<LocationWorld>> worlds;
    for (const IntrusivePtr<LocationWorld>& world : m_worlds)
        if (world->GetMinRequiredLevel() <= level)
            worlds.push_back(world);
    return worlds;
}

void LocationManager::ResetCounters()
{
    for (const IntrusivePtr<LocationWorld>& world : m_worlds)
        world->ResetCounters();
}

void LocationManager::GetPlayerCount(int& count) const
{
    // The total is the sum of the per-world counts; with no worlds it stays 0.
    count = 0;
    for (const IntrusivePtr<LocationWorld>& world : m_worlds)
    {
        int worldCount = 0;
        world->GetPlayerCount(worldCount);
        count += worldCount;
    }
}
