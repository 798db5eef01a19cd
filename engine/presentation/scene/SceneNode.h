#pragma once

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/presentation/scene/HierarchyNode.h"

/// A node with a place: position, rotation and scale, and the same three combined with all
/// ancestors (its world transform). x grows to the right, y downwards; a larger world z is drawn
/// further back.
///
/// Each setter's `update` flag says whether to recompute the world transforms of the node and its
/// subtree at once. Setters of the world z tell the render list before storing the value.
class SceneNode : public HierarchyNode
{
public:
    SceneNode() = default;

    bool AddChild(IntrusivePtr<HierarchyNode> child) override;
    bool RemoveChild(IntrusivePtr<HierarchyNode> child, bool removeFromRenderList) override;
    void RemoveAllChildren() override;
    [[nodiscard]] SceneNode* AsSceneNode() override { return this; }

    /// Nothing when equal in x, y and z; a change of z re-sorts the node and its subtree.
    void SetPosition(const Vector3& position, bool update);
    void SetPositionXYZ(float x, float y, float z);
    void SetRotation(const float& radians, bool update);
    void SetScale(const Vector2& scale, bool update);
    void SetScaleXY(float x, float y);
    void SetScaleUniform(float scale);

    [[nodiscard]] const Vector3& GetPosition() const { return m_position; }
    [[nodiscard]] const float& GetRotation() const { return m_rotation; }
    [[nodiscard]] const Vector2& GetScale() const { return m_scale; }
    [[nodiscard]] const Vector3& GetWorldPosition() const { return m_worldPosition; }
    [[nodiscard]] const float& GetWorldRotation() const { return m_worldRotation; }
    [[nodiscard]] const Vector2& GetWorldScale() const { return m_worldScale; }
    /// For sprite nodes the ratio of bound size to texture rectangle size.
    [[nodiscard]] const Vector2& GetSizeScale() const { return m_sizeScale; }

    /// Recomputes the world transform of this node, then of all its descendants, depth first.
    void UpdateWorldTransform();

protected:
    SceneNode(const SceneNode& other) = default;

    /// A parent's world transform as its children combine with it.
    struct ParentFrame;

    /// UpdateWorldTransform below a parent with the given world transform.
    void UpdateWorldTransformFrom(const ParentFrame& parent);

    /// Asks the memory for what the transform walk reads and writes of this node.
    void FetchTransform() const
    {
        // From the parent link to the world scale: at most two cache lines.
        FetchLinks();
        __builtin_prefetch(&m_worldScale, 1);
    }

    /// Keeps removed children's world transforms (and, in sprite nodes, colours) right.
    virtual void OnDetachedChild(HierarchyNode& formerChild);

    Vector2 m_sizeScale{1.0f, 1.0f};

private:
    Vector3 m_position{0.0f, 0.0f, 0.0f};
    float m_rotation = 0.0f;
    Vector2 m_scale{1.0f, 1.0f};
    Vector3 m_worldPosition{0.0f, 0.0f, 0.0f};
    float m_worldRotation = 0.0f;
    Vector2 m_worldScale{1.0f, 1.0f};
};
