#include "engine/presentation/scene/RenderList.h"

#include "engine/presentation/resources/Sprite.h"
#include "engine/presentation/scene/HierarchyNode.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteNode.h"
#include "engine/presentation/scene/TextureRef.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr float kScreenHalfWidth = 400.0f;
constexpr float kScreenHalfHeight = 300.0f;
/// Below this world rotation (radians) explicit corners are drawn unrotated.
constexpr float kRotationThreshold = 0.005f;

// A large scene does not stay in the cache from one frame to the next, and updating or drawing a
// node reads most of it (and drawing, its sprite). The walks over the order ask for them a few
// nodes ahead, so the memory works beside the arithmetic and the drawing: first the node, then,
// once it has come in, the sprite it points to.
constexpr size_t kNodesAhead = 8;
constexpr size_t kSpritesAhead = 4;
constexpr size_t kCacheLine = 64;

/// Asks the memory for `size` bytes from `object` on, for writing when `kWrite` is 1.
template <int kWrite>
void Fetch(const void* object, size_t size)
{
    const auto* bytes = static_cast<const char*>(object);
    for (size_t offset = 0; offset < size; offset += kCacheLine)
        __builtin_prefetch(bytes + offset, kWrite);
}

} // namespace

bool RenderOrderLess::operator()(const IntrusivePtr<SpriteNode>& a, const IntrusivePtr<SpriteNode>& b) const
{
    if (a->IsVisible() != b->IsVisible())
        return a->IsVisible();
    if (a->IsEmitter() != b->IsEmitter())
        return !a->IsEmitter();
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() < b->GetLayer();
    const float za = a->GetWorldPosition().z;
    const float zb = b->GetWorldPosition().z;
    if (za != zb)
        return za > zb;
    const TextureRef* ta = a->GetTextureRef().Get();
    const TextureRef* tb = b->GetTextureRef().Get();
    if (ta != tb)
        return std::less<const TextureRef*>()(ta, tb);
    return std::less<const SpriteNode*>()(a.Get(), b.Get());
}

RenderList::RenderList() : m_schedule(*this) {}

RenderList::~RenderList()
{
    // Nodes may outlive the list (someone else holds them): they must not point at it any more.
    for (const IntrusivePtr<SpriteNode>& node : m_nodes)
        node->m_renderList = nullptr;
    for (const IntrusivePtr<SpriteNode>& node : m_pending)
        node->m_pendingIn = nullptr;
    m_schedule.Clear();
}

bool RenderList::AddToRenderList(const IntrusivePtr<HierarchyNode>& node, bool children, bool self)
{
    if (!node)
        return true;
    if (children)
    {
        for (const IntrusivePtr<HierarchyNode>& child : node->GetChildSnapshot())
            AddToRenderList(child, true, true);
    }
    if (self && node->m_renderList == nullptr)
    {
        if (SpriteNode* sprite = node->AsSpriteNode())
            Insert(*sprite);
    }
    return true;
}

void RenderList::Insert(SpriteNode& node)
{
    m_nodes.insert(IntrusivePtr<SpriteNode>(&node));
    ++m_changes;
    node.m_renderList = this;
}

void RenderList::Erase(SpriteNode& node)
{
    const IntrusivePtr<SpriteNode> key(&node);
    auto found = m_nodes.find(key);
    if (found == m_nodes.end())
        found = std::find(m_nodes.begin(), m_nodes.end(), key);
    if (found != m_nodes.end())
    {
        // During an update its walk may still reach the node: it lives on until the update ends.
        if (m_updating)
            m_released.push_back(std::move(m_nodes.extract(found).value()));
        else
            m_nodes.erase(found);
        ++m_changes;
    }
}

void RenderList::RefreshOrder()
{
    if (m_orderChanges == m_changes)
        return;
    m_order.clear();
    m_order.reserve(m_nodes.size());
    for (const IntrusivePtr<SpriteNode>& node : m_nodes)
        m_order.push_back(node.Get());
    m_orderChanges = m_changes;
}

