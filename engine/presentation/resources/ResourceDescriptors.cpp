/*
 * Implements one descriptor class per resource family; each holds the parameters a script set and
 * creates its resource lazily. Get builds the object or loads the handle on its first call, caches
 * it, and returns the cached value on later calls until Free drops it. File and render-target
 * descriptors hold raw engine handles that they release through the engine interface, while
 * sprite, font, particle and mesh descriptors own their objects through unique_ptr. Sprite,
 * particle and distortion descriptors call back into the ResourceManager for the texture or sprite
 * they name, so those dependencies are created on demand too. CloneParameters copies everything
 * except the created resource, which is how a script's base resource is inherited.
 */
#include "engine/presentation/resources/ResourceDescriptors.h"

#include "engine/presentation/resources/AnimatedSprite.h"
#include "engine/presentation/resources/BitmapFont.h"
#include "engine/presentation/resources/DistortionMesh.h"
#include "engine/presentation/resources/ParticleSystem.h"
#include "engine/presentation/resources/ResourceManager.h"

// Each descriptor takes its own engine interface reference here and releases it in the destructor,
// so every hgeCreate is matched by exactly one Release.
ResourceDescriptor::ResourceDescriptor(ResourceKind descriptorKind)
    : kind(descriptorKind), m_hge(hgeCreate(HGE_VERSION))
{
}

// The copy takes a fresh interface reference instead of copying the pointer, which keeps the
// create and release calls paired per object; the created resource is not copied.
ResourceDescriptor::ResourceDescriptor(const ResourceDescriptor& other)
    : kind(other.kind), name(other.name), resgroup(other.resgroup), filename(other.filename),
      m_hge(hgeCreate(HGE_VERSION))
{
}

ResourceDescriptor::~ResourceDescriptor()
{
    m_hge->Release();
}

// Files.

FileResourceDescriptor::FileResourceDescriptor(const FileResourceDescriptor& other) : ResourceDescriptor(other) {}

FileResourceDescriptor::~FileResourceDescriptor()
{
    // Frees any loaded handle while m_hge is still held; the base destructor releases the
    // interface only afterwards.
    Free();
}

uintptr_t FileResourceDescriptor::Get(ResourceManager&)
{
    // A zero handle is not cached, so a failed load is tried again on the next call.
    if (m_handle)
        return m_handle;
    const char* file = filename.c_str();
    switch (kind) {
    // Only the raw-file load writes m_size; for the other kinds it stays as it was.
    case kResourceRawFile: m_handle = reinterpret_cast<uintptr_t>(m_hge->Resource_Load(file, &m_size)); break;
    case kResourceTexture: m_handle = m_hge->Texture_Load(file); break;
    case kResourceEffect: m_handle = m_hge->Effect_Load(file); break;
    case kResourceMusic: m_handle = m_hge->Music_Load(file); break;
    case kResourceStream: m_handle = m_hge->Stream_Load(file); break;
    default: break;
    }
    return m_handle;
}

void FileResourceDescriptor::Free()
{
    // Nothing loaded means nothing to free, which makes a second Free, or the destructor after
    // Free, do nothing.
    if (!m_handle)
        return;
    // The kind fixed at construction selects the release call that matches the handle Get stored.
    switch (kind) {
    case kResourceRawFile: m_hge->Resource_Free(reinterpret_cast<void*>(m_handle)); break;
    case kResourceTexture: m_hge->Texture_Free(static_cast<HTEXTURE>(m_handle)); break;
    case kResourceEffect: m_hge->Effect_Free(static_cast<HEFFECT>(m_handle)); break;
    case kResourceMusic: m_hge->Music_Free(static_cast<HMUSIC>(m_handle)); break;
    case kResourceStream: m_hge->Stream_Free(static_cast<HSTREAM>(m_handle)); break;
    default: break;
    }
    m_handle = 0;
    m_size = 0;
}

std::unique_ptr<ResourceDescriptor> FileResourceDescriptor::CloneParameters() const
{
    return std::make_unique<FileResourceDescriptor>(*this);
}

void FileResourceDescriptor::Adopt(uintptr_t handle, uint32_t size)
{
    // The current handle, if any, is released first so it is not lost when replaced.
    Free();
    m_handle = handle;
    m_size = size;
}

