/*
 * Owns an element tree through counted child pointers, with uncounted parent back-pointers, and
 * tears it down without recursion. The destructor and TakeChildren move children into a work list,
 * and each element is released only after its own children were taken out, so releases never nest.
 * Lookup walks the child list by name, and GetByPath recurses once per dot. The removal methods
 * clear a child's parent pointer only while it still points at this element.
 */
#include "engine/core/XMLElement.h"

#include "engine/core/Log.h"

XMLElement::~XMLElement()
{
    std::vector<IntrusivePtr<XMLElement>> pending;
    TakeChildren(*this, pending);
    while (!pending.empty())
    {
        IntrusivePtr<XMLElement> element = std::move(pending.back());
        pending.pop_back();
        // Only this loop holds the element: take its children over so that releasing it does not
        // recurse into them.
        if (element->GetRefCount() == 1)
            TakeChildren(*element, pending);
    }
}

void XMLElement::TakeChildren(XMLElement& element, std::vector<IntrusivePtr<XMLElement>>& pending)
{
    for (Child& child : element.m_children)
    {
        if (!child.element)
            continue;
        // AppendChild repoints the parent each time, so a child appended under several elements
        // names only the last; only clear the pointer when it names this one.
        if (child.element->m_parent == &element)
            child.element->m_parent = nullptr;
        pending.push_back(std::move(child.element));
    }
    element.m_children.clear();
}

IntrusivePtr<XMLElement> XMLElement::FindChild(const std::string& name) const
{
    for (const Child& child : m_children)
        if (child.name == name)
            return child.element;
    return nullptr;
}

IntrusivePtr<XMLElement> XMLElement::GetByPath(const std::string& path) const
{
    const size_t dot = path.find('.');
    if (dot == std::string::npos)
        return FindChild(path);
    const std::string first = path.substr(0, dot);
    const IntrusivePtr<XMLElement> child = FindChild(first);
    if (!child)
    {
        *GetLog() << LogLevel::Error << "Resource path " << first << " not found." << LogEnd();
        return nullptr;
    }
    // Example: "A.B.C" finds A here, then asks A for "B.C".
    return child->GetByPath(path.substr(dot + 1));
}

std::string XMLElement::GetAttribute(const std::string& name) const
{
    const auto found = m_attributes.find(name);
    return found == m_attributes.end() ? std::string() : found->second;
}

void XMLElement::AppendChild(const std::string& name, const IntrusivePtr<XMLElement>& child)
{
    child->m_parent = this;
    m_children.push_back({name, child});
}

bool XMLElement::RemoveLastChild(const std::string& name)
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
    {
        if (it->name != name)
            continue;
        if (it->element && it->element->m_parent == this)
            it->element->m_parent = nullptr;
        // std::next(it).base() yields the forward iterator of the same entry the reverse iterator
        // points at.
        m_children.erase(std::next(it).base());
        return true;
    }
    return false;
}

void XMLElement::RemoveChildren()
{
    for (Child& child : m_children)
        if (child.element && child.element->m_parent == this)
            child.element->m_parent = nullptr;
    m_children.clear();
}
