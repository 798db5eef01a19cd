#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The text handling of chat lines: wrapping to a width, and the localised text of a system line.

/// Longest run of one character kind that is shown whole; a longer run is cut.
inline constexpr size_t kChatMaxPieceLength = 25;
/// What is kept of a cut run.
inline constexpr size_t kChatCutPieceLength = 10;

/// Cuts `text` into runs of alphanumeric and of other characters (a run longer than 25 characters
/// keeps its first 10, and an alphanumeric one then ends in "..."), and fills display lines with
/// them while the line fits `maxWidth` pixels of language font `fontIndex`. A line holds at least one
/// run even when that run alone is wider. Without the font each line holds one run.
[[nodiscard]] std::vector<std::string> WrapChatText(const std::string& text, float maxWidth, int fontIndex);

/// WrapChatText of `text` on lines whose first begins with `head` (kept whole and never cut: a
/// chat line's header); the first line is `head` followed by as much of the text as fits.
[[nodiscard]] std::vector<std::string> WrapChatTextAfter(const std::string& head, const std::string& text,
                                                         float maxWidth, int fontIndex);

/// The localised text of a system line "key|arg1|arg2...": a key beginning with "$" becomes the
/// language's text of the key without it; the arguments fill its "%s" conversions in order through
/// the checked formatter (a conversion that does not fit, or has no argument left, stays as written).
[[nodiscard]] std::string SplitText(const std::string& text);

/// Whether the byte is a letter or digit in code page `codePage` (ASCII letters and digits
/// everywhere; above 0x7F the letters of code pages 1251 and 1252, none for another code page).
[[nodiscard]] bool IsChatAlphaNumeric(unsigned char character, uint32_t codePage);
