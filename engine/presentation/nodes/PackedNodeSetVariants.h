#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/presentation/nodes/PackedNodeSet.h"

#include <cstdint>
#include <map>

/// The colour variants of one packed node set, by colour balance (0 = the set as loaded). A
/// variant is a separate copy of the set whose texture has the colour balance ORed into it.
class PackedNodeSetVariants : public RefCountedObject
{
public:
    /// Holds `defaultSet` under colour balance 0.
    explicit PackedNodeSetVariants(IntrusivePtr<PackedNodeSet> defaultSet);

    /// The variant of this colour balance, made once on first request; null (with an error) when
    /// there is no default set to make it from.
    [[nodiscard]] IntrusivePtr<PackedNodeSet> GetVariant(uint32_t colorBalance);

    [[nodiscard]] size_t GetVariantCount() const { return m_sets.size(); }

private:
    std::map<uint32_t, IntrusivePtr<PackedNodeSet>> m_sets;
};
