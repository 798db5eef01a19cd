/*
 * Keeps a sprite node's drawing object (a Sprite, or an AnimatedSprite while the frame animation
 * is enabled) in step with its SpriteInfo record, texture reference and animation record. Corner
 * alphas multiply down the tree: UpdateColors computes this node's effective alphas from its
 * sprite parent's, writes them into the drawing object through ApplyCornerColors and then recurses
 * into sprite children. Render-list sort keys (texture, layer, visible flag) are changed only
 * after ResortSelf, so the list still finds the node under its old keys. A named texture asked for
 * before the application exists is marked as waiting and is applied later by
 * ResolvePendingTexture. Update steps the frame animation from the timer before handing on to the
 * base class.
 */
#include "engine/presentation/scene/SpriteNode.h"

#include "engine/core/Log.h"
#include "engine/presentation/resources/AnimatedSprite.h"
#include "engine/presentation/resources/Sprite.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/DynamicTexture.h"
#include "engine/presentation/scene/RenderList.h"
#include "engine/presentation/scene/TextureRef.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

// Only the source rectangle; ApplySpriteInfo calls SetSourceRect only when this differs.
[[nodiscard]] bool SameRect(const SpriteInfo& a, const SpriteInfo& b)
{
    return a.textureOffsetX == b.textureOffsetX && a.textureOffsetY == b.textureOffsetY && a.width == b.width &&
           a.height == b.height;
}

[[nodiscard]] bool SameColors(const SpriteInfo& a, const SpriteInfo& b)
{
    for (int i = 0; i < 4; ++i)
    {
        if (a.colors[i] != b.colors[i])
            return false;
    }
    return true;
}

/// Frames from frame 0 to the last one (last + 1), wide: a node file may give any 32-bit last frame.
[[nodiscard]] int64_t FramesUpToLast(const SpriteAnimation& animation)
{
    // Example: frameEnd INT_MAX gives 2147483648 without overflow; frameEnd -1 gives 0, which
    // every caller treats as no frames.
    return static_cast<int64_t>(animation.frameEnd) + 1;
}

/// The same as a frame count for the drawing object, which counts in ints.
[[nodiscard]] int SpriteFrameCount(int64_t frames)
{
    // Counts above INT_MAX are cut to INT_MAX; callers reject counts below 1 before calling.
    return static_cast<int>(std::min<int64_t>(frames, std::numeric_limits<int>::max()));
}

} // namespace

SpriteNode::SpriteNode() = default;

SpriteNode::SpriteNode(const SpriteNode& other)
    : SceneNode(other),
      m_vivid(other.m_vivid),
      m_layer(other.m_layer),
      m_blendMode(other.m_blendMode),
      m_texture(other.m_texture),
      m_spriteInfo(other.m_spriteInfo),
      m_animation(other.m_animation),
      m_visible(other.m_visible)
{
    for (int i = 0; i < 4; ++i)
        m_effectiveAlpha[i] = other.m_effectiveAlpha[i];
    m_textureAwaitsApplication = other.m_textureAwaitsApplication;
    m_sizeFromTexture = other.m_sizeFromTexture;
    // A drawing object whose kind does not match the animation flag is rebuilt by CreateSprite,
    // which with the animation enabled only builds one around a usable texture. m_noFramesLogged
    // is not copied, so the copy logs an empty frame range again.
    if (other.m_sprite)
    {
        // The copy's drawing object is of the kind its animation record asks for.
        if (auto* animated = dynamic_cast<const AnimatedSprite*>(other.m_sprite.get()); animated && m_animation.enabled)
            m_sprite = std::make_unique<AnimatedSprite>(*animated);
        else if (!m_animation.enabled && !animated)
            m_sprite = std::make_unique<Sprite>(*other.m_sprite);
        else
            CreateSprite();
    }
    // Templates read before the application (icons, node files) are copied once it exists.
    ResolvePendingTexture();
}

SpriteNode::~SpriteNode() = default;

bool SpriteNode::AddChild(IntrusivePtr<HierarchyNode> child)
{
    // The child's alphas are recomputed below because they depend on the parent it now has.
    const bool result = SceneNode::AddChild(child);
    if (child)
    {
        if (SpriteNode* sprite = child->AsSpriteNode())
            sprite->UpdateColors();
    }
    return result;
}

