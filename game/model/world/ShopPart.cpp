/*
 * Reads one shop tab from a record stream: the goods list first, then a category tree read
 * recursively under a depth limit; it also builds the text key of a category's hint. Every Read
 * clears its object before reading, and reading stops quietly at the end of the stream, so a
 * cut-off stream leaves what was read before the break.
 */
#include "game/model/world/ShopPart.h"

#include "engine/core/BaseFile.h"
#include "engine/core/Log.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/core/RecordStream.h"

#include <cstdio>

void ShopItem::Read(BaseFile& stream)
{
    stream >> m_id >> m_price >> m_secondValue;
}

void ShopCategory::Read(BaseFile& stream, int depth)
{
    m_name.clear();
    m_number = 0;
    m_ids.clear();
    m_children.clear();

    stream >> m_name >> m_number;
    int16_t idCount = 0;
    stream >> idCount;
    // A zero or negative count skips the loop. Each id is kept only if the stream was still inside
    // its data after reading it.
    for (int i = 0; i < idCount; ++i)
    {
        if (!CanReadRecord(stream))
        {
            NoteMissingRecord(stream);
            return;
        }
        uint16_t id = 0;
        stream >> id;
        if (!ReadInsideStream(stream))
            return;
        m_ids.push_back(id);
    }
    int16_t childCount = 0;
    stream >> childCount;
    // A category at depth 31 with children logs and keeps none of them, so depths 0 to 31 are
    // read. Such a return leaves the rest of the record unread.
    if (childCount > 0 && depth + 1 >= kMaxDepth)
    {
        *GetLog() << LogLevel::Warning << "ShopCategory: categories nested too deep: " << depth + 1 << LogEnd();
        return;
    }
    for (int i = 0; i < childCount; ++i)
    {
        if (!CanReadRecord(stream))
        {
            NoteMissingRecord(stream);
            return;
        }
        IntrusivePtr<ShopCategory> child = MakeIntrusive<ShopCategory>();
        child->Read(stream, depth + 1);
        if (!ReadInsideStream(stream))
            return;
        m_children.push_back(child);
    }
}

ShopPart::ShopPart() : m_root(MakeIntrusive<ShopCategory>())
{
}

void ShopPart::Read(BaseFile& stream)
{
    m_items.clear();
    // A fresh root before reading keeps GetRootCategory non-null even when the items use up the
    // stream.
    m_root = MakeIntrusive<ShopCategory>();
    int16_t itemCount = 0;
    stream >> itemCount;
    ReadRecords<ShopItem>(stream, itemCount, [this](const IntrusivePtr<ShopItem>& item) { m_items.push_back(item); });
    if (ReadInsideStream(stream))
        m_root->Read(stream);
}

IntrusivePtr<ShopItem> ShopPart::FindItem(uint16_t id) const
{
    for (const IntrusivePtr<ShopItem>& item : m_items)
        if (item->GetId() == id)
            return item;
    *GetLog() << LogLevel::Warning << "ShopPart: ShopItem not found. id: " << id << LogEnd();
    return nullptr;
}

std::string GetShopCategoryHint(const ShopCategory& category)
{
    char number[16];
    // Precision 2 pads to two digits: 7 gives "07", and 123 stays "123".
    std::snprintf(number, sizeof(number), "%.2d", static_cast<int>(category.GetNumber()));
    return LanguageManager::Instance().GetText(std::string("Screen.Shop.hintcategory") + number);
}
