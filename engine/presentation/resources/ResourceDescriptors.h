#pragma once

// The records a ResourceManager keeps: one per named resource, by kind, with the parameters its
// script gave (or the defaults) and the resource itself once created.

#include "engine/presentation/resources/AnimatedSprite.h"
#include "engine/presentation/resources/BitmapFont.h"
#include "engine/presentation/resources/DistortionMesh.h"
#include "engine/presentation/resources/ParticleSystem.h"
#include "platform/hge/hge.h"

#include <cstdint>
#include <memory>
#include <string>

class ResourceManager;

/// The kinds, in the order of the manager's lists.
enum ResourceKind {
    kResourceScript = 0,
    kResourceRawFile,
    kResourceTexture,
    kResourceEffect,
    kResourceMusic,
    kResourceStream,
    kResourceTarget,
    kResourceSprite,
    kResourceAnimation,
    kResourceFont,
    kResourceParticle,
    kResourceDistortion,
    kResourceKindCount
};

/// Blend mode and animation mode bits used by the parameters.
constexpr int kResourceBlendDefault = BLEND_DEFAULT;

class ResourceDescriptor
{
public:
    explicit ResourceDescriptor(ResourceKind kind);
    ResourceDescriptor(const ResourceDescriptor& other);
    ResourceDescriptor& operator=(const ResourceDescriptor&) = delete;
    virtual ~ResourceDescriptor();

    /// The handle or object, created on first use and kept; 0 when it cannot be created.
    virtual uintptr_t Get(ResourceManager& manager) = 0;
    /// Releases what Get created; the descriptor stays.
    virtual void Free() = 0;
    /// A copy of the parameters (name, group, file included) without the created resource.
    [[nodiscard]] virtual std::unique_ptr<ResourceDescriptor> CloneParameters() const = 0;

    const ResourceKind kind;
    std::string name;
    int resgroup = 0;
    std::string filename;

protected:
    HGE* m_hge = nullptr;
};

/// Raw files, textures, sound effects, music and streams: loaded by file name.
class FileResourceDescriptor : public ResourceDescriptor
{
public:
    explicit FileResourceDescriptor(ResourceKind kind) : ResourceDescriptor(kind) {}
    FileResourceDescriptor(const FileResourceDescriptor& other);
    ~FileResourceDescriptor() override;
    uintptr_t Get(ResourceManager& manager) override;
    void Free() override;
    [[nodiscard]] std::unique_ptr<ResourceDescriptor> CloneParameters() const override;
    /// Takes over a resource loaded elsewhere (a bare file name given to the manager).
    void Adopt(uintptr_t handle, uint32_t size);
    [[nodiscard]] uint32_t GetSize() const { return m_size; }

private:
    uintptr_t m_handle = 0;
    uint32_t m_size = 0;
};

class TargetResourceDescriptor : public ResourceDescriptor
{
public:
    TargetResourceDescriptor() : ResourceDescriptor(kResourceTarget) {}
    TargetResourceDescriptor(const TargetResourceDescriptor& other);
    ~TargetResourceDescriptor() override;
    uintptr_t Get(ResourceManager& manager) override;
    void Free() override;
    [[nodiscard]] std::unique_ptr<ResourceDescriptor> CloneParameters() const override;

    int width = 256;
    int height = 256;
    bool zbuffer = false;

private:
    HTARGET m_target = 0;
};

/// Sprites and animations.
class SpriteResourceDescriptor : public ResourceDescriptor
{
public:
    explicit SpriteResourceDescriptor(ResourceKind kind) : ResourceDescriptor(kind) {}
    SpriteResourceDescriptor(const SpriteResourceDescriptor& other);
    ~SpriteResourceDescriptor() override;
    uintptr_t Get(ResourceManager& manager) override;
    void Free() override;
    [[nodiscard]] std::unique_ptr<ResourceDescriptor> CloneParameters() const override;

    std::string texture;
    float rect[4] = {0, 0, 0, 0};
    float hotspot[2] = {0, 0};
    int blendmode = kResourceBlendDefault;
    uint32_t color = 0xFFFFFFFF;
    float zorder = 0.5f;
    bool flip[2] = {false, false};
    int frames = 1;     ///< Animations only.
    float fps = 12.0f;  ///< Animations only.
    int mode = 4;       ///< Animations only: looping forward.

private:
    std::unique_ptr<Sprite> m_sprite;
};

class FontResourceDescriptor : public ResourceDescriptor
{
public:
    FontResourceDescriptor() : ResourceDescriptor(kResourceFont) {}
    FontResourceDescriptor(const FontResourceDescriptor& other);
    ~FontResourceDescriptor() override;
    uintptr_t Get(ResourceManager& manager) override;
    void Free() override;
    [[nodiscard]] std::unique_ptr<ResourceDescriptor> CloneParameters() const override;

    int blendmode = kResourceBlendDefault;
    uint32_t color = 0xFFFFFFFF;
    float zorder = 0.5f;
    float scale = 1.0f;
    float rotation = 0;
    float tracking = 0;

private:
    std::unique_ptr<BitmapFont> m_font;
};

class ParticleResourceDescriptor : public ResourceDescriptor
{
public:
    ParticleResourceDescriptor() : ResourceDescriptor(kResourceParticle) {}
    ParticleResourceDescriptor(const ParticleResourceDescriptor& other);
    ~ParticleResourceDescriptor() override;
    uintptr_t Get(ResourceManager& manager) override;
    void Free() override;
    [[nodiscard]] std::unique_ptr<ResourceDescriptor> CloneParameters() const override;

    std::string sprite;
    float fps = 50.0f;

private:
    std::unique_ptr<ParticleSystem> m_system;
};

class DistortionResourceDescriptor : public ResourceDescriptor
{
public:
    DistortionResourceDescriptor() : ResourceDescriptor(kResourceDistortion) {}
    DistortionResourceDescriptor(const DistortionResourceDescriptor& other);
    ~DistortionResourceDescriptor() override;
    uintptr_t Get(ResourceManager& manager) override;
    void Free() override;
    [[nodiscard]] std::unique_ptr<ResourceDescriptor> CloneParameters() const override;

    std::string texture;
    float rect[4] = {0, 0, 0, 0};
    int blendmode = kResourceBlendDefault;
    uint32_t color = 0xFFFFFFFF;
    float zorder = 0.5f;
    int mesh[2] = {2, 2};

private:
    std::unique_ptr<DistortionMesh> m_mesh;
};

/// A script already read; it holds nothing.
class ScriptResourceDescriptor : public ResourceDescriptor
{
public:
    ScriptResourceDescriptor() : ResourceDescriptor(kResourceScript) {}
    uintptr_t Get(ResourceManager&) override { return 0; }
    void Free() override {}
    [[nodiscard]] std::unique_ptr<ResourceDescriptor> CloneParameters() const override
    {
        return std::make_unique<ScriptResourceDescriptor>(*this);
    }
};

/// A descriptor of a kind with its defaults.
[[nodiscard]] std::unique_ptr<ResourceDescriptor> MakeResourceDescriptor(ResourceKind kind);
