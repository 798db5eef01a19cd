#include "engine/presentation/scene/SceneNode.h"

#include "engine/core/MathUtils.h"
#include "engine/presentation/scene/RenderList.h"

#include <vector>

bool SceneNode::AddChild(IntrusivePtr<HierarchyNode> child)
{
    const bool result = HierarchyNode::AddChild(child);
    if (!child)
        return result;
    // The child's world z follows from ours: re-sort it before its keys change.
    if (child->GetRenderListOwner())
        RenderList::UpdateInRenderList(*child, true, true, true);
    if (auto* scene = child->AsSceneNode())
        scene->UpdateWorldTransform();
    return result;
}

bool SceneNode::RemoveChild(IntrusivePtr<HierarchyNode> child, bool removeFromRenderList)
{
    const bool removed = HierarchyNode::RemoveChild(child, removeFromRenderList);
    if (removed)
        OnDetachedChild(*child);
    return removed;
}

void SceneNode::RemoveAllChildren()
{
    IntrusivePtr<NodeChildren> children = GetChildren();
    HierarchyNode::RemoveAllChildren();
    if (!children)
        return;
    for (const IntrusivePtr<HierarchyNode>& child : children->GetNodes())
        OnDetachedChild(*child);
}

void SceneNode::OnDetachedChild(HierarchyNode& formerChild)
{
    if (auto* scene = formerChild.AsSceneNode())
        scene->UpdateWorldTransform();
}

void SceneNode::SetPosition(const Vector3& position, bool update)
{
    if (position.x == m_position.x && position.y == m_position.y && position.z == m_position.z)
        return;
    if (position.z != m_position.z)
        RenderList::UpdateInRenderList(*this, true, true, true);
    m_position = position;
    if (update)
        UpdateWorldTransform();
}

void SceneNode::SetPositionXYZ(float x, float y, float z)
{
    SetPosition(Vector3(x, y, z), true);
}

void SceneNode::SetRotation(const float& radians, bool update)
{
    if (radians == m_rotation)
        return;
    RenderList::UpdateInRenderList(*this, true, true, true);
    m_rotation = radians;
    if (update)
        UpdateWorldTransform();
}

void SceneNode::SetScale(const Vector2& scale, bool update)
{
    if (scale.x == m_scale.x && scale.y == m_scale.y)
        return;
    RenderList::UpdateInRenderList(*this, true, true, true);
    m_scale = scale;
    if (update)
        UpdateWorldTransform();
}

void SceneNode::SetScaleXY(float x, float y)
{
    SetScale(Vector2(x, y), true);
}

void SceneNode::SetScaleUniform(float scale)
{
    SetScale(Vector2(scale, scale), true);
}

void SceneNode::UpdateWorldTransform()
{
    HierarchyNode* hierarchyParent = GetParent();
    if (const SceneNode* parent = hierarchyParent ? hierarchyParent->AsSceneNode() : nullptr)
        UpdateWorldTransformFrom(parent->m_worldPosition, parent->m_worldRotation, parent->m_worldScale);
    else
        UpdateWorldTransformFrom(Vector3(0.0f, 0.0f, 0.0f), 0.0f, Vector2(1.0f, 1.0f));
}

void SceneNode::UpdateWorldTransformFrom(const Vector3& parentPosition, float parentRotation, const Vector2& parentScale)
{
    const float a = m_position.x * parentScale.x;
    const float b = m_position.y * parentScale.y;
    const float cosR = FastCos(parentRotation);
    const float sinR = FastSin(parentRotation);
    m_worldPosition = Vector3(parentPosition.x + a * cosR - b * sinR, parentPosition.y + a * sinR + b * cosR,
                              parentPosition.z + m_position.z);
    m_worldRotation = parentRotation + m_rotation;
    m_worldScale = Vector2(parentScale.x * m_scale.x, parentScale.y * m_scale.y);

    IntrusivePtr<NodeChildren> children = GetChildren();
    if (!children)
        return;
    const std::vector<SceneNode*>& scenes = children->GetSceneNodes();
    const size_t count = scenes.size();
    for (size_t i = 0; i < count; ++i)
    {
        // The children of a moving group are seldom in the cache: their transforms are asked for
        // a few children ahead, so the memory works beside the arithmetic.
        constexpr size_t kAhead = 4;
        if (i + kAhead < count)
            scenes[i + kAhead]->FetchTransform();
        SceneNode* scene = scenes[i];
        // A child since added to another node follows that one.
        if (scene->GetParent() == this)
            scene->UpdateWorldTransformFrom(m_worldPosition, m_worldRotation, m_worldScale);
        else
            scene->UpdateWorldTransform();
    }
}
