// Text layout of Font: glyph nodes, inline mark-up, measuring.
#include "engine/presentation/text/Font.h"

#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/scene/TextureRef.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/core/StringConversions.h"
#include "engine/presentation/text/TextBuilder.h"

#include <algorithm>
#include <vector>

namespace {

// Depth given to every glyph and icon node that BuildText places.
constexpr float kGlyphZ = -0.02f;

/// Offset (and scale) of a shadow copy by shadow type.
void ApplyShadowPlacement(Node& shadow, int shadowType, float z)
{
    float dx = 0.0f;
    float dy = 0.0f;
    // Type 0 offsets by (1, 1) and type 1 by (-1, 1), type 2 scales by 1.1 in place, and any other
    // type leaves the copy unmoved; every type gets depth `z`.
    if (shadowType == 0)
    {
        dx = 1.0f;
        dy = 1.0f;
    }
    else if (shadowType == 1)
    {
        dx = -1.0f;
        dy = 1.0f;
    }
    else if (shadowType == 2)
    {
        shadow.SetScaleUniform(1.1f);
    }
    shadow.SetPosition(Vector3(dx, dy, z), true);
}

/// The numbers of a colour form's body: one per "!" (the body starts with "!").
std::vector<uint32_t> ReadColorNumbers(const std::string& body)
{
    std::vector<uint32_t> numbers;
    size_t position = 0;
    // Each piece runs from just after one "!" to the next "!" or the end of the body, so "!a!b!c"
    // gives the pieces a, b and c, each read as one number.
    while (position < body.size() && body[position] == '!')
    {
        size_t end = position + 1;
        const size_t next = body.find('!', position + 1);
        const std::string piece = body.substr(position + 1, next == std::string::npos ? std::string::npos : next - position - 1);
        numbers.push_back(StringToUnsigned32(piece, 0, end));
        if (next == std::string::npos)
            break;
        position = next;
    }
    return numbers;
}

} // namespace

float Font::GetTextWidth(const std::string& text) const
{
    float width = 0.0f;
    // Mark-up is not interpreted here, so the bytes of a "#{...}" form are counted as ordinary
    // characters.
    for (const char c : text)
        width += GetCharWidth(static_cast<uint8_t>(c));
    return width;
}

IntrusivePtr<Node> Font::CreateGlyphNode(uint8_t character, uint32_t color, int shadowType, uint32_t shadowColor) const
{
    // Same fallback as GetCharWidth: the space glyph for a byte without a glyph of its own.
    const IntrusivePtr<FontGlyph>& glyph = m_glyphs[character] ? m_glyphs[character] : m_glyphs[' '];
    if (!glyph)
        return nullptr;

    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    SpriteInfo info;
    // The glyph's size and its x, y offset choose the piece of the font texture that the node
    // draws.
    info.Set(glyph->width, glyph->height, glyph->width, glyph->height);
    info.textureOffsetX = glyph->x;
    info.textureOffsetY = glyph->y;
    // Corner colours set on the font, by SetColors or by a mark-up form, take precedence over
    // `color`.
    const bool corners = std::any_of(m_colors.begin(), m_colors.end(), [](uint32_t c) { return c != 0; });
    if (corners)
        info.SetColors(m_colors[0], m_colors[1], m_colors[2], m_colors[3]);
    else
        info.SetColor(color);
    node->ApplySpriteInfo(info);
    if (m_texture)
        node->SetTextureRef(m_texture);
    node->SetBlendMode(m_blendMode, false);

    // The shadow is a recoloured, offset copy of the finished glyph node, added as its child so
    // that it moves with the glyph.
    if (m_noShadow == 0 && shadowType != -1)
    {
        IntrusivePtr<Node> shadow = StaticPointerCast<Node>(node->Clone(false));
        shadow->SetColor(shadowColor);
        ApplyShadowPlacement(*shadow, shadowType, 0.01f);
        shadow->SetVivid(true);
        node->AddChild(shadow);
    }
    return node;
}

