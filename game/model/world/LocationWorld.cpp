/*
 * Builds one world from its "world" XML element and answers questions over its areas: lookup by
 * id, the lowest required level, the summed player count and the counter reset. Read sets the id
 * and screen zone and appends the areas in child order, and every other method walks that list, so
 * all of them see the areas in file order.
 */
#include "game/model/world/LocationWorld.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"

#include <algorithm>

void LocationWorld::Read(const XMLElement& element)
{
    // A world without children keeps id 0 and no areas, so GetMinRequiredLevel reports
    // kNoAreaLevel for it.
    if (element.HasNoChildren())
    {
        *GetLog() << LogLevel::Warning << "Invalid or empty LocationWorld found" << LogEnd();
        return;
    }
    for (const XMLElement::Child& child : element.GetChildren())
    {
        // Unknown child names are skipped, and a later "id" overwrites an earlier one; the
        // empty-area warning prints the id read so far, which is 0 when "id" comes after the area.
        if (child.name == "id")
            m_id = StringToShort(child.element->GetText());
        else if (child.name == "screenzone")
            m_screenZone.Read(*child.element);
        else if (child.name == "area")
        {
            IntrusivePtr<LocationArea> area = MakeIntrusive<LocationArea>();
            area->Read(*child.element);
            if (!area->GetSettings().empty())
                m_areas.push_back(area);
            else
                *GetLog() << LogLevel::Warning << "Empty area found. World #" << m_id << LogEnd();
        }
    }
    *GetLog() << LogLevel::Hint << "World #" << m_id << ": area loaded: " << static_cast<int32_t>(m_areas.size())
              << LogEnd();
}

IntrusivePtr<LocationArea> LocationWorld::FindArea(int16_t id) const
{
    for (const IntrusivePtr<LocationArea>& area : m_areas)
        if (area->GetId() == static_cast<uint16_t>(id))
            return area;
    return nullptr;
}

int16_t LocationWorld::GetMinRequiredLevel() const
{
    if (m_areas.empty())
        return kNoAreaLevel;
    // Seeding with the first area and not kNoAreaLevel lets levels above 100 come back; areas at
    // 5, 3 and 8 give 3.
    int16_t level = m_areas.front()->GetRequiredLevel();
    for (const IntrusivePtr<LocationArea>& area : m_areas)
        level = std::min(level, area->GetRequiredLevel());
    return level;
}

void LocationWorld::GetPlayerCount(int& count) const
{
    // The total replaces whatever `count` held before; it is not added to.
    count = 0;
    // The server sends each count as a signed 16-bit number and the total adds them as sent: a
    // negative count lowers it instead of adding 65536 minus its size.
    for (const IntrusivePtr<LocationArea>& area : m_areas)
        count += static_cast<int16_t>(area->GetPlayerCount());
}

void LocationWorld::ResetCounters()
{
    for (const IntrusivePtr<LocationArea>& area : m_areas)
        area->ResetCounters();
}
