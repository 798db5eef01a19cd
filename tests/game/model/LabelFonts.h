#pragma once

#include "engine/presentation/scene/Node.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

/// Two fonts for reading labels back from their nodes: each glyph's texture x is its byte, its
/// texture y the font's number (0 or 1); glyphs are 6 (font 0) or 8 (font 1) wide and 10 high.
/// Writes them below `folder` and returns the language file's font entries for them.
inline std::string WriteLabelFonts(const std::string& folder)
{
    for (int font = 0; font < 2; ++font)
    {
        std::string text = "<font><texture>/font.png</texture>";
        for (int c = 32; c < 127; ++c)
            text += "<character><id>" + std::to_string(c) + "</id><x>" + std::to_string(c) + "</x><y>" +
                    std::to_string(font) + "</y><width>" + std::to_string(6 + 2 * font) +
                    "</width><height>10</height></character>";
        EXPECT_TRUE(WriteTextFile(folder + "/fonts/label" + std::to_string(font) + ".xml", text + "</font>"));
    }
    return "<font1>fonts/label0.xml</font1><font2>fonts/label1.xml</font2>";
}

/// What a label node shows, read from its glyph children left to right.
struct LabelGlyphs
{
    std::string text;
    std::vector<int> fonts;        ///< the font of each glyph
    std::vector<uint32_t> colours; ///< each glyph's first corner colour
    std::vector<IntrusivePtr<Node>> glyphs;
};

inline LabelGlyphs ReadLabel(const Node& label)
{
    LabelGlyphs read;
    if (label.GetChildren())
        for (const IntrusivePtr<HierarchyNode>& child : *label.GetChildren())
            read.glyphs.push_back(StaticPointerCast<Node>(child));
    std::sort(read.glyphs.begin(), read.glyphs.end(),
              [](const IntrusivePtr<Node>& a, const IntrusivePtr<Node>& b) { return a->GetPosition().x < b->GetPosition().x; });
    for (const IntrusivePtr<Node>& glyph : read.glyphs)
    {
        read.text += static_cast<char>(glyph->GetSpriteInfo().textureOffsetX);
        read.fonts.push_back(static_cast<int>(glyph->GetSpriteInfo().textureOffsetY));
        read.colours.push_back(glyph->GetSpriteInfo().colors[0]);
    }
    return read;
}

} // namespace testsupport
