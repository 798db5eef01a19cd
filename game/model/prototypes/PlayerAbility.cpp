/*
 * Reads a player ability from its "ability" element and builds its shop icon: the constructor
 * keeps id, value, type index and an optional visual node tree, GetName looks up a text by the
 * type's table name, and CreateIconNode copies the visual and adds a label with the signed value.
 */
#include "game/model/prototypes/PlayerAbility.h"

#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/names/GameNames.h"
#include "game/model/prototypes/PrototypeFile.h"

PlayerAbility::PlayerAbility(const std::string& fileName)
{
    IntrusivePtr<XMLElement> element =
        LoadPrototypeElement(fileName, "ability", "Invalid PlayerAbility prototype: ");
    // Without an element every field keeps its default.
    if (!element)
        return;
    for (const XMLElement::Child& child : element->GetChildren())
    {
        const std::string& text = child.element->GetText();
        if (child.name == "id")
            m_id = StringToInt(text);
        else if (child.name == "value")
            m_value = StringToShort(text);
        else if (child.name == "type")
        {
            // A type name missing from the table leaves the type at -1.
            if (const int type = GameNames::Find(GameNames::kAbilityTypes, text); type >= 0)
                m_type = type;
        }
        else if (child.name == "visual")
            m_visual = NodeManager::Instance().ParseNode(*child.element, nullptr, fileName);
    }
}

PlayerAbility::~PlayerAbility() = default;

std::string PlayerAbility::GetName() const
{
    // An unknown type, including the default -1, has no name text.
    if (m_type < 0 || m_type >= static_cast<int>(GameNames::kAbilityTypes.size()))
        return {};
    return LanguageManager::Instance().GetText(std::string("Ability.") +
                                               GameNames::NameOf(GameNames::kAbilityTypes, m_type));
}

std::string PlayerAbility::ValueText(int16_t value)
{
    if (value == 0)
        return {};
    // Only positive values get a "+" prefix: 3 gives "+3".
    std::string text = value > 0 ? "+" : "";
    text += ShortToString(value);
    return text;
}

IntrusivePtr<Node> PlayerAbility::CreateIconNode() const
{
    // The whole visual tree is copied: an icon may be drawn from several parts.
    IntrusivePtr<Node> result =
        m_visual ? StaticPointerCast<Node>(m_visual->CloneTree(false)) : MakeIntrusive<Node>();
    const std::string text = ValueText(m_value);
    if (text.empty())
        return result;
    IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(1);
    IntrusivePtr<Node> label = MakeIntrusive<Node>();
    // Without a font the label stays an empty node but is still added.
    if (font)
        font->BuildText(text, label, 0xFFFFFF00u, 0, 0xFF000000u, true);
    label->SetPosition(Vector3(-50.0f, 20.0f, -1.0f), true);
    result->AddChild(label);
    return result;
}
