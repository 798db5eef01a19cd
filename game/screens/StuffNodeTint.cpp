/*
 * Scales the alpha of every sprite in a node tree by the tint's top byte and leaves every colour
 * channel untouched.
 */
#include "game/screens/StuffNodeTint.h"

#include "engine/presentation/scene/HierarchyNode.h"
#include "engine/presentation/scene/SpriteNode.h"

void TintStuffNode(const IntrusivePtr<HierarchyNode>& node, uint32_t tint)
{
    if (!node)
        return;
    if (SpriteNode* sprite = node->AsSpriteNode())
        sprite->SetAlpha(static_cast<uint8_t>(sprite->GetAlpha() * (tint >> 24) / 255u));
    for (const IntrusivePtr<HierarchyNode>& child : node->GetChildSnapshot())
        TintStuffNode(child, tint);
}
