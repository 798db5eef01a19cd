#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class BaseFile;
class ShopAssortment;

/// What the player chose in the shop: item and ability ids (repeats allowed) and, per unit of
/// the squad and appearance slot, the face element to buy. Tabs as the shop's: 0 items, 1 face
/// elements, 2 player abilities. Unit indexes are 0..2; others are refused.
class ShopCart : public RefCountedObject
{
public:
    static constexpr int kUnitCount = 3;
    static constexpr int kSlotCount = 13;
    using FaceIds = std::array<std::array<uint32_t, kSlotCount>, kUnitCount>;

    /// The appearance slot (0..12) of a face element; -1 for an unknown element.
    using FaceCategoryLookup = std::function<int(uint32_t elementId)>;

    /// Empty lists, every face id 0.
    ShopCart(uint64_t unitId0, uint64_t unitId1, uint64_t unitId2);
    ~ShopCart() override = default;

    /// Replaces how a face element's slot is found (tests); an empty function restores the face
    /// element repository.
    static void SetFaceCategoryLookup(FaceCategoryLookup lookup);

    /// Empties both lists and zeroes the face ids; the unit ids stay.
    void Clear();
    /// Tab 0/2: appends the id. Tab 1: puts the element into its slot of the unit (false, logged,
    /// for an unknown element or a bad unit index). Other tabs: nothing, true.
    bool Add(int tab, uint32_t id, int unitIndex);
    /// Tab 0/2: erases the first occurrence. Tab 1: empties the element's slot of the unit,
    /// whatever element stands there. False when nothing was found or for other tabs.
    bool Remove(int tab, uint32_t id, int unitIndex);
    /// As Remove, but tab 0/2 erase the last occurrence, so that the goods before it keep their
    /// order (a list grouped by first occurrence keeps its lines in place).
    bool RemoveLast(int tab, uint32_t id, int unitIndex);
    /// Tab 0/2: the list's length for id 0, else the id's occurrences. Tab 1: the unit's chosen
    /// face elements. Other tabs (and bad unit indexes): 0.
    [[nodiscard]] int Count(int tab, uint32_t id, int unitIndex) const;
    /// Tab 0: the item ids; tab 1: the unit's non-zero face ids in slot order (empty for a bad
    /// unit index); any other tab: the ability ids.
    [[nodiscard]] std::vector<uint32_t> GetItems(int tab, int unitIndex) const;
    /// The prices of every chosen good in the assortment's parts; goods it does not list (and
    /// every good without an assortment) add nothing. 64-bit: prices are unsigned 32-bit and the
    /// money they are paid from is 64-bit, so a large cart neither wraps nor is cut.
    [[nodiscard]] int64_t GetTotalPrice(const ShopAssortment* assortment) const;

    /// Writes the buying request's cart: item ids, ability ids (each u16 count and u32 ids), the
    /// three unit ids and the 3 x 13 face ids.
    void Write(BaseFile& stream) const;

    [[nodiscard]] uint64_t GetUnitId(int unitIndex) const;
    [[nodiscard]] const FaceIds& GetFaceIds() const { return m_faceIds; }

private:
    [[nodiscard]] static bool IsValidUnitIndex(int unitIndex) { return unitIndex >= 0 && unitIndex < kUnitCount; }
    /// The element's slot; -1 (logged) when unknown.
    [[nodiscard]] static int FindFaceSlot(uint32_t elementId);

    std::vector<uint32_t> m_stuffIds;
    std::vector<uint32_t> m_abilityIds;
    std::array<uint64_t, kUnitCount> m_unitIds{};
    FaceIds m_faceIds{};
};
