/*
 * Reads the shop's stamp and up to three tab parts from the open-shop record; GetPart hands them
 * out by tab.
 */
#include "game/model/world/ShopAssortment.h"

#include "engine/core/BaseFile.h"
#include "engine/core/RecordStream.h"

ShopAssortment::ShopAssortment(BaseFile& stream)
{
    Read(stream);
}

void ShopAssortment::Read(BaseFile& stream)
{
    m_stamp = 0;
    // Each tab first gets a fresh empty part, so GetPart stays non-null for 0..2 even when the
    // record has fewer parts or stops early.
    for (IntrusivePtr<ShopPart>& part : m_parts)
        part = MakeIntrusive<ShopPart>();

    stream >> m_stamp;
    int16_t partCount = 0;
    stream >> partCount;
    // A part count of 5 reads tabs 0..2; 0 or a negative count reads none.
    for (int tab = 0; tab < partCount && tab < kPartCount; ++tab)
    {
        if (!CanReadRecord(stream))
        {
            NoteMissingRecord(stream);
            break;
        }
        IntrusivePtr<ShopPart> part = MakeIntrusive<ShopPart>();
        part->Read(stream);
        // A part that read past its record is dropped, and its tab keeps the empty part.
        if (!ReadInsideStream(stream))
            break;
        m_parts[static_cast<size_t>(tab)] = part;
    }
}

IntrusivePtr<ShopPart> ShopAssortment::GetPart(int tab) const
{
    return tab >= 0 && tab < kPartCount ? m_parts[static_cast<size_t>(tab)] : nullptr;
}