void SpriteNode::OnDetachedChild(HierarchyNode& formerChild)
{
    SceneNode::OnDetachedChild(formerChild);
    // After the base class has run, the former child's alphas are recomputed against whatever
    // parent it has then, so this node's alpha no longer reaches it.
    if (SpriteNode* sprite = formerChild.AsSpriteNode())
        sprite->UpdateColors();
}

IntrusivePtr<HierarchyNode> SpriteNode::Clone(bool /*withEmitterRule*/) const
{
    // The copied world transform and effective alphas are recomputed before the copy is returned;
    // the emitter flag is not used.
    IntrusivePtr<SpriteNode> copy(new SpriteNode(*this));
    copy->UpdateWorldTransform();
    copy->UpdateColors();
    return copy;
}

void SpriteNode::ApplySpriteInfo(const SpriteInfo& info)
{
    // With an existing drawing object only the parts that differ are pushed to it; the comparisons
    // need the old record, so the full record is stored last.
    if (m_sprite)
    {
        if (!SameRect(info, m_spriteInfo))
            m_sprite->SetSourceRect(info.textureOffsetX, info.textureOffsetY, info.width, info.height);
        const bool colorsChanged = !SameColors(info, m_spriteInfo);
        // The colours are stored before UpdateColors because it reads m_spriteInfo.colors, not the
        // argument.
        for (int i = 0; i < 4; ++i)
            m_spriteInfo.colors[i] = info.colors[i];
        if (colorsChanged)
            UpdateColors();
        if (info.anchorX != m_spriteInfo.anchorX || info.anchorY != m_spriteInfo.anchorY)
            m_sprite->SetHotSpot(info.anchorX, info.anchorY);
        if (info.flipHorizontal != m_spriteInfo.flipHorizontal || info.flipVertical != m_spriteInfo.flipVertical)
            m_sprite->SetMirror(info.flipHorizontal, info.flipVertical);
        m_spriteInfo = info;
    }
    else
    {
        const bool colorsChanged = !SameColors(info, m_spriteInfo);
        for (int i = 0; i < 4; ++i)
            m_spriteInfo.colors[i] = info.colors[i];
        if (colorsChanged)
            UpdateColors();
        // The record must be stored before CreateSprite, which builds the drawing object from it.
        m_spriteInfo = info;
        CreateSprite();
    }
    // Example: width 32 with bound width 64 gives size scale x 2. A width or height below
    // kEmptySize leaves the previous size scale in place.
    if (info.width >= SpriteInfo::kEmptySize && info.height >= SpriteInfo::kEmptySize)
        m_sizeScale = Vector2(info.boundWidth / info.width, info.boundHeight / info.height);
}

std::string SpriteNode::GetTextureName() const
{
    if (!m_texture || m_texture->IsDynamic())
        return std::string();
    return m_texture->GetName();
}

void SpriteNode::SetTexture(const std::string& textureName)
{
    SetTextureRef(MakeIntrusive<TextureRef>(textureName));
}

void SpriteNode::SetTextureObject(IntrusivePtr<DynamicTexture> texture)
{
    SetTextureRef(MakeIntrusive<TextureRef>(texture));
}

void SpriteNode::SetTextureRef(IntrusivePtr<TextureRef> texture)
{
    // A same or equal reference returns before ResortSelf, so the render list is not disturbed.
    if (texture == m_texture)
        return;
    if (texture && m_texture && texture->Equals(*m_texture))
        return;
    // Re-sorts before the texture key changes, so the list still finds the node under the old
    // texture.
    ResortSelf();
    m_texture = texture;
    // Without a drawing object the reference is only stored; CreateSprite applies it later.
    if (!m_sprite)
        return;
    if (m_texture && !m_texture->IsEmpty())
        ApplyTexture();
    else
        m_sprite->SetTexture(0);
}

void SpriteNode::SetColor(uint32_t argb)
{
    m_spriteInfo.SetColor(argb);
    UpdateColors();
}

void SpriteNode::SetAlpha(uint8_t alpha)
{
    // Only colour 0 is compared: a call is ignored when corner 0 already has this alpha, even if
    // other corners differ.
    if (alpha == GetAlpha())
        return;
    for (uint32_t& color : m_spriteInfo.colors)
        color = (static_cast<uint32_t>(alpha) << 24) | (color & 0x00FFFFFFu);
    UpdateColors();
}