bool RenderList::UpdateInRenderList(HierarchyNode& node, bool children, bool self, bool keep)
{
    // Hold the node: the render list may hold its last reference.
    const IntrusivePtr<HierarchyNode> hold(&node);
    if (children)
    {
        for (const IntrusivePtr<HierarchyNode>& child : node.GetChildSnapshot())
            UpdateInRenderList(*child, true, true, keep);
    }
    if (!self)
        return true;
    if (HierarchyNode* parent = node.GetParent())
        parent->SetCleanupPending();
    SpriteNode* sprite = node.AsSpriteNode();
    if (!sprite)
        return true;
    RenderList* owner = node.m_renderList;
    if (owner)
    {
        node.m_renderList = nullptr;
        owner->Erase(*sprite);
        if (keep)
        {
            owner->m_pending.insert(IntrusivePtr<SpriteNode>(sprite));
            node.m_pendingIn = owner;
        }
    }
    if (!keep && node.m_pendingIn)
    {
        node.m_pendingIn->m_pending.erase(IntrusivePtr<SpriteNode>(sprite));
        node.m_pendingIn = nullptr;
    }
    return true;
}

bool RenderList::RenderScene()
{
    const std::vector<IntrusivePtr<SpriteNode>> pending(m_pending.begin(), m_pending.end());
    for (const IntrusivePtr<SpriteNode>& node : pending)
    {
        if (node->m_renderList == nullptr)
            AddToRenderList(node, true, true);
    }

    int drawn = 0;
    int switches = 0;
    const TextureRef* lastTexture = nullptr;
    // Drawing changes no node, so the array stays in line with the list throughout.
    RefreshOrder();
    const size_t count = m_order.size();
    for (size_t i = 0; i < count; ++i)
    {
        FetchAhead(i);
        SpriteNode* node = m_order[i];
        if (!node->IsVisible() || node->IsEmitter())
            break;
        if (node->GetDeathTime() != 0 && node->GetDeathTime() <= node->GetTimerTime())
            continue;
        DrawNode(*node);
        ++drawn;
        if (node->GetTextureRef().Get() != lastTexture)
        {
            ++switches;
            lastTexture = node->GetTextureRef().Get();
        }
    }
    if (drawn > 0)
        m_textureSwitchShare = static_cast<float>(switches) / static_cast<float>(drawn) * 100.0f;

    // Emptying the set clears its whole bucket array, which keeps the size of the largest re-sort
    // the scene ever had: only when there is something to empty.
    if (!m_pending.empty())
    {
        for (const IntrusivePtr<SpriteNode>& node : m_pending)
            node->m_pendingIn = nullptr;
        m_pending.clear();
    }
    return true;
}

void RenderList::FetchAhead(size_t index) const
{
    if (index + kNodesAhead < m_order.size())
        Fetch<0>(m_order[index + kNodesAhead], sizeof(SpriteNode));
    if (index + kSpritesAhead < m_order.size())
    {
        // The sprite's corners are written as it is drawn.
        if (const Sprite* sprite = m_order[index + kSpritesAhead]->GetSprite())
            Fetch<1>(sprite, sizeof(Sprite));
    }
}

void RenderList::DrawNode(SpriteNode& node)
{
    node.ResolvePendingTexture();
    Sprite* sprite = node.GetSprite();
    if (!sprite)
        return;
    const Vector3& world = node.GetWorldPosition();
    const float x = world.x + kScreenHalfWidth;
    const float y = world.y + kScreenHalfHeight;
    const SpriteInfo& info = node.GetSpriteInfo();
    const float hs = info.fixedWidth ? 1.0f : node.GetWorldScale().x * node.GetSizeScale().x;
    const float vs = info.fixedHeight ? 1.0f : node.GetWorldScale().y * node.GetSizeScale().y;
    const float rotation = node.GetWorldRotation();
    if (!node.IsVivid() && !info.IsAnyOffsetInUse())
    {
        sprite->RenderTransformed(x, y, rotation, hs, vs);
        return;
    }
    const float left = -hs * info.anchorX;
    const float top = -vs * info.anchorY;
    const float right = (info.width - info.anchorX) * hs;
    const float bottom = (info.height - info.anchorY) * vs;
    float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i)
    {
        if (info.IsOffsetInUse(i))
        {
            corners[i][0] = info.offsets[i].x * hs;
            corners[i][1] = info.offsets[i].y * vs;
        }
    }
    const bool rotate = std::fabs(rotation) > kRotationThreshold;
    const float c = rotate ? std::cos(rotation) : 1.0f;
    const float s = rotate ? std::sin(rotation) : 0.0f;
    for (auto& corner : corners)
    {
        if (rotate)
        {
            const float u = corner[0];
            const float v = corner[1];
            corner[0] = u * c - v * s;
            corner[1] = u * s + v * c;
        }
        corner[0] += x;
        corner[1] += y;
        if (node.IsVivid())
        {
            corner[0] = std::floor(corner[0]);
            corner[1] = std::floor(corner[1]);
        }
    }
    sprite->RenderCorners(corners[0][0], corners[0][1], corners[1][0], corners[1][1], corners[2][0], corners[2][1],
                          corners[3][0], corners[3][1]);
}

