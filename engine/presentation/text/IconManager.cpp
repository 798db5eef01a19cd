/*
 * Holds the loaded icons in one list and makes copies of them ready for text. LoadIconSet appends
 * each <icon> of a set file, and FindIcon scans the list in order. CreateIconNode copies the found
 * icon's picture, then sizes, colours and shadows the copy for the text line that asks for it.
 */
#include "engine/presentation/text/IconManager.h"

#include "engine/core/Log.h"
#include "engine/core/XMLElement.h"
#include "engine/core/XMLLoader.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/text/Icon.h"

namespace {

// Scales the node's quad and bounds about its anchor.
// Scales the drawn size (the bound size) only: the width and height are the rectangle cut from the
// texture, and an icon grown past its texture would sample outside it (and draw nothing). The
// anchor is measured in that rectangle, so it stays too.
void ScaleSprite(Node& node, float factor)
{
    SpriteInfo info = node.GetSpriteInfo();
    info.boundWidth *= factor;
    info.boundHeight *= factor;
    node.ApplySpriteInfo(info);
}

} // namespace

IconManager::IconManager() = default;
IconManager::~IconManager() = default;

bool IconManager::LoadIconSet(const std::string& fileName)
{
    IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(fileName);
    IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
    IntrusivePtr<XMLElement> icons;
    // Only the document's first element is checked; any later top-level element is ignored.
    if (root && !root->GetChildren().empty() && root->GetChildren().front().name == "icons")
        icons = root->GetChildren().front().element;
    if (!icons)
    {
        *GetLog() << LogLevel::Error << "Error loading icons \"" << fileName << "\" - root item must be <icons>"
                  << LogEnd();
        return false;
    }
    *GetLog() << LogLevel::Hint << "Loading icon set:" << fileName << LogEnd();
    // Existing icons are kept, so loading the same set twice gives duplicates, and FindIcon
    // returns the first of them.
    for (const XMLElement::Child& child : icons->GetChildren())
        if (child.name == "icon")
            m_icons.push_back(MakeIntrusive<Icon>(*child.element, fileName));
    return true;
}

IntrusivePtr<Icon> IconManager::FindIcon(const std::string& name) const
{
    // A linear scan in list order; the first exact match wins.
    for (const IntrusivePtr<Icon>& icon : m_icons)
        if (icon->GetName() == name)
            return icon;
    return nullptr;
}

IntrusivePtr<Node> IconManager::CreateIconNode(const std::string& name, uint32_t color, float height, int shadowType,
                                               uint32_t shadowColor) const
{
    IntrusivePtr<Icon> icon = FindIcon(name);
    if (!icon)
    {
        *GetLog() << LogLevel::Warning << "Invalid Icon ID:" << name << LogEnd();
        return nullptr;
    }
    // An icon without a picture still gives a non-null empty node, so the text consumes its form
    // instead of printing it.
    if (!icon->GetNode())
        return MakeIntrusive<Node>();

    // The whole tree is copied, so sizing and colouring never touch the icon's shared picture.
    IntrusivePtr<Node> node = StaticPointerCast<Node>(icon->GetNode()->CloneTree(false));
    const float boundHeight = node->GetSpriteInfo().boundHeight;
    // The factor is line height over drawn height: a 40-high icon in a 20-high line gets 0.5. A
    // near-empty height is left unscaled rather than divided by.
    if (!icon->IsFixedSize() && boundHeight >= SpriteInfo::kEmptySize)
        ScaleSprite(*node, height / boundHeight);
    if (!icon->IsFixedColor())
        node->SetColor(color);

    // Unlike a glyph, an icon gets a shadow whatever the font's own shadow setting; the copy sits
    // at depth 0.001 relative to the icon.
    if (shadowType != -1)
    {
        IntrusivePtr<Node> shadow = StaticPointerCast<Node>(node->Clone(false));
        shadow->SetColor(shadowColor);
        float dx = 0.0f;
        float dy = 0.0f;
        if (shadowType == 0)
            dx = dy = 1.0f;
        else if (shadowType == 1)
            dx = -1.0f, dy = 1.0f;
        else if (shadowType == 2)
            shadow->SetScaleUniform(1.1f);
        shadow->SetPosition(Vector3(dx, dy, 0.001f), true);
        shadow->SetVivid(true);
        node->AddChild(shadow);
    }
    return node;
}
