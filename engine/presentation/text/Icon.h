#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <string>

class Node;
class XMLElement;

/// A small named picture that texts show inline ("#{s_trap}"), read from an <icon> element of an
/// icon-set file: <name>, <fixedsize>, <fixedcolor> and <node> (the picture's node content).
class Icon : public RefCountedObject
{
public:
    /// Reads an <icon> element; its <node> is built by the node manager from the element's own
    /// content (a node file comes in through an <apply> inside it). `fileName` (the icon set's) is
    /// only used in messages. An element without children or without <node> gives an icon without picture
    /// (both logged as warnings).
    Icon(const XMLElement& element, const std::string& fileName);
    ~Icon() override;

    [[nodiscard]] const std::string& GetName() const { return m_name; }
    /// True: keeps its own size in a text instead of taking the line height.
    [[nodiscard]] bool IsFixedSize() const { return m_fixedSize; }
    /// True: keeps its own colours instead of taking the text colour.
    [[nodiscard]] bool IsFixedColor() const { return m_fixedColor; }
    /// The picture; null when the icon has none.
    [[nodiscard]] const IntrusivePtr<Node>& GetNode() const { return m_node; }

private:
    std::string m_name;
    bool m_fixedSize = false;
    bool m_fixedColor = false;
    IntrusivePtr<Node> m_node;
};
