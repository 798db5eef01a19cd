/*
 * Collects a shop purchase for a squad of three units: item and ability ids, which may repeat, and
 * for each unit a fixed row of face slots holding one element id per category. The tab numbers are
 * those of ShopAssortment. GetTotalPrice prices the cart against an assortment, and Write puts it
 * out as items, abilities, unit ids, then the face rows. A face element's slot comes from an
 * installable lookup, or from the face repository when none is installed.
 */
#include "game/model/world/ShopCart.h"

#include "engine/core/BaseFile.h"
#include "engine/core/Log.h"
#include "game/model/faces/UnitFaceElement.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/model/world/ShopAssortment.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

enum EShopTab : int
{
    TabStuff = 0,
    TabFace = 1,
    TabAbility = 2,
};

ShopCart::FaceCategoryLookup& FaceLookup()
{
    // One lookup shared by every cart in the process.
    static ShopCart::FaceCategoryLookup lookup;
    return lookup;
}

bool LogBadUnitIndex(int unitIndex)
{
    *GetLog() << LogLevel::Warning << "ShopCart: invalid unit index: " << unitIndex << LogEnd();
    // Returns false so that callers can return its result directly.
    return false;
}

int64_t PriceOf(const ShopAssortment* assortment, int tab, uint32_t id)
{
    // A null assortment or a missing part is logged; an item missing from an existing part adds 0
    // without a warning.
    const IntrusivePtr<ShopPart> part = assortment ? assortment->GetPart(tab) : nullptr;
    if (!part)
    {
        *GetLog() << LogLevel::Warning << "ShopPart: ShopItem not found. id: " << id << LogEnd();
        return 0;
    }
    // The id is cut to 16 bits for the lookup, so 65537 finds item 1.
    const IntrusivePtr<ShopItem> item = part->FindItem(static_cast<uint16_t>(id));
    return item ? static_cast<int64_t>(item->GetPrice()) : 0;
}

void WriteIds(BaseFile& stream, const std::vector<uint32_t>& ids)
{
    // The count is capped at 65535, and ids beyond that are not written.
    const auto count = static_cast<uint16_t>(std::min<size_t>(ids.size(), std::numeric_limits<uint16_t>::max()));
    stream << count;
    for (uint16_t i = 0; i < count; ++i)
        stream << ids[i];
}

} // namespace

ShopCart::ShopCart(uint64_t unitId0, uint64_t unitId1, uint64_t unitId2) : m_unitIds{unitId0, unitId1, unitId2}
{
}

void ShopCart::SetFaceCategoryLookup(FaceCategoryLookup lookup)
{
    FaceLookup() = std::move(lookup);
}

