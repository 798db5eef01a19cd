/*
 * Builds an icon from one <icon> element, taking the name, the two flags and the picture node from
 * its children in document order.
 */
#include "engine/presentation/text/Icon.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Node.h"

Icon::Icon(const XMLElement& element, const std::string& fileName)
{
    if (element.HasNoChildren())
    {
        *GetLog() << LogLevel::Warning << "<icon> group is empty" << LogEnd();
        // An empty element keeps the defaults: an empty name, both flags false and no picture.
        return;
    }
    for (const XMLElement::Child& child : element.GetChildren())
    {
        // A repeated child overrides the earlier one, so the last <node> gives the picture.
        if (child.name == "name")
            m_name = child.element->GetText();
        else if (child.name == "fixedsize")
            m_fixedSize = StringToBool(child.element->GetText());
        else if (child.name == "fixedcolor")
            m_fixedColor = StringToBool(child.element->GetText());
        else if (child.name == "node")
            m_node = NodeManager::Instance().ParseNode(*child.element, nullptr, fileName);
    }
    if (!m_node)
        *GetLog() << LogLevel::Warning << "Icon \"" << m_name << "\" is empty" << LogEnd();
}

Icon::~Icon() = default;
