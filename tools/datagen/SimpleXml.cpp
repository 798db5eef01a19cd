/*
 * Builds the XmlNode tree from a file by driving expat with three callbacks that share a
 * ParseState through the parser's user data. The state keeps the root node and a stack of the
 * currently open elements. A start tag creates a node and attaches it to the open parent, or makes
 * it the root, and then pushes it. An end tag pops it, and character data goes to the innermost
 * open element. Attributes are ignored.
 */
#include "tools/datagen/SimpleXml.h"

#include <expat.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace datagen {

namespace {

struct ParseState
{
    std::unique_ptr<XmlNode> root;
    // These are non-owning pointers into the tree owned by root, and the back of the stack is the
    // innermost open element.
    std::vector<XmlNode*> stack;
};

void OnStart(void* data, const XML_Char* name, const XML_Char**)
{
    auto* state = static_cast<ParseState*>(data);
    auto node = std::make_unique<XmlNode>();
    node->name = name;
    XmlNode* raw = node.get();
    if (state->stack.empty())
        state->root = std::move(node);
    else
        state->stack.back()->children.push_back(std::move(node));
    state->stack.push_back(raw);
}

void OnEnd(void* data, const XML_Char*)
{
    static_cast<ParseState*>(data)->stack.pop_back();
}

void OnText(void* data, const XML_Char* text, int length)
{
    auto* state = static_cast<ParseState*>(data);
    if (!state->stack.empty())
        state->stack.back()->text.append(text, static_cast<size_t>(length));
}

} // namespace

std::string XmlNode::ChildText(const std::string& childName, const std::string& fallback) const
{
    // Only direct children are searched and the first match wins. A present but empty child
    // returns an empty string, not the fallback.
    for (const auto& child : children)
        if (child->name == childName)
            return child->text;
    return fallback;
}

std::unique_ptr<XmlNode> ParseXmlFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        std::cerr << "datagen: cannot read " << path << "\n";
        return nullptr;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    const std::string text = contents.str();

    ParseState state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    // The whole file is passed in one call marked final, so expat also reports unclosed elements
    // at the end as errors.
    const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    if (!ok)
        std::cerr << "datagen: " << path << ": " << XML_ErrorString(XML_GetErrorCode(parser)) << " at line "
                  << XML_GetCurrentLineNumber(parser) << "\n";
    XML_ParserFree(parser);
    // On failure any partly built tree is discarded with the state.
    return ok ? std::move(state.root) : nullptr;
}

} // namespace datagen