int ShopCart::FindFaceSlot(uint32_t elementId)
{
    const FaceCategoryLookup& lookup = FaceLookup();
    int slot = -1;
    if (lookup)
        slot = lookup(elementId);
    else if (elementId <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
    {
        const IntrusivePtr<UnitFaceElement> element =
            UnitFaceRepository::Instance().FindElement(static_cast<int32_t>(elementId));
        slot = element ? element->GetCategory() : -1;
    }
    // The result of an installed lookup is range-checked as well.
    if (slot < 0 || slot >= kSlotCount)
    {
        *GetLog() << LogLevel::Warning << "Invalid face element id: " << elementId << LogEnd();
        return -1;
    }
    return slot;
}

void ShopCart::Clear()
{
    m_stuffIds.clear();
    m_abilityIds.clear();
    // 0 marks an empty face slot; the unit ids are kept.
    m_faceIds = {};
}

bool ShopCart::Add(int tab, uint32_t id, int unitIndex)
{
    switch (tab)
    {
    case TabStuff:
        m_stuffIds.push_back(id);
        return true;
    case TabAbility:
        m_abilityIds.push_back(id);
        return true;
    case TabFace:
    {
        if (!IsValidUnitIndex(unitIndex))
            return LogBadUnitIndex(unitIndex);
        const int slot = FindFaceSlot(id);
        if (slot < 0)
            return false;
        // Adding a face element replaces any element already in that category's slot.
        m_faceIds[static_cast<size_t>(unitIndex)][static_cast<size_t>(slot)] = id;
        return true;
    }
    default:
        // An unknown tab reports success without changing anything.
        return true;
    }
}

bool ShopCart::Remove(int tab, uint32_t id, int unitIndex)
{
    if (tab == TabStuff || tab == TabAbility)
    {
        std::vector<uint32_t>& ids = tab == TabStuff ? m_stuffIds : m_abilityIds;
        // Only the first matching entry is erased.
        const auto it = std::find(ids.begin(), ids.end(), id);
        if (it == ids.end())
            return false;
        ids.erase(it);
        return true;
    }
    if (tab != TabFace)
        return false;
    if (!IsValidUnitIndex(unitIndex))
        return LogBadUnitIndex(unitIndex);
    const int slot = FindFaceSlot(id);
    if (slot < 0)
        return false;
    // This clears the slot of the element's category whatever id it holds: with 12 in the slot,
    // removing 15 of the same category clears 12.
    m_faceIds[static_cast<size_t>(unitIndex)][static_cast<size_t>(slot)] = 0;
    return true;
}

bool ShopCart::RemoveLast(int tab, uint32_t id, int unitIndex)
{
    if (tab != TabStuff && tab != TabAbility)
        return Remove(tab, id, unitIndex);
    std::vector<uint32_t>& ids = tab == TabStuff ? m_stuffIds : m_abilityIds;
    const auto it = std::find(ids.rbegin(), ids.rend(), id);
    if (it == ids.rend())
        return false;
    // std::next(it).base() gives the forward iterator of the element that the reverse iterator
    // points at.
    ids.erase(std::next(it).base());
    return true;
}

int ShopCart::Count(int tab, uint32_t id, int unitIndex) const
{
    if (tab == TabStuff || tab == TabAbility)
    {
        const std::vector<uint32_t>& ids = tab == TabStuff ? m_stuffIds : m_abilityIds;
        // Id 0 counts every entry of the list.
        if (id == 0)
            return static_cast<int>(ids.size());
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    }
    if (tab != TabFace || !IsValidUnitIndex(unitIndex))
        return 0;
    const auto& slots = m_faceIds[static_cast<size_t>(unitIndex)];
    // For faces the id is ignored, and the filled slots of the unit are counted.
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](uint32_t faceId) { return faceId != 0; }));
}

std::vector<uint32_t> ShopCart::GetItems(int tab, int unitIndex) const
{
    if (tab == TabStuff)
        return m_stuffIds;
    // Any tab other than 0 and 1, out-of-range ones included, gets the ability list.
    if (tab != TabFace)
        return m_abilityIds;
    std::vector<uint32_t> ids;
    if (!IsValidUnitIndex(unitIndex))
        return ids;
    for (uint32_t faceId : m_faceIds[static_cast<size_t>(unitIndex)])
        if (faceId != 0)
            ids.push_back(faceId);
    return ids;
}

// Repeated ids add their price each time; face elements are priced through the tab 1 part.
int64_t ShopCart::GetTotalPrice(const ShopAssortment* assortment) const
{
    int64_t total = 0;
    for (uint32_t id : m_stuffIds)
        total += PriceOf(assortment, TabStuff, id);
    for (uint32_t id : m_abilityIds)
        total += PriceOf(assortment, TabAbility, id);
    for (const auto& slots : m_faceIds)
        for (uint32_t faceId : slots)
            if (faceId != 0)
                total += PriceOf(assortment, TabFace, faceId);
    return total;
}

void ShopCart::Write(BaseFile& stream) const
{
    WriteIds(stream, m_stuffIds);
    WriteIds(stream, m_abilityIds);
    for (uint64_t unitId : m_unitIds)
        stream << unitId;
    // Every face slot is written, empty ones as 0, so this part always has the same length.
    for (const auto& slots : m_faceIds)
        for (uint32_t faceId : slots)
            stream << faceId;
}

uint64_t ShopCart::GetUnitId(int unitIndex) const
{
    // A bad unit index gives 0.
    return IsValidUnitIndex(unitIndex) ? m_unitIds[static_cast<size_t>(unitIndex)] : 0;
}
