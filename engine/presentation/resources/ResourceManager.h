#pragma once

#include "engine/presentation/resources/ResourceDescriptors.h"

#include <array>
#include <deque>
#include <memory>
#include <string>

/// Keeps graphics resources (raw files, textures, sounds, render targets) and drawing objects
/// (sprites, animations, fonts, particle systems, distortion meshes) by name, creates each on first
/// request and frees them by group. Can be filled from resource scripts. Owns everything it
/// creates; pointers it hands out stay valid until Purge, LoadScript or destruction.
class ResourceManager
{
public:
    /// With a script name (not empty), reads that script.
    explicit ResourceManager(const char* scriptName = nullptr);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    ~ResourceManager();

    /// Drops every resource and descriptor, then reads the script (when a name is given).
    void LoadScript(const char* scriptName);
    /// Creates every resource of the group (all for 0) in list order; false, and nothing further
    /// created, once one cannot be.
    [[nodiscard]] bool PreloadGroup(int group);
    /// Frees every resource of the group (all for 0); their descriptors stay.
    void Purge(int group);

    /// The named resource; a name no script declared is taken as a file name and loaded once
    /// (kept under that exact name). Null or 0 when it cannot be loaded; nothing is kept then.
    [[nodiscard]] void* GetResource(const std::string& name, uint32_t* size = nullptr);
    [[nodiscard]] HTEXTURE GetTexture(const std::string& name);
    [[nodiscard]] HEFFECT GetEffect(const std::string& name);
    [[nodiscard]] HMUSIC GetMusic(const std::string& name);
    [[nodiscard]] HSTREAM GetStream(const std::string& name);
    /// Only what a script declared; null or 0 otherwise.
    [[nodiscard]] HTARGET GetTarget(const std::string& name);
    [[nodiscard]] Sprite* GetSprite(const std::string& name);
    [[nodiscard]] AnimatedSprite* GetAnimation(const std::string& name);
    [[nodiscard]] BitmapFont* GetFont(const std::string& name);
    [[nodiscard]] ParticleSystem* GetParticleSystem(const std::string& name);
    [[nodiscard]] DistortionMesh* GetDistortionMesh(const std::string& name);

    /// The descriptor of that kind and name; null when there is none.
    [[nodiscard]] ResourceDescriptor* Find(ResourceKind kind, const std::string& name) const;
    /// Puts a descriptor at the head of its kind's list.
    void Add(std::unique_ptr<ResourceDescriptor> descriptor);
    /// The number of descriptors of a kind.
    [[nodiscard]] size_t Count(ResourceKind kind) const { return m_lists[kind].size(); }

private:
    void RemoveAll();
    uintptr_t GetFile(ResourceKind kind, const std::string& name, uint32_t* size);
    uintptr_t GetDeclared(ResourceKind kind, const std::string& name);

    HGE* m_hge = nullptr;
    /// Newest first, as the lists are walked.
    std::array<std::deque<std::unique_ptr<ResourceDescriptor>>, kResourceKindCount> m_lists;
};
