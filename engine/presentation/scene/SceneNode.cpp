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

namespace {

struct Turn
{
    float cos;
    float sin;
};

// Most nodes are not turned: the table's values for an angle of 0, looked up once, serve them.
const Turn& ZeroTurn()
{
    static const Turn turn{FastCos(0.0f), FastSin(0.0f)};
    return turn;
}

} // namespace

// The cosine and sine of the rotation are looked up once for all the children.
struct SceneNode::ParentFrame
{
    ParentFrame(const Vector3& position, float rotation, const Vector2& scale)
        : position(position), rotation(rotation), cos(rotation == 0.0f ? ZeroTurn().cos : FastCos(rotation)),
          sin(rotation == 0.0f ? ZeroTurn().sin : FastSin(rotation)), scale(scale)
    {
    }

    const Vector3& position;
    float rotation;
    float cos;
    float sin;
    const Vector2& scale;
};

void SceneNode::UpdateWorldTransform()
{
    HierarchyNode* hierarchyParent = GetParent();
    if (const SceneNode* parent = hierarchyParent ? hierarchyParent->AsSceneNode() : nullptr)
    {
        UpdateWorldTransformFrom(ParentFrame(parent->m_worldPosition, parent->m_worldRotation, parent->m_worldScale));
        return;
    }
    static const Vector3 kOrigin(0.0f, 0.0f, 0.0f);
    static const Vector2 kUnitScale(1.0f, 1.0f);
    UpdateWorldTransformFrom(ParentFrame(kOrigin, 0.0f, kUnitScale));
}

void SceneNode::UpdateWorldTransformFrom(const ParentFrame& parent)
{
    const float a = m_position.x * parent.scale.x;
    const float b = m_position.y * parent.scale.y;
    m_worldPosition = Vector3(parent.position.x + a * parent.cos - b * parent.sin,
                              parent.position.y + a * parent.sin + b * parent.cos, parent.position.z + m_position.z);
    m_worldRotation = parent.rotation + m_rotation;
    m_worldScale = Vector2(parent.scale.x * m_scale.x, parent.scale.y * m_scale.y);

    // Computing transforms changes no children set: no reference is taken.
    const NodeChildren* children = ChildrenView();
    if (!children)
        return;
    const std::vector<SceneNode*>& scenes = children->GetSceneNodes();
    const size_t count = scenes.size();
    if (count == 0)
        return;
    const ParentFrame frame(m_worldPosition, m_worldRotation, m_worldScale);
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
            scene->UpdateWorldTransformFrom(frame);
        else
            scene->UpdateWorldTransform();
    }
}
