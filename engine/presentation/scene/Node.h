#pragma once

#include "engine/presentation/scene/MovingNode.h"
#include "engine/presentation/scene/NodeNoise.h"
#include "engine/presentation/scene/NodePrototype.h"

class RenderList;

/// The scene node that node files and game code create: a moving, keyframed sprite node with a
/// life time that ends in a burst, an optional emitter rule, noise, a trail, and turning to face
/// its motion. A template node (a child of an emitter, the model of what it spawns) is inert.
class Node : public MovingNode
{
public:
    Node();
    /// A copy of the node alone: no parent, no children, in no render list, no emitter rule, no
    /// trail node, not a template.
    Node(const Node& other);
    ~Node() override;

    void Update() override;
    [[nodiscard]] IntrusivePtr<HierarchyNode> Clone(bool withEmitterRule) const override;
    [[nodiscard]] IntrusivePtr<HierarchyNode> CloneTree(bool withEmitterRule) const override;
    void ShiftTime(int64_t delta, bool children) override;

    /// 0 ms bursts at once. `scheduled` puts a copy of the tree on the scene's schedule that
    /// bursts in `milliseconds`. Otherwise the node bursts in `milliseconds` and dies that much
    /// after its former death time (5000 ms from now when it had none).
    void SetLifeTime(int milliseconds, bool scheduled);
    /// Clears the life time end and emits with force on this node and each direct child.
    /// `scene` is where unattached copies go; null means the node's own render list.
    void Burst(RenderList* scene = nullptr);
    /// Spawns the emitter rule's copies (nothing without a rule); see Burst for `scene`.
    void Emit(bool force, RenderList* scene = nullptr);

    void SetNoise(bool on, int64_t timeBegin, int64_t timeEnd, int64_t frequency, const Vector3& positionAmplitude,
                  const Vector2& scaleAmplitude);
    [[nodiscard]] const IntrusivePtr<NodeNoise>& GetNoise() const { return m_noise; }

    /// A null trail removes the current one. Otherwise the trail child is stretched from `anchor`
    /// (a world point) to this node, at most `length` long.
    void SetTrail(IntrusivePtr<Node> trail, const Vector3& anchor, float length);
    [[nodiscard]] const IntrusivePtr<Node>& GetTrail() const { return m_trail; }
    void SetTrailAnchor(const Vector3& anchor) { m_trailAnchor = anchor; }
    /// Stretches and turns the trail child from the anchor to the node.
    void UpdateTrail();

    /// Makes this node (unless it is an emitter) and every descendant an inert template; the
    /// descendants are hidden.
    void MakeTemplate();
    [[nodiscard]] bool IsTemplate() const { return m_template; }

    void SetRotateToDirection(bool on) { m_rotateToDirection = on; }
    [[nodiscard]] bool GetRotateToDirection() const { return m_rotateToDirection; }
    [[nodiscard]] int64_t GetLifeTimeEnd() const { return m_lifeTimeEnd; }

    /// Live Node objects in the process (shown by the scene debug line).
    [[nodiscard]] static int GetLiveCount() { return s_liveCount; }

private:
    /// Where copies that join no parent go: `scene`, else the node's render list (or the one whose
    /// pending set holds it), else the application's.
    [[nodiscard]] RenderList* ResolveScene(RenderList* scene) const;
    void UpdateNoise(int64_t now);

    bool m_rotateToDirection = false;
    // Beside the other members every update reads: one cache line less per node and frame.
    bool m_template = false;
    int64_t m_lifeTimeEnd = 0;
    IntrusivePtr<NodeNoise> m_noise;
    IntrusivePtr<Node> m_trail;
    float m_trailLength = 0.0f;
    Vector3 m_trailAnchor{0.0f, 0.0f, 0.0f};

    static inline int s_liveCount = 0;
};

/// A plain coloured node of `width` x `height`, anchored at its centre (widget backgrounds, bars).
[[nodiscard]] IntrusivePtr<Node> CreateColoredBoxNode(float width, float height, uint32_t argb);
