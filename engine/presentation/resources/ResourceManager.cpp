/*
 * Stores descriptors in one list per kind and answers lookups by kind and name. For the file kinds
 * (raw files, textures, effects, music and streams), an undeclared name is loaded as a file and
 * kept; the other kinds return only what a script declared. Resources are created inside the
 * descriptors on request, or for a whole group through PreloadGroup, and Purge releases them
 * without dropping the descriptors. Scripts fill the lists through ResourceScript::Parse, which
 * checks names with Find and adds descriptors with Add.
 */
#include "engine/presentation/resources/ResourceManager.h"

#include "engine/presentation/resources/ResourceScript.h"

ResourceManager::ResourceManager(const char* scriptName) : m_hge(hgeCreate(HGE_VERSION))
{
    if (scriptName && *scriptName) {
        ResourceScript::Parse(*this, nullptr, scriptName);
        // Parse leaves one record per script read so that repeated includes can be caught; the
        // constructor drops those records afterwards, while LoadScript keeps them.
        m_lists[kResourceScript].clear();
    }
}

ResourceManager::~ResourceManager()
{
    RemoveAll();
    m_hge->Release();
}

void ResourceManager::RemoveAll()
{
    for (auto& list : m_lists)
        list.clear();
}

void ResourceManager::LoadScript(const char* scriptName)
{
    // Clearing the lists destroys every descriptor, which also frees the resources they created.
    RemoveAll();
    if (scriptName && *scriptName)
        ResourceScript::Parse(*this, nullptr, scriptName);
}

bool ResourceManager::PreloadGroup(int group)
{
    // Script records are skipped because their Get always returns 0, which would otherwise count
    // as a failure.
    for (auto& list : m_lists)
        for (auto& descriptor : list)
            if (descriptor->kind != kResourceScript && (group == 0 || descriptor->resgroup == group) &&
                descriptor->Get(*this) == 0)
                return false;
    return true;
}

void ResourceManager::Purge(int group)
{
    for (auto& list : m_lists)
        for (auto& descriptor : list)
            if (group == 0 || descriptor->resgroup == group)
                descriptor->Free();
}

ResourceDescriptor* ResourceManager::Find(ResourceKind kind, const std::string& name) const
{
    // Linear search from the head, so when two descriptors share a name the newest one is found.
    for (const auto& descriptor : m_lists[kind])
        if (descriptor->name == name)
            return descriptor.get();
    return nullptr;
}

void ResourceManager::Add(std::unique_ptr<ResourceDescriptor> descriptor)
{
    const ResourceKind kind = descriptor->kind;
    m_lists[kind].push_front(std::move(descriptor));
}

uintptr_t ResourceManager::GetFile(ResourceKind kind, const std::string& name, uint32_t* size)
{
    if (ResourceDescriptor* found = Find(kind, name)) {
        const uintptr_t handle = found->Get(*this);
        // Only file kinds reach this point, and for those kinds MakeResourceDescriptor,
        // CloneParameters and this method create FileResourceDescriptor objects.
        if (size)
            *size = static_cast<FileResourceDescriptor*>(found)->GetSize();
        return handle;
    }
    // An undeclared name is used as the file name, and the descriptor is kept only when the load
    // succeeds, so a missing file is looked for again on the next call.
    auto descriptor = std::make_unique<FileResourceDescriptor>(kind);
    descriptor->name = name;
    descriptor->filename = name;
    const uintptr_t handle = descriptor->Get(*this);
    if (size)
        *size = descriptor->GetSize();
    if (handle)
        Add(std::move(descriptor));
    return handle;
}

uintptr_t ResourceManager::GetDeclared(ResourceKind kind, const std::string& name)
{
    ResourceDescriptor* found = Find(kind, name);
    return found ? found->Get(*this) : 0;
}

void* ResourceManager::GetResource(const std::string& name, uint32_t* size)
{
    return reinterpret_cast<void*>(GetFile(kResourceRawFile, name, size));
}

HTEXTURE ResourceManager::GetTexture(const std::string& name)
{
    return static_cast<HTEXTURE>(GetFile(kResourceTexture, name, nullptr));
}

HEFFECT ResourceManager::GetEffect(const std::string& name)
{
    return static_cast<HEFFECT>(GetFile(kResourceEffect, name, nullptr));
}

HMUSIC ResourceManager::GetMusic(const std::string& name)
{
    return static_cast<HMUSIC>(GetFile(kResourceMusic, name, nullptr));
}

HSTREAM ResourceManager::GetStream(const std::string& name)
{
    return static_cast<HSTREAM>(GetFile(kResourceStream, name, nullptr));
}

HTARGET ResourceManager::GetTarget(const std::string& name)
{
    return static_cast<HTARGET>(GetDeclared(kResourceTarget, name));
}

Sprite* ResourceManager::GetSprite(const std::string& name)
{
    return reinterpret_cast<Sprite*>(GetDeclared(kResourceSprite, name));
}

AnimatedSprite* ResourceManager::GetAnimation(const std::string& name)
{
    return reinterpret_cast<AnimatedSprite*>(GetDeclared(kResourceAnimation, name));
}

BitmapFont* ResourceManager::GetFont(const std::string& name)
{
    return reinterpret_cast<BitmapFont*>(GetDeclared(kResourceFont, name));
}

ParticleSystem* ResourceManager::GetParticleSystem(const std::string& name)
{
    return reinterpret_cast<ParticleSystem*>(GetDeclared(kResourceParticle, name));
}

DistortionMesh* ResourceManager::GetDistortionMesh(const std::string& name)
{
    return reinterpret_cast<DistortionMesh*>(GetDeclared(kResourceDistortion, name));
}
