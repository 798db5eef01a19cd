#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <map>
#include <string>
#include <vector>

/// One element of a loaded XML file (see XMLLoader): its children in document order (names may
/// repeat), its attributes by name, and the concatenation of all character data directly inside it,
/// the whitespace between child elements included. Attribute values and texts are UTF-8, except the
/// texts of a language file, which the loader converts to the language's code page.
class XMLElement : public RefCountedObject
{
public:
    /// A child entry: the child's tag name and the child itself.
    struct Child
    {
        std::string name;
        IntrusivePtr<XMLElement> element;
    };

    XMLElement() = default;
    /// Tears the tree down without recursion, so a deeply nested file cannot exhaust the stack; a
    /// child that someone else still holds survives with a null parent.
    ~XMLElement() override;

    /// The children in document order.
    [[nodiscard]] const std::vector<Child>& GetChildren() const { return m_children; }
    /// Attribute values by name (one per name, ordered by name).
    [[nodiscard]] const std::map<std::string, std::string>& GetAttributes() const { return m_attributes; }
    /// The element's text.
    [[nodiscard]] const std::string& GetText() const { return m_text; }
    /// The parent element (not counted); null for a root. Valid only while the parent lives.
    [[nodiscard]] XMLElement* GetParent() const { return m_parent; }

    /// The first child with exactly this name (case-sensitive), or null.
    [[nodiscard]] IntrusivePtr<XMLElement> FindChild(const std::string& name) const;

    /// The element at a dotted path of child names ("Screen.Main.online"). A missing last part gives
    /// null without a message; a missing earlier part logs "Resource path <part> not found." (error).
    [[nodiscard]] IntrusivePtr<XMLElement> GetByPath(const std::string& path) const;

    /// True when the element has no children.
    [[nodiscard]] bool HasNoChildren() const { return m_children.empty(); }

    /// The value of an attribute, or an empty text when the element has none of that name.
    [[nodiscard]] std::string GetAttribute(const std::string& name) const;

    /// Appends `child` under `name` and makes this element its parent.
    void AppendChild(const std::string& name, const IntrusivePtr<XMLElement>& child);
    /// Removes the last child with this name; false when there is none.
    bool RemoveLastChild(const std::string& name);
    /// Removes every child.
    void RemoveChildren();
    /// Sets (or replaces) an attribute.
    void SetAttribute(const std::string& name, const std::string& value) { m_attributes[name] = value; }
    /// Appends character data to the text.
    void AppendText(const char* data, size_t length) { m_text.append(data, length); }
    void AppendText(const std::string& data) { m_text += data; }

private:
    /// Moves the element's children into `pending`, clearing their parent pointers.
    static void TakeChildren(XMLElement& element, std::vector<IntrusivePtr<XMLElement>>& pending);

    std::vector<Child> m_children;
    std::map<std::string, std::string> m_attributes;
    std::string m_text;
    XMLElement* m_parent = nullptr;
};
