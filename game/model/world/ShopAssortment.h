#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/model/world/ShopPart.h"

#include <array>
#include <cstdint>

class BaseFile;

/// What the shop offers, one part per shop tab (0 items, 1 face elements, 2 player abilities),
/// as the server's open-shop answer carries it.
class ShopAssortment : public RefCountedObject
{
public:
    static constexpr int kPartCount = 3;

    /// Reads the record (see Read).
    explicit ShopAssortment(BaseFile& stream);
    ~ShopAssortment() override = default;

    /// Clears, then reads the stamp (u32), the part count (i16) and the first three parts; the
    /// bytes of further parts stay unread. A tab the record does not fill gets an empty part.
    void Read(BaseFile& stream);

    /// Sent back when the shop is opened again.
    [[nodiscard]] uint32_t GetStamp() const { return m_stamp; }
    /// The part of `tab` (0..2), never null for those tabs; null for any other tab.
    [[nodiscard]] IntrusivePtr<ShopPart> GetPart(int tab) const;

private:
    uint32_t m_stamp = 0;
    std::array<IntrusivePtr<ShopPart>, kPartCount> m_parts;
};
