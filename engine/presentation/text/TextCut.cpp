#include "engine/presentation/text/TextCut.h"

#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"

namespace {

/// Whether `text` ends inside a "#{" form or a "#[" directive that is not closed.
bool EndsInsideMarkup(const std::string& text)
{
    const size_t form = text.rfind("#{");
    if (form != std::string::npos && text.find('}', form) == std::string::npos)
        return true;
    const size_t directive = text.rfind("#[");
    return directive != std::string::npos && text.find(']', directive) == std::string::npos;
}

} // namespace

std::string CutTextToWidth(const Font& font, const std::string& text, float maxWidth)
{
    if (font.GetTextWidth(text) <= maxWidth)
        return text;
    const float room = maxWidth - font.GetTextWidth(kCutTextEnding);
    if (room < 0.0f)
        return std::string();
    std::string kept = text;
    while (!kept.empty() && (font.GetTextWidth(kept) > room || EndsInsideMarkup(kept)))
        kept.pop_back();
    return kept + kCutTextEnding;
}

std::string CutTextToWidth(int fontIndex, const std::string& text, float maxWidth)
{
    const IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(fontIndex);
    return font ? CutTextToWidth(*font, text, maxWidth) : text;
}