// Render targets.

TargetResourceDescriptor::TargetResourceDescriptor(const TargetResourceDescriptor& other)
    : ResourceDescriptor(other), width(other.width), height(other.height), zbuffer(other.zbuffer)
{
}

TargetResourceDescriptor::~TargetResourceDescriptor()
{
    Free();
}

uintptr_t TargetResourceDescriptor::Get(ResourceManager&)
{
    // Created once from width, height and zbuffer; later changes to those fields take effect only
    // after Free and a new Get.
    if (!m_target)
        m_target = m_hge->Target_Create(width, height, zbuffer);
    return m_target;
}

void TargetResourceDescriptor::Free()
{
    if (m_target)
        m_hge->Target_Free(m_target);
    m_target = 0;
}

std::unique_ptr<ResourceDescriptor> TargetResourceDescriptor::CloneParameters() const
{
    return std::make_unique<TargetResourceDescriptor>(*this);
}

// Sprites and animations.

SpriteResourceDescriptor::SpriteResourceDescriptor(const SpriteResourceDescriptor& other)
    : ResourceDescriptor(other), texture(other.texture), blendmode(other.blendmode), color(other.color),
      zorder(other.zorder), frames(other.frames), fps(other.fps), mode(other.mode)
{
    // The fixed arrays are copied element by element; m_sprite stays empty, so the copy creates
    // its own sprite.
    for (int i = 0; i < 4; ++i)
        rect[i] = other.rect[i];
    for (int i = 0; i < 2; ++i) {
        hotspot[i] = other.hotspot[i];
        flip[i] = other.flip[i];
    }
}

SpriteResourceDescriptor::~SpriteResourceDescriptor() = default;

namespace {

// Animations are handed out as AnimatedSprite pointers, sprites as Sprite pointers.
uintptr_t Handle(ResourceKind kind, Sprite* sprite)
{
    // Converting to the derived type before taking the address lets ResourceManager::GetAnimation
    // cast the integer straight back to AnimatedSprite* at the right address.
    if (kind == kResourceAnimation)
        return reinterpret_cast<uintptr_t>(static_cast<AnimatedSprite*>(sprite));
    return reinterpret_cast<uintptr_t>(sprite);
}

} // namespace

uintptr_t SpriteResourceDescriptor::Get(ResourceManager& manager)
{
    if (m_sprite)
        return Handle(kind, m_sprite.get());
    // Looks the texture up by name, which loads it as a file if no script declared it; the handle
    // may be 0 when that fails.
    const HTEXTURE handle = manager.GetTexture(texture);
    // Animations also get the frame count and rate; both kinds take the four rect values in order.
    if (kind == kResourceAnimation)
        m_sprite = std::make_unique<AnimatedSprite>(handle, frames, fps, rect[0], rect[1], rect[2], rect[3]);
    else
        m_sprite = std::make_unique<Sprite>(handle, rect[0], rect[1], rect[2], rect[3]);
    // The style fields are applied only here, at creation.
    m_sprite->SetColor(color);
    m_sprite->SetDepth(zorder);
    m_sprite->SetBlendMode(blendmode);
    m_sprite->SetHotSpot(hotspot[0], hotspot[1]);
    m_sprite->SetMirror(flip[0], flip[1]);
    if (kind == kResourceAnimation)
        static_cast<AnimatedSprite*>(m_sprite.get())->SetMode(mode);
    return Handle(kind, m_sprite.get());
}

void SpriteResourceDescriptor::Free()
{
    m_sprite.reset();
}

std::unique_ptr<ResourceDescriptor> SpriteResourceDescriptor::CloneParameters() const
{
    return std::make_unique<SpriteResourceDescriptor>(*this);
}

// Fonts.

FontResourceDescriptor::FontResourceDescriptor(const FontResourceDescriptor& other)
    : ResourceDescriptor(other), blendmode(other.blendmode), color(other.color), zorder(other.zorder),
      scale(other.scale), rotation(other.rotation), tracking(other.tracking)
{
}

FontResourceDescriptor::~FontResourceDescriptor() = default;

