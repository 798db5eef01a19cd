/*
 * A particle-style node built on the moving sprite node. It can be a template tree that an emitter
 * rule copies into the scene, burst at the end of a lifetime, jitter its position and scale with
 * timed noise, turn to face its motion, and stretch a trail child back to an anchor. Update drives
 * all of this each frame: templates do nothing, emitters only emit on their spawn interval, and
 * other nodes move and then get noise, facing and trail applied in that order. Emitted copies
 * start when their times are shifted by the current time, and they are placed in the scene or
 * under the emitter's parent.
 */
#include "engine/presentation/scene/Node.h"

#include "engine/core/Log.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/RenderList.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/sound/PlayList.h"
#include "engine/presentation/sound/Sound.h"

#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

constexpr float kShortVector = 0.000001f;

/// `direction` scaled to `magnitude`.
[[nodiscard]] Vector3 WithLength(const Vector3& direction, float magnitude)
{
    const float length = VectorLength(direction);
    if (length < kShortVector)
        return Vector3(0.0f, 0.0f, 0.0f);
    const float f = magnitude / length;
    return Vector3(direction.x * f, direction.y * f, direction.z * f);
}

[[nodiscard]] float RandomSpread()
{
    // A value in [-500, 499] for one axis of a random direction.
    return static_cast<float>(std::rand() % 1000 - 500);
}

} // namespace

Node::Node()
{
    // s_liveCount counts every live Node, copies included, and the destructor lowers it again.
    ++s_liveCount;
}

Node::Node(const Node& other)
    : MovingNode(other),
      m_rotateToDirection(other.m_rotateToDirection),
      m_lifeTimeEnd(other.m_lifeTimeEnd),
      m_trailLength(other.m_trailLength),
      m_trailAnchor(other.m_trailAnchor)
{
    // The noise record is duplicated so the copy jitters on its own. The trail pointer is not
    // copied here; CloneTree points it at the copied child.
    if (other.m_noise)
        m_noise = MakeIntrusive<NodeNoise>(*other.m_noise);
    ++s_liveCount;
}

Node::~Node()
{
    --s_liveCount;
}

IntrusivePtr<HierarchyNode> Node::Clone(bool withEmitterRule) const
{
    IntrusivePtr<Node> copy(new Node(*this));
    // With withEmitterRule, an emitter's copy gets a rule of its own, copied from this one, so
    // emissions by the copy do not move the original's emission time.
    if (withEmitterRule && IsEmitter())
        copy->SetEmitterRule(MakeIntrusive<NodePrototype>(*GetEmitterRule()));
    copy->UpdateWorldTransform();
    copy->UpdateColors();
    return copy;
}

IntrusivePtr<HierarchyNode> Node::CloneTree(bool withEmitterRule) const
{
    IntrusivePtr<HierarchyNode> copyBase = Clone(withEmitterRule);
    // Clone of a Node builds a Node, so this cast holds.
    Node& copy = static_cast<Node&>(*copyBase);
    for (const IntrusivePtr<HierarchyNode>& child : GetChildSnapshot())
    {
        IntrusivePtr<HierarchyNode> childCopy = child->CloneTree(withEmitterRule);
        copy.AddChild(childCopy);
        // The child that is this node's trail maps to its copy, and that copy is made a
        // non-template so its Update runs.
        if (child.Get() == m_trail.Get())
        {
            copy.m_trail = StaticPointerCast<Node>(childCopy);
            copy.m_trail->m_template = false;
        }
    }
    return copyBase;
}

void Node::ShiftTime(int64_t delta, bool children)
{
    if (m_noise)
    {
        m_noise->lastOffsetTime += delta;
        m_noise->timeBegin += delta;
        // An end time of 0 means no end, so it stays 0.
        if (m_noise->timeEnd != 0)
            m_noise->timeEnd += delta;
    }
    if (IsEmitter())
        GetEmitterRule()->lastEmissionTime += delta;
    // The base shift handles the node's own times and, with `children`, the children that are not
    // emitters.
    MovingNode::ShiftTime(delta, children);
}

