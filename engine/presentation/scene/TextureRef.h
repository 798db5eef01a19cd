#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "platform/hge/hge.h"

#include <string>

class DynamicTexture;

/// The graphics library's opaque texture handle; 0 means no texture.
using TextureHandle = HTEXTURE;

/// The texture of one sprite node: a file name, loaded once through the application's resource
/// manager, or a dynamic texture. Never changes after it is made; a node gets a new one when its
/// texture changes.
class TextureRef : public RefCountedObject
{
public:
    /// A texture by name ("/texture/effect/black.png").
    explicit TextureRef(const std::string& name);
    /// A dynamic texture; keeps a reference to it.
    explicit TextureRef(IntrusivePtr<DynamicTexture> texture);
    ~TextureRef() override;

    /// The handle: the dynamic texture's, or the named file's through the resource manager's
    /// load-once cache; 0 when there is none.
    [[nodiscard]] TextureHandle GetHandle() const;
    /// Dynamic without a dynamic texture, or by name with an empty name.
    [[nodiscard]] bool IsEmpty() const;
    [[nodiscard]] bool IsDynamic() const { return m_dynamic; }
    [[nodiscard]] const std::string& GetName() const { return m_name; }
    [[nodiscard]] const IntrusivePtr<DynamicTexture>& GetDynamicTexture() const { return m_dynamicTexture; }
    /// Same kind and the same name, or the same dynamic texture.
    [[nodiscard]] bool Equals(const TextureRef& other) const;

    /// The texture's own size as the library made it (it may be larger than asked); 0 without one.
    [[nodiscard]] static int GetTextureWidth(TextureHandle texture);
    [[nodiscard]] static int GetTextureHeight(TextureHandle texture);
    /// The size of the image the texture was loaded from; 0 without one.
    [[nodiscard]] static int GetImageWidth(TextureHandle texture);
    [[nodiscard]] static int GetImageHeight(TextureHandle texture);

private:
    bool m_dynamic = false;
    std::string m_name;
    IntrusivePtr<DynamicTexture> m_dynamicTexture;
};