uintptr_t FontResourceDescriptor::Get(ResourceManager&)
{
    if (!m_font) {
        // The font is read from filename and styled once; changed fields apply only after Free and
        // a new Get.
        m_font = std::make_unique<BitmapFont>(filename);
        m_font->SetColor(color);
        m_font->SetDepth(zorder);
        m_font->SetBlendMode(blendmode);
        m_font->SetScale(scale);
        m_font->SetLetterSpacing(tracking);
        m_font->SetRotation(rotation);
    }
    return reinterpret_cast<uintptr_t>(m_font.get());
}

void FontResourceDescriptor::Free()
{
    m_font.reset();
}

std::unique_ptr<ResourceDescriptor> FontResourceDescriptor::CloneParameters() const
{
    return std::make_unique<FontResourceDescriptor>(*this);
}

// Particle systems.

ParticleResourceDescriptor::ParticleResourceDescriptor(const ParticleResourceDescriptor& other)
    : ResourceDescriptor(other), sprite(other.sprite), fps(other.fps)
{
}

ParticleResourceDescriptor::~ParticleResourceDescriptor() = default;

uintptr_t ParticleResourceDescriptor::Get(ResourceManager& manager)
{
    if (!m_system)
        m_system = std::make_unique<ParticleSystem>(filename, manager.GetSprite(sprite), fps);
    return reinterpret_cast<uintptr_t>(m_system.get());
}

void ParticleResourceDescriptor::Free()
{
    m_system.reset();
}

std::unique_ptr<ResourceDescriptor> ParticleResourceDescriptor::CloneParameters() const
{
    return std::make_unique<ParticleResourceDescriptor>(*this);
}

// Distortion meshes.

DistortionResourceDescriptor::DistortionResourceDescriptor(const DistortionResourceDescriptor& other)
    : ResourceDescriptor(other), texture(other.texture), blendmode(other.blendmode), color(other.color),
      zorder(other.zorder)
{
    // rect and both mesh values are copied, while m_mesh stays empty in the copy.
    for (int i = 0; i < 4; ++i)
        rect[i] = other.rect[i];
    mesh[0] = other.mesh[0];
    mesh[1] = other.mesh[1];
}

DistortionResourceDescriptor::~DistortionResourceDescriptor() = default;

uintptr_t DistortionResourceDescriptor::Get(ResourceManager& manager)
{
    if (!m_mesh) {
        // The mesh is built from the two mesh values, then textured, given its rect and blend
        // mode, and finally given color and zorder through Clear.
        m_mesh = std::make_unique<DistortionMesh>(mesh[0], mesh[1]);
        m_mesh->SetTexture(manager.GetTexture(texture));
        m_mesh->SetTextureRect(rect[0], rect[1], rect[2], rect[3]);
        m_mesh->SetBlendMode(blendmode);
        m_mesh->Clear(color, zorder);
    }
    return reinterpret_cast<uintptr_t>(m_mesh.get());
}

void DistortionResourceDescriptor::Free()
{
    m_mesh.reset();
}

std::unique_ptr<ResourceDescriptor> DistortionResourceDescriptor::CloneParameters() const
{
    return std::make_unique<DistortionResourceDescriptor>(*this);
}

std::unique_ptr<ResourceDescriptor> MakeResourceDescriptor(ResourceKind kind)
{
    // The five file kinds share one class and differ only by the kind passed in, which Get and
    // Free switch on.
    switch (kind) {
    case kResourceScript: return std::make_unique<ScriptResourceDescriptor>();
    case kResourceRawFile:
    case kResourceTexture:
    case kResourceEffect:
    case kResourceMusic:
    case kResourceStream: return std::make_unique<FileResourceDescriptor>(kind);
    case kResourceTarget: return std::make_unique<TargetResourceDescriptor>();
    case kResourceSprite:
    case kResourceAnimation: return std::make_unique<SpriteResourceDescriptor>(kind);
    case kResourceFont: return std::make_unique<FontResourceDescriptor>();
    case kResourceParticle: return std::make_unique<ParticleResourceDescriptor>();
    case kResourceDistortion: return std::make_unique<DistortionResourceDescriptor>();
    // The count sentinel, like any value outside the enum, falls through to nullptr.
    case kResourceKindCount: break;
    }
    return nullptr;
}
