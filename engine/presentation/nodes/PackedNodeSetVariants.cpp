/*
 * Keeps the colour variants of one packed node set in a map keyed by colour balance, with the
 * default set under 0. GetVariant makes a missing variant once by reading the default set's file
 * again and ORing the balance into the new texture, then stores it.
 */
#include "engine/presentation/nodes/PackedNodeSetVariants.h"

#include "engine/core/Log.h"
#include "engine/presentation/scene/DynamicTexture.h"

#include <utility>

PackedNodeSetVariants::PackedNodeSetVariants(IntrusivePtr<PackedNodeSet> defaultSet)
{
    m_sets[0] = std::move(defaultSet);
}

IntrusivePtr<PackedNodeSet> PackedNodeSetVariants::GetVariant(uint32_t colorBalance)
{
    const auto found = m_sets.find(colorBalance);
    if (found != m_sets.end())
        return found->second;

    const auto source = m_sets.find(0);
    // The default entry can be null when it was built from a null set.
    if (source == m_sets.end() || !source->second)
    {
        *GetLog() << LogLevel::Error << "PackedNodeRepository: not found source with default color balance" << LogEnd();
        return nullptr;
    }

    // A separate copy with its own texture, so the default set keeps its colours.
    IntrusivePtr<PackedNodeSet> variant = MakeIntrusive<PackedNodeSet>(source->second->GetName());
    const IntrusivePtr<DynamicTexture>& texture = variant->GetTexture();
    // When the texture failed to load, the variant is still stored, with its colours unchanged.
    if (texture && texture->GetTexture())
        texture->OrColor(colorBalance);
    m_sets[colorBalance] = variant;
    return variant;
}