RenderList* Node::ResolveScene(RenderList* scene) const
{
    // Picks a render list in this order: the one given, the one holding the node, the one it waits
    // in to be re-sorted, the application's list, and otherwise null.
    if (scene)
        return scene;
    if (GetRenderListOwner())
        return GetRenderListOwner();
    if (GetPendingOwner())
        return GetPendingOwner();
    if (Application::HasInstance())
        return &Application::Instance().GetRenderList();
    return nullptr;
}

void Node::SetLifeTime(int milliseconds, bool scheduled)
{
    // A lifetime of zero bursts at once.
    if (milliseconds == 0)
    {
        Burst();
        return;
    }
    const int64_t now = GetTimerTime();
    if (scheduled)
    {
        RenderList* scene = ResolveScene(nullptr);
        if (!scene)
        {
            *GetLog() << LogLevel::Warning << "Node::SetLifeTime: no scene to schedule the burst in" << LogEnd();
            return;
        }
        // When scheduled, the scene's schedule holds a reference to the node and fires at now +
        // milliseconds; nothing else changes.
        scene->GetSchedule().Add(IntrusivePtr<Node>(this), now + milliseconds);
        return;
    }
    // When not scheduled and there is no death time, the node first gets one 5000 ms away, which
    // the lifetime then extends. At now 1000 with 2000 ms, it bursts at 3000 and dies at 8000. An
    // existing death time is just extended by 2000.
    if (GetDeathTime() == 0)
        KillAfter(5000);
    SetDeathTime(GetDeathTime() + milliseconds);
    m_lifeTimeEnd = now + milliseconds;
}

void Node::Burst(RenderList* scene)
{
    // Cleared first so that Update does not burst again.
    m_lifeTimeEnd = 0;
    // Hold ourselves: an emission may change the tree that keeps us alive.
    IntrusivePtr<Node> self(this);
    Emit(true, scene);
    // Walks a snapshot because emitting may change the children. Only direct children that are
    // Nodes emit, and they emit forced.
    for (const IntrusivePtr<HierarchyNode>& child : GetChildSnapshot())
    {
        if (auto* node = dynamic_cast<Node*>(child.Get()))
            node->Emit(true, scene);
    }
}

void Node::Emit(bool force, RenderList* scene)
{
    const IntrusivePtr<NodePrototype> rule = GetEmitterRule();
    if (!rule)
        return;
    IntrusivePtr<Node> self(this);
    const int64_t now = GetTimerTime();
    // The first emission stamps one ms before now, so the time is no longer 0.
    if (rule->lastEmissionTime == 0)
        rule->lastEmissionTime = now - 1;

    const int detail = RenderList::GetDetailLevel();
    for (int i = 0; i < rule->count; ++i)
    {
        if (rule->optional)
        {
            if (detail == 0)
                break;
            // Optional particles thin out with the detail level. At 0 none are emitted. At 3 a
            // particle stays when rand() % 10 is 0 to 3, about 4 in 10. At 10 or more all stay.
            if (detail < 10 && !(std::rand() % 10 <= detail))
                continue;
        }
        // Each particle is a fresh copy of the whole tree without its rule, made visible and
        // started by moving its zero-based times to now.
        IntrusivePtr<Node> copy = StaticPointerCast<Node>(CloneTree(false));
        copy->SetVisible(true, true, true);
        copy->ShiftTime(now, true);

        if (rule->randomVelocity)
        {
            const int range = rule->randomVelocityRange;
            // The speed is this node's speed plus up to range - 1, so speed 100 and range 50 give
            // 100 to 149. The direction is drawn again until it is not near zero.
            const float magnitude = VectorLength(GetMotionVector()) + static_cast<float>(range > 0 ? std::rand() % range : 0);
            Vector3 direction(0.0f, 0.0f, 0.0f);
            while (VectorLength(direction) < kShortVector)
                direction = Vector3(RandomSpread(), RandomSpread(), RandomSpread());
            copy->SetMotionVector(WithLength(direction, magnitude));
        }
        if (rule->randomAcceleration)
        {
            const int range = rule->randomAccelerationRange;
            const float magnitude = VectorLength(GetAcceleration()) + static_cast<float>(range > 0 ? std::rand() % range : 0);
            // The acceleration points along the copy's velocity, or in a random direction when
            // that velocity is near zero.
            Vector3 direction = copy->GetMotionVector();
            if (VectorLength(direction) < kShortVector)
                direction = Vector3(RandomSpread(), RandomSpread(), RandomSpread());
            copy->SetAcceleration(WithLength(direction, magnitude));
        }

        HierarchyNode* parent = GetParent();
        SceneNode* sceneParent = parent ? parent->AsSceneNode() : nullptr;
        // A detached particle starts at this node's world position, rotation and scale and goes
        // straight into the render list.
        if (!rule->attached || !sceneParent)
        {
            copy->SetPosition(GetWorldPosition(), false);
            copy->SetRotation(GetWorldRotation(), false);
            copy->SetScale(GetWorldScale(), false);
            copy->UpdateWorldTransform();
            if (RenderList* target = ResolveScene(scene))
                target->AddToRenderList(copy, true, true);
        }
        else if (HierarchyNode* grandParent = sceneParent->GetParent())
        {
            // Attached under a scene parent that has a parent of its own: the particle becomes a
            // sibling of that scene parent, offset by its local position and given its scale.
            const Vector3& p = copy->GetPosition();
            const Vector3& q = sceneParent->GetPosition();
            copy->SetPosition(Vector3(p.x + q.x, p.y + q.y, p.z + q.z), false);
            copy->SetScale(sceneParent->GetScale(), true);
            grandParent->AddChild(copy);
        }
        else
        {
            // The scene parent has no parent, so the particle joins it directly.
            sceneParent->AddChild(copy);
        }

        if (copy->m_trail)
            copy->m_trailAnchor = copy->GetWorldPosition();
        // An immediate update, so the particle is set up in the frame it appears.
        copy->Update();
    }

    if (rule->sound)
        rule->sound->Play();
    if (rule->playList)
        rule->playList->PlayNext();
    // A forced emission stamps now here; Update stamps non-forced ones after it calls Emit.
    if (force || rule->lastEmissionTime == 0)
        rule->lastEmissionTime = now;
}

