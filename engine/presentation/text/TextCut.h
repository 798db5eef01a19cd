#pragma once

#include <string>

class Font;

/// Ending put after a text that was cut.
inline constexpr const char* kCutTextEnding = "...";

/// `text` when its glyphs (`Font::GetTextWidth`) are at most `maxWidth` wide; otherwise its longest
/// beginning that, followed by "...", is. Mark-up is measured as the glyphs of its characters (a
/// colour form draws nothing at all), and the cut never ends inside an inline form or a line
/// directive. An empty text when not even "..." fits.
[[nodiscard]] std::string CutTextToWidth(const Font& font, const std::string& text, float maxWidth);

/// CutTextToWidth with the language font of index `fontIndex`; `text` unchanged without that font.
[[nodiscard]] std::string CutTextToWidth(int fontIndex, const std::string& text, float maxWidth);