void RenderList::UpdateNodes()
{
    m_schedule.ProcessDue();
    // Updates may take nodes out of the list or add new ones: the walk goes over the order as it
    // was, and nodes leaving the list meanwhile are kept alive until it ends (see Erase).
    RefreshOrder();
    std::vector<SpriteNode*> listed;
    listed.swap(m_order);
    const uint64_t orderChanges = m_orderChanges;
    m_orderChanges = ~uint64_t{0};
    const bool wasUpdating = m_updating;
    m_updating = true;
    const std::vector<IntrusivePtr<SpriteNode>> pending(m_pending.begin(), m_pending.end());
    auto update = [](SpriteNode& node) {
        if (node.IsAlive() || node.IsEmitter())
            node.Update();
    };
    for (size_t i = 0; i < listed.size(); ++i)
    {
        // Updating reads the whole node, the motion and lifetime its derived parts add included:
        // the size of the general node is asked for (a little too much for a plain sprite node).
        if (i + kNodesAhead < listed.size())
            Fetch<1>(listed[i + kNodesAhead], sizeof(Node));
        update(*listed[i]);
    }
    for (const IntrusivePtr<SpriteNode>& node : pending)
        update(*node);
    auto removeDead = [](SpriteNode& node) {
        if (node.GetDeathTime() != 0 && node.GetDeathTime() <= node.GetTimerTime() && !node.IsEmitter())
            UpdateInRenderList(node, true, true, false);
    };
    for (SpriteNode* node : listed)
        removeDead(*node);
    for (const IntrusivePtr<SpriteNode>& node : pending)
        removeDead(*node);
    m_updating = wasUpdating;
    // The array comes back unless a nested walk rebuilt it; it is rebuilt when the list changed.
    if (m_order.empty())
    {
        m_order.swap(listed);
        m_orderChanges = orderChanges;
    }
    if (!m_updating)
    {
        // Let go last: a node's end may reach back into the list.
        std::vector<IntrusivePtr<SpriteNode>> released;
        released.swap(m_released);
    }
}

void RenderList::KillLayerRange(int from, int to)
{
    m_schedule.RemoveLayerRange(from, to);
    auto inRange = [from, to](const SpriteNode& node) { return node.GetLayer() >= from && node.GetLayer() <= to; };
    const std::vector<IntrusivePtr<SpriteNode>> listed(m_nodes.begin(), m_nodes.end());
    const std::vector<IntrusivePtr<SpriteNode>> pending(m_pending.begin(), m_pending.end());
    for (const IntrusivePtr<SpriteNode>& node : listed)
    {
        if (inRange(*node))
            node->Kill(true);
    }
    for (const IntrusivePtr<SpriteNode>& node : pending)
    {
        if (inRange(*node))
            node->Kill(true);
    }
}

bool RenderList::Contains(const SpriteNode& node) const
{
    return node.m_renderList == this;
}

bool RenderList::IsPending(const SpriteNode& node) const
{
    return node.m_pendingIn == this;
}

std::vector<IntrusivePtr<SpriteNode>> RenderList::GetNodes() const
{
    return std::vector<IntrusivePtr<SpriteNode>>(m_nodes.begin(), m_nodes.end());
}

void RenderList::SetDetailLevel(int level)
{
    s_detailLevel = std::clamp(level, 0, 10);
}

int RenderList::NextDetailLevel(int level, int framesPerSecond)
{
    if (framesPerSecond < 20)
        return 0;
    if (framesPerSecond >= 100)
        return 10;
    if (framesPerSecond < 60)
        return std::max(0, level - 1);
    if (framesPerSecond > 80)
        return std::min(10, level + 1);
    return std::clamp(level, 0, 10);
}