void Node::SetNoise(bool on, int64_t timeBegin, int64_t timeEnd, int64_t frequency, const Vector3& positionAmplitude,
                    const Vector2& scaleAmplitude)
{
    if (!on)
    {
        // Turning noise off drops the whole record, base values included.
        m_noise.Reset();
        return;
    }
    // Each call starts a new record, so earlier offsets and base values are dropped.
    m_noise = MakeIntrusive<NodeNoise>();
    m_noise->timeBegin = timeBegin;
    m_noise->timeEnd = timeEnd;
    m_noise->frequency = frequency;
    m_noise->positionAmplitude = positionAmplitude;
    m_noise->scaleAmplitude = scaleAmplitude;
}

void Node::SetTrail(IntrusivePtr<Node> trail, const Vector3& anchor, float length)
{
    if (!trail)
    {
        // A null trail also takes the current trail and its subtree out of the render list.
        if (m_trail)
            (void)RemoveChild(m_trail, true);
        m_trail.Reset();
        return;
    }
    SpriteInfo info = trail->GetSpriteInfo();
    // A height of 1 with the anchor at y 0 makes the trail's y scale equal its length, growing
    // from the node.
    info.height = 1.0f;
    info.anchorY = 0.0f;
    trail->ApplySpriteInfo(info);
    AddChild(trail);
    m_trail = trail;
    m_trailAnchor = anchor;
    m_trailLength = length;
    UpdateTrail();
}

void Node::UpdateTrail()
{
    if (!m_trail)
        return;
    const Vector3& world = GetWorldPosition();
    const Vector3 d(world.x - m_trailAnchor.x, world.y - m_trailAnchor.y, 0.0f);
    // The length is the xy distance to the anchor, capped at m_trailLength. Dividing by the world
    // scale cancels the scale the trail inherits from this node.
    const float length = std::min(VectorLength(d), m_trailLength);
    const Vector2& worldScale = GetWorldScale();
    m_trail->SetScale(Vector2(1.0f / worldScale.x, length / worldScale.y), true);
    // The rotation is the DirectionAngle of d, minus a quarter turn and minus the world rotation
    // the trail inherits.
    m_trail->SetRotation(DirectionAngle(d) - std::numbers::pi_v<float> * 0.5f - GetWorldRotation(), true);
}

