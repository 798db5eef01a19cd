#include "engine/presentation/text/TextCut.h"

#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"

#include <cstddef>
#include <cstdint>

namespace {

/// Follows a text byte by byte and tells whether what has been read so far ends inside mark-up
/// opened by "#" and `open` and not yet closed by `close`: a cut there would leave half a form.
class OpenMarkup
{
public:
    OpenMarkup(char open, char close) : m_open(open), m_close(close) {}

    /// Takes in the byte at `index`; the bytes before it have been taken in, in order.
    void Add(const std::string& text, size_t index)
    {
        const auto position = static_cast<std::ptrdiff_t>(index);
        if (text[index] == m_close)
            m_lastClose = position;
        else if (text[index] == m_open && index > 0 && text[index - 1] == '#')
            m_lastOpen = position - 1;
    }

    /// Whether the latest opening has no closing after it.
    [[nodiscard]] bool IsOpen() const { return m_lastOpen >= 0 && m_lastClose < m_lastOpen; }

private:
    char m_open;
    char m_close;
    std::ptrdiff_t m_lastOpen = -1;
    std::ptrdiff_t m_lastClose = -1;
};

} // namespace

std::string CutTextToWidth(const Font& font, const std::string& text, float maxWidth)
{
    if (font.GetTextWidth(text) <= maxWidth)
        return text;
    const float room = maxWidth - font.GetTextWidth(kCutTextEnding);
    if (room < 0.0f)
        return std::string();
    // The longest beginning that fits and ends outside mark-up, in one pass over the text (texts
    // from the server run to 10,000 bytes). Each beginning's width is summed glyph by glyph in the
    // order GetTextWidth sums it, so it is the same float. A font may give glyphs a negative width,
    // so a longer beginning can be narrower than a shorter one: every beginning is looked at.
    size_t kept = 0;
    float width = 0.0f;
    OpenMarkup form('{', '}');
    OpenMarkup directive('[', ']');
    for (size_t index = 0; index < text.size(); ++index)
    {
        width += font.GetCharWidth(static_cast<uint8_t>(text[index]));
        form.Add(text, index);
        directive.Add(text, index);
        if (!(width > room) && !form.IsOpen() && !directive.IsOpen())
            kept = index + 1;
    }
    return text.substr(0, kept) + kCutTextEnding;
}

std::string CutTextToWidth(int fontIndex, const std::string& text, float maxWidth)
{
    const IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(fontIndex);
    return font ? CutTextToWidth(*font, text, maxWidth) : text;
}