void SpriteNode::SetColorTree(uint32_t argb, bool self)
{
    if (self)
        SetColor(argb);
    // Children always get self = true; a non-sprite child is skipped together with its whole
    // subtree.
    for (const IntrusivePtr<HierarchyNode>& child : GetChildSnapshot())
    {
        if (SpriteNode* sprite = child->AsSpriteNode())
            sprite->SetColorTree(argb, true);
    }
}

void SpriteNode::UpdateColors()
{
    // Full alpha is inherited when there is no parent, the parent is not a sprite node or the
    // parent does not pass its colour on.
    uint8_t inherited[4] = {255, 255, 255, 255};
    if (HierarchyNode* parent = GetParent())
    {
        if (SpriteNode* parentSprite = parent->AsSpriteNode(); parentSprite && parentSprite->m_spriteInfo.colorAppliesToChild)
        {
            for (int i = 0; i < 4; ++i)
                inherited[i] = parentSprite->m_effectiveAlpha[i];
        }
    }
    for (int i = 0; i < 4; ++i)
        m_effectiveAlpha[i] = static_cast<uint8_t>(inherited[i] * (m_spriteInfo.colors[i] >> 24) / 255u);
    ApplyCornerColors();
    IntrusivePtr<NodeChildren> children = GetChildren();
    if (!children)
        return;
    for (const IntrusivePtr<HierarchyNode>& child : children->GetNodes())
    {
        if (SpriteNode* sprite = child->AsSpriteNode())
            sprite->UpdateColors();
    }
}

void SpriteNode::ApplyCornerColors()
{
    if (!m_sprite)
        return;
    for (int i = 0; i < 4; ++i)
        m_sprite->SetColor((static_cast<uint32_t>(m_effectiveAlpha[i]) << 24) | (m_spriteInfo.colors[i] & 0x00FFFFFFu), i);
}

void SpriteNode::ResortSelf()
{
    // Nodes outside any render list need no re-sort.
    if (GetRenderListOwner())
        RenderList::UpdateInRenderList(*this, false, true, true);
}

void SpriteNode::SetLayer(int layer, bool children)
{
    // The subtree is done first, then this node; ResortSelf always runs before m_layer is stored.
    if (children)
    {
        for (const IntrusivePtr<HierarchyNode>& child : GetChildSnapshot())
        {
            if (SpriteNode* sprite = child->AsSpriteNode())
                sprite->SetLayer(layer, true);
        }
    }
    ResortSelf();
    m_layer = layer;
}

void SpriteNode::SetVisible(bool visible, bool children, bool self)
{
    // This node is re-sorted only when its flag actually changes; children are always passed self
    // = true.
    if (self && visible != m_visible)
    {
        ResortSelf();
        m_visible = visible;
    }
    if (!children)
        return;
    for (const IntrusivePtr<HierarchyNode>& child : GetChildSnapshot())
    {
        if (SpriteNode* sprite = child->AsSpriteNode())
            sprite->SetVisible(visible, true, true);
    }
}

void SpriteNode::SetBlendMode(int mode, bool children)
{
    // An equal mode on this node returns before the subtree is visited. The blend mode is not
    // re-sorted in the render list.
    if (mode == m_blendMode)
        return;
    if (children)
    {
        for (const IntrusivePtr<HierarchyNode>& child : GetChildSnapshot())
        {
            if (SpriteNode* sprite = child->AsSpriteNode())
                sprite->SetBlendMode(mode, true);
        }
    }
    m_blendMode = mode;
    if (m_sprite)
        m_sprite->SetBlendMode(mode);
}

