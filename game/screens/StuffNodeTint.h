#pragma once

#include "engine/core/IntrusivePtr.h"

#include <cstdint>

class HierarchyNode;

/// Makes a stuff's picture see-through over its whole tree by the alpha of `tint` (0x88FFFFFF: the
/// look of equipped stuff in a grid), keeping its colours: the stuff pictures are coloured quads,
/// which a colour tint would turn into the tint's colour.
void TintStuffNode(const IntrusivePtr<HierarchyNode>& node, uint32_t tint);
