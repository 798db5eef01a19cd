/*
 * Reads a face element's values and parts from XML, and builds its hover text. ReadPart reads one
 * part. Read checks each part's layer and the element's category against the figure's limits. Any
 * failure sets the id to 0, which makes IsValid false for later users.
 */
#include "game/model/faces/UnitFaceElement.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/TextFormat.h"
#include "engine/core/XMLElement.h"
#include "engine/presentation/text/LanguageManager.h"

namespace {

/// Reads a part's `type` and `visual`; false when no type was given.
bool ReadPart(const XMLElement& element, UnitFacePart& part)
{
    bool hasType = false;
    for (const XMLElement::Child& child : element.GetChildren())
    {
        if (child.name == "type")
        {
            // A repeated type keeps its last value.
            part.type = StringToInt(child.element->GetText());
            hasType = true;
        }
        else if (child.name == "visual")
            part.visual = child.element->GetText();
    }
    return hasType;
}

} // namespace

void UnitFaceElement::Read(const XMLElement& element)
{
    if (element.HasNoChildren())
    {
        *GetLog() << LogLevel::Warning << "Invalid or empty UnitFaceElement found" << LogEnd();
        // An element without children reads as invalid.
        m_id = 0;
        return;
    }
    for (const XMLElement::Child& child : element.GetChildren())
    {
        const std::string& text = child.element->GetText();
        if (child.name == "id")
            m_id = StringToInt(text);
        else if (child.name == "forgender")
            m_forGender = StringToInt(text);
        else if (child.name == "category")
            m_category = StringToInt(text);
        else if (child.name == "lifetime")
            m_lifetime = StringToInt(text);
        else if (child.name == "part")
        {
            UnitFacePart part;
            // A part without a type, or with a layer outside the figure, is skipped and the other
            // parts are kept.
            if (!ReadPart(*child.element, part))
                *GetLog() << LogLevel::Warning << "Invalid Face element: " << child.element->GetText() << LogEnd();
            // The layer indexes the figure's 27 layers: a number outside them would reach past them.
            else if (part.type < 0 || part.type >= kLayerCount)
                *GetLog() << LogLevel::Warning << "Invalid Face element layer: " << part.type << LogEnd();
            else
                m_parts.push_back(part);
        }
    }
    if (m_parts.empty())
    {
        *GetLog() << LogLevel::Warning << "UnitFaceElement: parts not found: " << m_id << LogEnd();
        // An element without usable parts has nothing to draw.
        m_id = 0;
        return;
    }
    // The category indexes the 13 appearance slots of a face.
    if (m_category < 0 || m_category >= kCategoryCount)
    {
        *GetLog() << LogLevel::Warning << "UnitFaceElement: invalid category: " << m_category << " of element "
                  << m_id << LogEnd();
        m_id = 0;
    }
}

std::string GetFaceElementHintText(const UnitFaceElement& element)
{
    const LanguageManager& language = LanguageManager::Instance();
    // The text key is built from the id: id 12 reads "faceelement.id12".
    std::string text = language.GetText("faceelement.id" + IntToString(element.GetId()));
    // A lifetime of 0 means permanent, so no expiry text is added.
    if (element.GetLifetime() != 0)
        text += FormatText(language.GetText("faceelement.expired"), {element.GetLifetime()});
    return text;
}
