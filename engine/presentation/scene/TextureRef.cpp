/*
 * Resolves a sprite's texture reference to a graphics-library handle, either from the held dynamic
 * texture or by looking the normalized file name up in the running application's resource manager,
 * and answers size queries on any handle, giving 0 for a null one.
 */
#include "engine/presentation/scene/TextureRef.h"

#include "engine/core/StringConversions.h"
#include "engine/presentation/resources/HgeRef.h"
#include "engine/presentation/resources/ResourceManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/DynamicTexture.h"

TextureRef::TextureRef(const std::string& name) : m_name(name) {}

TextureRef::TextureRef(IntrusivePtr<DynamicTexture> texture) : m_dynamic(true), m_dynamicTexture(texture) {}

TextureRef::~TextureRef() = default;

// The name is normalized on every call and nothing is cached here, so a call made before the
// application exists gives 0 while a later one can return a real handle.
TextureHandle TextureRef::GetHandle() const
{
    if (m_dynamic)
        return m_dynamicTexture ? m_dynamicTexture->GetTexture() : 0;
    // Named textures live in the application's cache; there is none before it starts.
    if (m_name.empty() || !Application::HasInstance())
        return 0;
    return Application::Instance().GetResourceManager().GetTexture(NormalizeResourcePath(m_name).c_str());
}

bool TextureRef::IsEmpty() const
{
    return m_dynamic ? m_dynamicTexture == nullptr : m_name.empty();
}

bool TextureRef::Equals(const TextureRef& other) const
{
    // A named and a dynamic reference never compare equal, even when both are empty.
    if (m_dynamic != other.m_dynamic)
        return false;
    return m_dynamic ? m_dynamicTexture == other.m_dynamicTexture : m_name == other.m_name;
}

int TextureRef::GetTextureWidth(TextureHandle texture)
{
    // The boolean picks the texture's own size (false) or the source image's size (true); the
    // image getters below differ only in passing true.
    return texture ? HgeRef()->Texture_GetWidth(texture, false) : 0;
}

int TextureRef::GetTextureHeight(TextureHandle texture)
{
    return texture ? HgeRef()->Texture_GetHeight(texture, false) : 0;
}

int TextureRef::GetImageWidth(TextureHandle texture)
{
    return texture ? HgeRef()->Texture_GetWidth(texture, true) : 0;
}

int TextureRef::GetImageHeight(TextureHandle texture)
{
    return texture ? HgeRef()->Texture_GetHeight(texture, true) : 0;
}