void SpriteNode::SetAnimation(const SpriteAnimation& animation)
{
    if (animation.enabled == m_animation.enabled)
    {
        m_animation = animation;
    }
    else
    {
        // When the enabled flag flips, the old drawing object is dropped so that CreateSprite
        // builds the other kind.
        m_sprite.reset();
        m_animation = animation;
        CreateSprite();
    }
    m_noFramesLogged = false;
    // The end is clamped before the start, so with frameBegin 5 and frameEnd 2 a current frame 9
    // ends up at 5; StepFrameAnimation then finds no frames.
    if (m_animation.currentFrame > m_animation.frameEnd)
        m_animation.currentFrame = m_animation.frameEnd;
    if (m_animation.currentFrame < m_animation.frameBegin)
        m_animation.currentFrame = m_animation.frameBegin;
    if (!m_animation.enabled || FramesUpToLast(m_animation) < 1)
        return;
    if (auto* animated = dynamic_cast<AnimatedSprite*>(m_sprite.get()))
    {
        // The count runs from frame 0 to frameEnd, so frame numbers stay absolute texture frames,
        // not offsets from frameBegin.
        animated->SetFrames(SpriteFrameCount(FramesUpToLast(m_animation)));
        animated->SetFrame(m_animation.currentFrame);
    }
}

void SpriteNode::GetBounds(Vector2& min, Vector2& max) const
{
    // The node's world scale times its size scale; children are merged unscaled, shifted by their
    // local position.
    const float sx = GetWorldScale().x * m_sizeScale.x;
    const float sy = GetWorldScale().y * m_sizeScale.y;
    // Example: width 64, anchor 32, sx 2 give min.x -64 and max.x 64.
    min = Vector2(-sx * m_spriteInfo.anchorX, -sy * m_spriteInfo.anchorY);
    max = Vector2((m_spriteInfo.width - m_spriteInfo.anchorX) * sx, (m_spriteInfo.height - m_spriteInfo.anchorY) * sy);
    IntrusivePtr<NodeChildren> children = GetChildren();
    if (!children)
        return;
    for (const IntrusivePtr<HierarchyNode>& child : children->GetNodes())
    {
        const SpriteNode* sprite = child->AsSpriteNode();
        if (!sprite)
            continue;
        Vector2 childMin;
        Vector2 childMax;
        sprite->GetBounds(childMin, childMax);
        const Vector3& offset = sprite->GetPosition();
        // Only sprite children count; non-sprite children and their subtrees are left out.
        min.x = std::min(min.x, childMin.x + offset.x);
        min.y = std::min(min.y, childMin.y + offset.y);
        max.x = std::max(max.x, childMax.x + offset.x);
        max.y = std::max(max.y, childMax.y + offset.y);
    }
}

void SpriteNode::AlignAt(Vector2 point, int horizontal, int vertical)
{
    Vector2 min;
    Vector2 max;
    GetBounds(min, max);
    const Vector2& scale = GetScale();
    // The bounds are multiplied again by the node's own local scale before alignment.
    min = Vector2(min.x * scale.x, min.y * scale.y);
    max = Vector2(max.x * scale.x, max.y * scale.y);
    float x = GetPosition().x;
    float y = GetPosition().y;
    switch (horizontal)
    {
    // Example: min.x -64, max.x 64 centre the node on point.x; with horizontal 1 and point.x 100,
    // x becomes 164, so the left edge lands on 100.
    case 0: x = point.x - std::floor((min.x + max.x) * 0.5f); break;
    case 1: x = point.x - min.x; break;
    case 2: x = point.x - max.x; break;
    default: break;
    }
    switch (vertical)
    {
    case 0: y = point.y - std::floor((min.y + max.y) * 0.5f); break;
    case 3: y = point.y - min.y; break;
    case 4: y = point.y - max.y; break;
    default: break;
    }
    // z is kept, so aligning never re-sorts by depth.
    SetPositionXYZ(x, y, GetPosition().z);
}

void SpriteNode::Update()
{
    // Most nodes play no frame animation: the call is skipped for them.
    if (m_animation.enabled && m_animation.isPlaying && !StepFrameAnimation())
        return;
    HierarchyNode::Update();
}

