#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>
#include <string>
#include <vector>

class BaseFile;

/// One good on offer: the id of an item prototype, face element or player ability (by tab) and
/// its price.
class ShopItem : public RefCountedObject
{
public:
    ShopItem() = default;
    ShopItem(uint16_t id, uint32_t price, uint32_t secondValue) : m_id(id), m_price(price), m_secondValue(secondValue) {}

    /// Reads id (u16), price (u32) and the second value (u32).
    void Read(BaseFile& stream);

    [[nodiscard]] uint16_t GetId() const { return m_id; }
    [[nodiscard]] uint32_t GetPrice() const { return m_price; }
    /// Kept as received.
    [[nodiscard]] uint32_t GetSecondValue() const { return m_secondValue; }

private:
    uint16_t m_id = 0;
    uint32_t m_price = 0;
    uint32_t m_secondValue = 0;
};

/// A node of a tab's category tree: a name, a number for its hint text, the ids of its goods and
/// its sub-categories.
class ShopCategory : public RefCountedObject
{
public:
    /// Deeper sub-categories are not read: a forged record must not exhaust the stack.
    static constexpr int kMaxDepth = 32;

    ShopCategory() = default;

    /// Clears, then reads name, number, the id count (i16) and ids (u16), the child count (i16)
    /// and the children. Counts of 0 or below read nothing; reading stops at the end of the stream.
    void Read(BaseFile& stream) { Read(stream, 0); }

    [[nodiscard]] const std::string& GetName() const { return m_name; }
    [[nodiscard]] int32_t GetNumber() const { return m_number; }
    [[nodiscard]] const std::vector<uint16_t>& GetIds() const { return m_ids; }
    [[nodiscard]] const std::vector<IntrusivePtr<ShopCategory>>& GetChildren() const { return m_children; }

private:
    void Read(BaseFile& stream, int depth);

    std::string m_name;
    int32_t m_number = 0;
    std::vector<uint16_t> m_ids;
    std::vector<IntrusivePtr<ShopCategory>> m_children;
};

/// What one shop tab offers: the goods in the order received and the root of the category tree.
/// A part that was not sent is an empty page: no goods and an empty root.
class ShopPart : public RefCountedObject
{
public:
    ShopPart();

    /// Clears, then reads the item count (i16), the items and the root category.
    void Read(BaseFile& stream);

    /// The first item with `id`; null with "ShopPart: ShopItem not found. id: " + id logged.
    [[nodiscard]] IntrusivePtr<ShopItem> FindItem(uint16_t id) const;

    [[nodiscard]] const std::vector<IntrusivePtr<ShopItem>>& GetItems() const { return m_items; }
    /// Never null.
    [[nodiscard]] const IntrusivePtr<ShopCategory>& GetRootCategory() const { return m_root; }

private:
    std::vector<IntrusivePtr<ShopItem>> m_items;
    IntrusivePtr<ShopCategory> m_root;
};

/// The hint text of a category: the key "Screen.Shop.hintcategory" followed by its number with at
/// least two digits ("...hintcategory07").
[[nodiscard]] std::string GetShopCategoryHint(const ShopCategory& category);