bool Font::BuildText(const std::string& text, const IntrusivePtr<Node>& target, uint32_t color, int shadowType,
                     uint32_t shadowColor, bool markup)
{
    float penX = 0.0f;
    float penY = 0.0f;
    uint32_t currentColor = color;
    int currentShadow = shadowType;
    bool cornersSet = false;
    // A signed length keeps `length - 3` from wrapping around for texts shorter than three bytes.
    const int64_t length = static_cast<int64_t>(text.size());

    for (int64_t j = 0; j < length; ++j)
    {
        const char c = text[static_cast<size_t>(j)];
        // Line breaks draw nothing; the pen returns to x 0 and moves down one line height.
        if (c == '\r' || c == '\n')
        {
            penX = 0.0f;
            penY += m_lineHeight;
            continue;
        }

        IntrusivePtr<Node> node;
        bool isIcon = false;
        bool ordinary = true;
        // A form needs a "{" and at least two more characters after the "#".
        if (markup && c == '#' && j + 1 < length && text[static_cast<size_t>(j + 1)] == '{' && j < length - 3)
        {
            const size_t bodyStart = static_cast<size_t>(j + 2);
            // Without a closing "}" the body runs to the end of the text, so the whole rest is
            // taken as one form.
            const size_t close = text.find('}', bodyStart);
            const size_t bodyEnd = close == std::string::npos ? text.size() : close;
            const std::string body = text.substr(bodyStart, bodyEnd - bodyStart);
            if (!body.empty())
            {
                ordinary = false;
                size_t end = 0;
                if (body[0] == '!')
                {
                    const std::vector<uint32_t> numbers = ReadColorNumbers(body);
                    // A bare "!" restores the colour passed in and clears the corner colours on
                    // the font itself.
                    if (body.size() == 1)
                    {
                        currentColor = color;
                        SetColors(0, 0, 0, 0);
                    }
                    else if (numbers.size() == 1)
                    {
                        // A single number sets the glyph colour for the rest of the text.
                        currentColor = numbers[0];
                    }
                    else
                    {
                        // Corners a short form leaves unnamed repeat its last colour; extra numbers are ignored.
                        std::array<uint32_t, 4> corners{};
                        // With "!a!b" the corners become a, b, b, b.
                        for (size_t i = 0; i < corners.size(); ++i)
                            corners[i] = numbers[std::min(i, numbers.size() - 1)];
                        SetColors(corners[0], corners[1], corners[2], corners[3]);
                        cornersSet = true;
                    }
                }
                else if (body[0] == '~')
                {
                    // A bare "~" restores the shadow type passed in, and "~1" switches to type 1.
                    currentShadow = body.size() == 1 ? shadowType : static_cast<int>(StringToUnsigned32(body, 1, end));
                }
                else if (body[0] == '^')
                {
                    // An x of 0 leaves the pen where it is, so "^0" cannot move it back to the
                    // line start.
                    const int x = static_cast<int>(StringToUnsigned32(body, 1, end));
                    if (x != 0)
                        penX = static_cast<float>(x);
                }
                else
                {
                    // Any other body is taken as an icon name. For an unknown name the "#" is
                    // drawn as an ordinary glyph, and the characters after it are then laid out as
                    // text.
                    node = IconManager::Instance().CreateIconNode(body, currentColor, m_lineHeight, currentShadow,
                                                                  shadowColor);
                    if (node)
                        isIcon = true;
                    else
                        ordinary = true;
                }
                // Sets j to the closing "}" so that the loop's increment steps past it; without a
                // "}", j becomes the text length and the loop ends.
                if (!ordinary)
                    j = static_cast<int64_t>(bodyEnd);
            }
        }
        if (ordinary)
            node = CreateGlyphNode(static_cast<uint8_t>(c), currentColor, currentShadow, shadowColor);
        // Only a byte with neither its own glyph nor a space glyph gets here without a node, and
        // it takes no room.
        if (!node)
            continue;

        const SpriteInfo& info = node->GetSpriteInfo();
        // The anchor is measured in the sprite's own size, so it is scaled to the drawn size; a
        // near-empty width keeps the ratio at 1 rather than dividing by it.
        const float ratio = info.width >= SpriteInfo::kEmptySize ? info.boundWidth / info.width : 1.0f;
        // Icons are centred half a line height down; glyphs use their own anchor.
        const float y = penY + (isIcon ? m_lineHeight * 0.5f : info.anchorY);
        node->SetPosition(Vector3(penX + info.anchorX * ratio, y, kGlyphZ), true);
        node->SetVivid(true);
        node->SetLayer(target->GetLayer(), true);
        target->AddChild(node);
        // The pen moves by the drawn width: a glyph drawn 8 wide at penX 10 puts the next one at
        // 18.
        penX += info.boundWidth;
    }

    // Corners set by a mark-up form are cleared, together with any the caller had set, so they do
    // not carry over into later texts in this font.
    if (cornersSet)
        SetColors(0, 0, 0, 0);
    return true;
}

Vector2 Font::MeasureText(const std::string& text)
{
    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    (void)BuildText(text, node, 0xFFFFFFFFu, -1, 0, true);
    Vector2 min;
    Vector2 max;
    node->GetBounds(min, max);
    return Vector2(max.x - min.x, max.y - min.y);
}