bool SpriteNode::StepFrameAnimation()
{
    SpriteAnimation& a = m_animation;
    if (!a.enabled || !a.isPlaying)
        return true;
    // n is the number of frames in [frameBegin, frameEnd], computed wide so that extreme ends do
    // not overflow.
    const int64_t n = static_cast<int64_t>(a.frameEnd) - a.frameBegin + 1;
    if (n < 1)
    {
        // A frame range that holds no frame cannot be stepped (it would divide by zero).
        if (!m_noFramesLogged)
        {
            *GetLog() << LogLevel::Error << "Frame animation has no frames: first frame " << a.frameBegin << ", last frame "
                       << a.frameEnd << LogEnd();
            m_noFramesLogged = true;
        }
        return true;
    }
    if (a.currentFrame == -1)
        a.currentFrame = static_cast<int>(a.frameBegin + std::rand() % n);
    if (a.fps <= 0)
    {
        // No frame rate: the animation stands on its current frame.
        if (auto* animated = dynamic_cast<AnimatedSprite*>(m_sprite.get()))
            animated->SetFrame(a.currentFrame);
        return true;
    }

    // p is the position relative to frameBegin; the steps below move it, then it is folded back
    // into [0, n - 1].
    int64_t p = static_cast<int64_t>(a.currentFrame) - a.frameBegin;
    if (m_currentTime != 0)
    {
        const int64_t elapsed = GetTimerTime() - m_currentTime;
        // Above 1000 fps the integer frame time would be 0; a frame lasts at least 1 ms.
        const int64_t frameTime = std::max<int64_t>(1, 1000 / a.fps);
        if (elapsed < frameTime)
            return false;
        // Example: 30 fps gives a frame time of 33 ms; 100 ms elapsed move p by 3 frames.
        const int64_t steps = elapsed / frameTime;
        p += a.isForward ? steps : -steps;
    }

    if (a.swapDirection)
    {
        // Ping-pong runs forward through positions 0..last and back; period is one full round
        // trip, e.g. n = 4 gives last 3 and period 6.
        const int64_t last = n - 1;
        const int64_t period = 2 * last;
        if (n == 1)
        {
            p = 0;
        }
        else if (a.isLooped)
        {
            // Two bounces move p by a whole period in the same direction: skip whole periods so
            // that a long pause does not turn into a long loop.
            if (a.isForward && p > period)
                p -= ((p - 1) / period) * period;
            else if (!a.isForward && p <= -last)
                p += ((-last - p) / period + 1) * period;
        }
        bool stopped = false;
        do
        {
            if (a.isForward)
            {
                if (p < last)
                {
                    stopped = true;
                    break;
                }
                // Example: n = 4, forward, p = 5 reflects to 6 - 5 = 1 and turns backward, so the
                // sequence runs 0, 1, 2, 3, 2, 1. Reaching exactly last also turns around.
                p = period - p;
            }
            else
            {
                if (p >= 0)
                {
                    stopped = true;
                    break;
                }
                p = -p;
            }
            a.isForward = !a.isForward;
        } while (a.isLooped);
        // Without looping only one bounce is taken; when that does not stop p, ping-pong ends and
        // the clamp below pins the frame, e.g. n = 4, p = 8 reflects to -2 and is clamped to 0.
        if (!stopped)
            a.swapDirection = false;
    }

    if (a.isForward)
    {
        if (a.isLooped)
        {
            if (p >= n)
                p %= n;
        }
        else if (p >= n)
        {
            p = n - 1;
        }
    }
    else
    {
        if (a.isLooped)
        {
            if (p < 0)
                p = ((p % n) + n) % n;
        }
        else if (p < 0)
        {
            p = 0;
        }
    }
    // p lies in [0, n - 1], so the frame lies in [frameBegin, frameEnd].
    a.currentFrame = static_cast<int>(a.frameBegin + p);
    if (auto* animated = dynamic_cast<AnimatedSprite*>(m_sprite.get()))
        animated->SetFrame(a.currentFrame);
    return true;
}

void SpriteNode::CreateSprite()
{
    // With the animation enabled nothing is built here: only ApplyTexture builds an
    // AnimatedSprite, so without a usable texture m_sprite is left as it was.
    if (!m_animation.enabled)
    {
        m_sprite = std::make_unique<Sprite>(0, m_spriteInfo.textureOffsetX, m_spriteInfo.textureOffsetY,
                                            m_spriteInfo.width, m_spriteInfo.height);
    }
    if (m_texture && !m_texture->IsEmpty())
        ApplyTexture();
    // The remaining state is pushed only when there is a drawing object.
    if (!m_sprite)
        return;
    ApplyCornerColors();
    m_sprite->SetBlendMode(m_blendMode);
    m_sprite->SetHotSpot(m_spriteInfo.anchorX, m_spriteInfo.anchorY);
    m_sprite->SetMirror(m_spriteInfo.flipHorizontal, m_spriteInfo.flipVertical);
}

