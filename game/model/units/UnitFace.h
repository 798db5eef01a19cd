#pragma once

#include <array>
#include <cstdint>

class BaseFile;

/// A unit's appearance: per appearance slot (appearance slot table order) the face element owned for
/// good, the one worn for a limited time and when that time ends. A plain value.
///
/// Wire record: the 13 permanent ids (u32), the 13 temporary ids (u32), the 13 expiry times (u64,
/// 100-ns units of server time); 208 bytes.
struct UnitFace
{
    static constexpr int kSlotCount = 13;
    /// One day in 100-nanosecond units.
    static constexpr uint64_t kDay = 864000000000ULL;

    std::array<uint32_t, kSlotCount> permanent{};
    std::array<uint32_t, kSlotCount> temporary{};
    std::array<uint64_t, kSlotCount> expiry{};

    /// All zero.
    UnitFace() = default;
    /// All zero, then the record read from `stream` when one is given.
    explicit UnitFace(BaseFile* stream);

    void Write(BaseFile& stream) const;
    void Read(BaseFile& stream);
    /// Copies `other` through its wire record.
    void CopyFrom(const UnitFace& other);

    /// The element shown in `slot`: the temporary one when set, else the permanent one; 0 for a slot
    /// outside the table.
    [[nodiscard]] uint32_t GetElement(int slot) const;
    /// Whether a non-zero `id` stands in any permanent or temporary slot.
    [[nodiscard]] bool HasElement(uint32_t id) const;
    /// Removes every temporary element and its expiry.
    void ClearTemporary();
    /// Puts an element of the face element repository into the slot of its `category`: for a limited
    /// time when `lifetimeDays` is not 0 (expiry `now` + that many days, 100-ns units), else for good.
    /// False for id 0 or a category outside the table. The face element repository looks the element
    /// up and passes its category and lifetime.
    bool PutElement(uint32_t id, int category, uint32_t lifetimeDays, uint64_t now);
};