void Node::MakeTemplate()
{
    // Emitters are not marked, so they keep emitting. Every Node below them becomes a template and
    // is hidden, so only emitted copies show.
    if (!IsEmitter())
        m_template = true;
    for (const IntrusivePtr<HierarchyNode>& child : GetChildSnapshot())
    {
        if (auto* node = dynamic_cast<Node*>(child.Get()))
        {
            node->MakeTemplate();
            node->SetVisible(false, false, true);
        }
    }
}

void Node::Update()
{
    // Templates do nothing: they exist only to be copied.
    if (m_template)
        return;
    // Holds the node so that a burst or an emission cannot free it mid-update.
    IntrusivePtr<Node> self(this);
    const int64_t now = GetTimerTime();
    if (m_lifeTimeEnd != 0 && now >= m_lifeTimeEnd)
        Burst();

    if (IsEmitter())
    {
        NodePrototype& rule = *GetEmitterRule();
        // Emits once every spawnRate ms: with spawnRate 200 and a last emission at 1000, the first
        // update after 1200 emits. Emitters then return without ever moving.
        if (rule.spawnRate > 0 && now > rule.lastEmissionTime + rule.spawnRate)
        {
            Emit(false);
            rule.lastEmissionTime = now;
        }
        return;
    }

    if (m_noise && m_noise->hasBase)
    {
        // The position and scale without noise are put back before moving, so last frame's offset
        // is not built on.
        SetPosition(m_noise->basePosition, true);
        SetScale(m_noise->baseScale, true);
    }
    MovingNode::Update();
    if (m_noise)
        UpdateNoise(now);
    // The quarter turn lines the sprite up with the angle DirectionAngle gives.
    if (m_rotateToDirection)
        SetRotation(DirectionAngle(GetMotionVector()) + std::numbers::pi_v<float> * 0.5f, true);
    if (m_trail)
        UpdateTrail();
}

void Node::UpdateNoise(int64_t now)
{
    if (!m_noise || now < m_noise->timeBegin)
        return;
    // Once the end time is reached, the record is dropped and no offset is applied.
    if (m_noise->timeEnd != 0 && now >= m_noise->timeEnd)
    {
        m_noise.Reset();
        return;
    }
    NodeNoise& noise = *m_noise;
    // Every frequency ms the current values become the base and new offsets are drawn. A position
    // offset lies in [-a/2, a/2): amplitude 10 with rand 2500 gives 2.5 - 5 = -2.5. A scale growth
    // lies in [0, a).
    if (now > noise.lastOffsetTime + noise.frequency)
    {
        noise.basePosition = GetPosition();
        noise.baseScale = GetScale();
        noise.hasBase = true;
        auto spread = [](float amplitude) {
            return static_cast<float>(std::rand() % 10000) * amplitude * 0.0001f - amplitude * 0.5f;
        };
        auto grow = [](float amplitude) { return static_cast<float>(std::rand() % 10000) * amplitude * 0.0001f; };
        noise.positionOffset = Vector3(spread(noise.positionAmplitude.x), spread(noise.positionAmplitude.y),
                                       spread(noise.positionAmplitude.z));
        noise.scaleOffset = Vector2(grow(noise.scaleAmplitude.x), grow(noise.scaleAmplitude.y));
        noise.lastOffsetTime = now;
    }
    // The offset is applied every frame on top of the values Update has just restored and moved.
    const Vector3& current = GetPosition();
    const Vector3 position(current.x + noise.positionOffset.x, current.y + noise.positionOffset.y,
                           current.z + noise.positionOffset.z);
    SetPosition(position, true);
    const Vector2& scale = GetScale();
    SetScale(Vector2(scale.x + noise.scaleOffset.x, scale.y + noise.scaleOffset.y), true);
}

IntrusivePtr<Node> CreateColoredBoxNode(float width, float height, uint32_t argb)
{
    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    SpriteInfo info;
    // A Node whose sprite info has the given size and colour.
    info.Set(width, height, width, height);
    info.SetColor(argb);
    node->ApplySpriteInfo(info);
    return node;
}
