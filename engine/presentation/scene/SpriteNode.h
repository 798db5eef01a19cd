#pragma once

#include "engine/presentation/scene/SceneNode.h"
#include "engine/presentation/scene/SpriteInfo.h"

#include <cstdint>
#include <memory>
#include <string>

class DynamicTexture;
class Sprite;
class TextureRef;

/// A scene node drawn as one textured quad. Owns its drawing object: a Sprite, or an
/// AnimatedSprite while the frame animation is enabled; none until ApplySpriteInfo creates it.
///
/// Sort keys of the render list (visible flag, layer, texture) are changed only after the render
/// list was told, so that it still finds the node by its old keys.
class SpriteNode : public SceneNode
{
public:
    SpriteNode();
    ~SpriteNode() override;

    bool AddChild(IntrusivePtr<HierarchyNode> child) override;
    void Update() override;
    [[nodiscard]] IntrusivePtr<HierarchyNode> Clone(bool withEmitterRule) const override;
    [[nodiscard]] SpriteNode* AsSpriteNode() override { return this; }

    [[nodiscard]] const SpriteInfo& GetSpriteInfo() const { return m_spriteInfo; }
    /// Stores the record and brings the drawing object in line with it (creating it when missing);
    /// the size scale becomes bound size / size unless the size is empty.
    void ApplySpriteInfo(const SpriteInfo& info);

    /// The texture's name; empty for a dynamic texture or without one.
    [[nodiscard]] std::string GetTextureName() const;
    [[nodiscard]] const IntrusivePtr<TextureRef>& GetTextureRef() const { return m_texture; }
    /// Wraps the name in a new TextureRef and calls SetTextureRef.
    void SetTexture(const std::string& textureName);
    /// Wraps the dynamic texture in a new TextureRef and calls SetTextureRef. Keeps a reference.
    void SetTextureObject(IntrusivePtr<DynamicTexture> texture);
    /// Nothing when the reference is the same or equal; otherwise re-sorts and applies it.
    void SetTextureRef(IntrusivePtr<TextureRef> texture);

    /// All four colours, then UpdateColors.
    void SetColor(uint32_t argb);
    /// Replaces the alpha byte of all four colours, unless the first colour already has it.
    void SetAlpha(uint8_t alpha);
    [[nodiscard]] uint8_t GetAlpha() const { return static_cast<uint8_t>(m_spriteInfo.colors[0] >> 24); }
    /// SetColor on this node (when `self`) and on the whole subtree.
    void SetColorTree(uint32_t argb, bool self);
    /// Recomputes the effective corner alphas from the parent's (when it passes its colour on),
    /// then does the same for every child.
    void UpdateColors();
    /// The corner alphas after inheritance.
    [[nodiscard]] uint8_t GetEffectiveAlpha(int corner) const { return m_effectiveAlpha[corner]; }

    /// Always re-sorts (no comparison with the old value); `children` first does the subtree.
    void SetLayer(int layer, bool children);
    [[nodiscard]] int GetLayer() const { return m_layer; }
    void SetVisible(bool visible, bool children, bool self);
    [[nodiscard]] bool IsVisible() const { return m_visible; }
    void SetBlendMode(int mode, bool children);
    [[nodiscard]] int GetBlendMode() const { return m_blendMode; }
    /// Drawn with every corner coordinate rounded down.
    void SetVivid(bool vivid) { m_vivid = vivid; }
    [[nodiscard]] bool IsVivid() const { return m_vivid; }

    [[nodiscard]] const SpriteAnimation& GetAnimation() const { return m_animation; }
    /// Copies the record (rebuilding the drawing object when the enabled flag changes) and clamps
    /// the current frame into [frameBegin, frameEnd].
    void SetAnimation(const SpriteAnimation& animation);

    /// Bounds of the node and its subtree relative to the node's position.
    void GetBounds(Vector2& min, Vector2& max) const;
    /// Moves the node so that its bounds line up with `point`: horizontal 0 center, 1 left,
    /// 2 right; vertical 0 center, 3 top, 4 bottom; other values keep that coordinate.
    void AlignAt(Vector2 point, int horizontal, int vertical);

    /// Builds the drawing object from the SpriteInfo, texture and animation record.
    void CreateSprite();
    /// Hands the texture to the drawing object (an animated one is rebuilt around it). A named
    /// texture asked for before the application exists waits for it (see ResolvePendingTexture).
    void ApplyTexture();
    /// Makes the node exactly as large as its texture: size and bound size, anchor at the centre.
    /// A texture that waits for the application gives its size once it is found.
    void SizeToTexture();
    /// Once the application exists, looks up a named texture that was asked for before it (the
    /// language's fonts and icons are read first) and rebuilds the drawing object with it; a size
    /// taken from the texture follows. The node's copies and its drawing call it.
    void ResolvePendingTexture()
    {
        // Asked for every node every frame; the wait is rare.
        if (m_textureAwaitsApplication)
            ResolveAwaitedTexture();
    }
    /// True while a named texture waits for the application.
    [[nodiscard]] bool IsTextureAwaitingApplication() const { return m_textureAwaitsApplication; }
    /// The drawing object; null when there is none.
    [[nodiscard]] Sprite* GetSprite() const { return m_sprite.get(); }

protected:
    SpriteNode(const SpriteNode& other);

    void OnDetachedChild(HierarchyNode& formerChild) override;

private:
    /// Writes the effective alphas and colours into the drawing object's corners.
    void ApplyCornerColors();
    /// Takes this node out of the render order for re-sorting when it is in a render list.
    void ResortSelf();
    /// The texture that waited for the application, once it exists.
    void ResolveAwaitedTexture();
    /// One step of the frame animation; false when the frame is not due yet.
    [[nodiscard]] bool StepFrameAnimation();

    bool m_vivid = false;
    int m_layer = 0;
    int m_blendMode = 2;
    IntrusivePtr<TextureRef> m_texture;
    SpriteInfo m_spriteInfo;
    SpriteAnimation m_animation;
    bool m_visible = true;
    uint8_t m_effectiveAlpha[4] = {255, 255, 255, 255};
    std::unique_ptr<Sprite> m_sprite;
    /// The record's frame range or size is empty; said once until the record changes.
    bool m_noFramesLogged = false;
    /// The named texture was asked for before the application existed.
    bool m_textureAwaitsApplication = false;
    /// SizeToTexture was asked while the texture waited; done when it is found.
    bool m_sizeFromTexture = false;
};