void SpriteNode::ApplyTexture()
{
    // The flag is cleared first and set again only on the waiting path, so a failed lookup does
    // not leave it set.
    m_textureAwaitsApplication = false;
    const TextureHandle handle = m_texture ? m_texture->GetHandle() : 0;
    if (!handle)
    {
        // A dynamic texture, or any texture once the application exists, with handle 0 is logged
        // as not found and not waited for.
        if (m_texture && !m_texture->IsDynamic() && !Application::HasInstance())
        {
            // Named textures come from the application's cache; looked up again once it exists.
            m_textureAwaitsApplication = true;
            return;
        }
        *GetLog() << LogLevel::Error << "Texture not found: " << GetTextureName() << LogEnd();
        return;
    }
    if (!m_animation.enabled)
    {
        if (m_sprite)
            m_sprite->SetTexture(handle);
        return;
    }
    // The animated object is rebuilt around the texture; after this point every early return
    // leaves the node without a drawing object.
    m_sprite.reset();
    const float textureWidth = static_cast<float>(TextureRef::GetTextureWidth(handle));
    const float textureHeight = static_cast<float>(TextureRef::GetTextureHeight(handle));
    const SpriteInfo& info = m_spriteInfo;
    if (info.width > textureWidth || info.height > textureHeight)
        *GetLog() << LogLevel::Error << "Animated sprite is bigger than texture" << LogEnd();
    // Fractional sizes are cut: a width of 32.7 gives 32-pixel frames.
    const int frameWidth = static_cast<int>(info.width);
    const int frameHeight = static_cast<int>(info.height);
    if (frameWidth < 1 || frameHeight < 1)
    {
        // No frame can be cut from an empty rectangle (a node file may give the texture and the
        // animation before the mesh); the sprite is built once a size arrives.
        *GetLog() << LogLevel::Error << "Animated sprite has an empty frame size" << LogEnd();
        return;
    }
    const int64_t frames = FramesUpToLast(m_animation);
    if (frames < 1)
    {
        *GetLog() << LogLevel::Error << "Animated sprite has no frames: last frame " << m_animation.frameEnd << LogEnd();
        return;
    }
    // Example: a 256 x 128 texture with 32 x 32 frames fits 4 * 8 = 32 frames. Too many frames
    // only warn; the sprite is still built.
    const int fit = (static_cast<int>(textureHeight) / frameHeight) * (static_cast<int>(textureWidth) / frameWidth);
    if (fit < frames)
        *GetLog() << LogLevel::Warning << "Trying to set animation with " << std::to_string(frames) << " frames while only "
                  << fit << " frames will fit in texture" << LogEnd();
    m_sprite = std::make_unique<AnimatedSprite>(handle, SpriteFrameCount(frames), 1.0f, info.textureOffsetX,
                                                info.textureOffsetY, info.width, info.height);
}

void SpriteNode::SizeToTexture()
{
    // The size is taken once ResolveAwaitedTexture finds the texture.
    if (m_textureAwaitsApplication)
    {
        m_sizeFromTexture = true;
        return;
    }
    if (!m_sprite)
        return;
    const TextureHandle handle = m_texture ? m_texture->GetHandle() : 0;
    const float width = static_cast<float>(TextureRef::GetTextureWidth(handle));
    const float height = static_cast<float>(TextureRef::GetTextureHeight(handle));
    SpriteInfo info = m_spriteInfo;
    info.width = width;
    info.height = height;
    info.boundWidth = width;
    info.boundHeight = height;
    info.anchorX = width * 0.5f;
    info.anchorY = height * 0.5f;
    // Going through ApplySpriteInfo pushes the new rectangle and anchor to the drawing object and
    // sets the size scale to 1, since bound size equals size.
    ApplySpriteInfo(info);
}

void SpriteNode::ResolveAwaitedTexture()
{
    if (!Application::HasInstance())
        return;
    // CreateSprite reaches ApplyTexture when the texture is not empty, and that clears the waiting
    // flag.
    CreateSprite();
    if (m_sizeFromTexture)
    {
        // The request is cleared before SizeToTexture so that it is carried out once.
        m_sizeFromTexture = false;
        SizeToTexture();
    }
}
