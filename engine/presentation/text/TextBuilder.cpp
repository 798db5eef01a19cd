/*
 * Splits a text into lines and lets each line's "#[" ... "]" directives set its font, alignment
 * and background. Each line is then built with its language font, through Font::BuildText, into a
 * node of its own. The nodes are stacked downward under target. The widest line plus 2 sets the
 * block width, which is used for centring, right alignment and the background bars.
 */
#include "engine/presentation/text/TextBuilder.h"

#include "engine/core/StringConversions.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

/// One line of a text block while it is laid out.
struct TextLine
{
    std::string text;
    // Alignment 1 is the default. In BuildTextNode, 0 centres and 2 right-aligns; any other value
    // leaves the node where BuildText placed it.
    int alignment = 1;
    int font = 0;
    // A bar is drawn only when the top 8 bits of this colour are nonzero, so the default 0 draws
    // none.
    uint32_t background = 0;
    IntrusivePtr<Node> node;
    Vector2 min;
    Vector2 max;
};

/// Applies and removes the line's "#[" ... "]" directives, left to right.
void ApplyLineDirectives(TextLine& line)
{
    size_t position = 0;
    while ((position = line.text.find("#[", position)) != std::string::npos)
    {
        // A "#[" with no closing "]" removes the rest of the line.
        const size_t close = line.text.find(']', position + 2);
        if (close == std::string::npos)
        {
            line.text.erase(position);
            break;
        }
        // For "#[@2]Title" the body is "@2", the line becomes "Title" and its font is 2.
        const std::string body = line.text.substr(position + 2, close - position - 2);
        line.text.erase(position, close - position + 1);
        if (body.empty())
            continue;
        size_t end = 0;
        // The number is read from the character after the directive sign.
        const uint32_t number = StringToUnsigned32(body, 1, end);
        switch (body[0])
        {
        case '!': line.background = number; break;
        case '@': line.font = static_cast<int>(number); break;
        // "*" alone resets alignment to 1.
        case '*': line.alignment = body.size() == 1 ? 1 : static_cast<int>(number); break;
        default: break;
        }
    }
}

/// A plain rectangle of the given size and colour whose top-left corner is its origin.
IntrusivePtr<Node> MakeBar(float width, float height, uint32_t color)
{
    IntrusivePtr<Node> bar = MakeIntrusive<Node>();
    SpriteInfo info;
    info.Set(width, height, width, height);
    info.anchorX = 0.0f;
    info.anchorY = 0.0f;
    info.SetColor(color);
    bar->ApplySpriteInfo(info);
    return bar;
}

} // namespace

bool BuildTextNode(const std::string& text, const IntrusivePtr<Node>& target, int font, uint32_t color, int shadowType,
                   uint32_t shadowColor)
{
    if (text.empty())
        return false;

    // Every line ends at a carriage return or a line feed, so CR LF leaves an empty line between.
    std::vector<TextLine> lines;
    // The appended "\n" makes the loop emit the last line. "a\r\nb" gives the lines "a", "" and
    // "b".
    const std::string block = text + "\n";
    size_t start = 0;
    for (size_t i = 0; i < block.size(); ++i)
    {
        if (block[i] != '\r' && block[i] != '\n')
            continue;
        TextLine line;
        line.text = block.substr(start, i - start);
        line.font = font;
        lines.push_back(std::move(line));
        start = i + 1;
    }

    float blockWidth = 0.0f;
    for (TextLine& line : lines)
    {
        ApplyLineDirectives(line);
        IntrusivePtr<Font> lineFont = LanguageManager::Instance().GetFont(line.font);
        if (!lineFont)
            lineFont = LanguageManager::Instance().GetFont(0);
        line.node = MakeIntrusive<Node>();
        if (lineFont)
            (void)lineFont->BuildText(line.text.empty() ? std::string(" ") : line.text, line.node, color, shadowType,
                                      shadowColor, true);
        line.node->GetBounds(line.min, line.max);
        blockWidth = std::max(blockWidth, line.max.x - line.min.x);
    }
    blockWidth += 2.0f;

    float y = 0.0f;
    for (TextLine& line : lines)
    {
        const float height = line.max.y - line.min.y;
        if ((line.background >> 24) != 0)
        {
            IntrusivePtr<Node> bar = MakeBar(blockWidth, height, line.background);
            // The bar and the text get different depths (-0.01 and -0.02), so the bar and its line
            // do not share a depth.
            bar->SetPosition(Vector3(0.0f, y, -0.01f), true);
            target->AddChild(bar);
        }
        if (line.alignment == 0)
            line.node->AlignAt(Vector2(blockWidth / 2.0f, 0.0f), 0, -1);
        else if (line.alignment == 2)
            line.node->AlignAt(Vector2(blockWidth, 0.0f), 2, -1);
        // Subtracting min.y puts the line's top at y. With min.y -5 and max.y 15 at y 0, the node
        // goes to 5, and the next line starts at y 20.
        line.node->SetPosition(Vector3(line.node->GetPosition().x, y - line.min.y, -0.02f), true);
        target->AddChild(line.node);
        y = y - line.min.y + line.max.y;
    }
    return true;
}
