/*
 * Wraps chat text by cutting it into runs of alphanumeric and other bytes under the language's
 * code page, then packing the runs into lines by font width. SplitText turns a system line's key
 * and bar-separated arguments into localised text through the checked formatter.
 */
#include "game/client/ChatText.h"

#include "engine/core/TextFormat.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"

#include <cstring>

namespace {

// Letters above 0x7F that are not in the block 0xC0..0xFF.
constexpr const char* kCyrillicLetters1251 = "\x80\x81\x83\x8A\x8C\x8D\x8E\x8F\x90\x9A\x9C\x9D\x9E\x9F"
                                             "\xA1\xA2\xA3\xA5\xA8\xAA\xAF\xB2\xB3\xB4\xB8\xBA\xBC\xBD\xBE\xBF";
constexpr const char* kLatinLetters1252 = "\x83\x8A\x8C\x8E\x9A\x9C\x9E\x9F\xAA\xB5\xBA";

bool InSet(unsigned char character, const char* set)
{
    // strchr also matches the terminating zero, so a zero byte would count as in any set; only
    // bytes above 0x7F are passed here.
    return std::strchr(set, static_cast<char>(character)) != nullptr;
}

/// The runs of one character kind, cut when longer than they may be shown.
std::vector<std::string> CutIntoPieces(const std::string& text, uint32_t codePage)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size())
    {
        const bool alphaNumeric = IsChatAlphaNumeric(static_cast<unsigned char>(text[start]), codePage);
        // A run grows while each byte has the same kind as the run's first byte, so "ab, cd" gives
        // "ab", ", " and "cd".
        size_t end = start + 1;
        while (end < text.size() &&
               IsChatAlphaNumeric(static_cast<unsigned char>(text[end]), codePage) == alphaNumeric)
            ++end;
        std::string piece = text.substr(start, end - start);
        // A 30-letter word becomes its first 10 letters plus "..." (13 bytes), while a 30-byte run
        // of other characters is cut to 10 bytes with no marker.
        if (piece.size() > kChatMaxPieceLength)
        {
            piece.resize(kChatCutPieceLength);
            if (alphaNumeric)
                piece += "...";
        }
        pieces.push_back(std::move(piece));
        start = end;
    }
    return pieces;
}


} // namespace

bool IsChatAlphaNumeric(unsigned char character, uint32_t codePage)
{
    if (character < 0x80)
        return (character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z') ||
               (character >= 'a' && character <= 'z');
    if (codePage == 1251)
        return character >= 0xC0 || InSet(character, kCyrillicLetters1251);
    if (codePage == 1252)
        return (character >= 0xC0 && character != 0xD7 && character != 0xF7) || InSet(character, kLatinLetters1252);
    // In any other code page, every byte above 0x7F counts as non-alphanumeric.
    return false;
}

std::vector<std::string> WrapChatText(const std::string& text, float maxWidth, int fontIndex)
{
    return WrapChatTextAfter(std::string(), text, maxWidth, fontIndex);
}

std::vector<std::string> WrapChatTextAfter(const std::string& head, const std::string& text, float maxWidth,
                                           int fontIndex)
{
    const LanguageManager& language = LanguageManager::Instance();
    const IntrusivePtr<Font> font = language.GetFont(fontIndex);
    std::vector<std::string> lines;
    std::string line = head;
    for (const std::string& piece : CutIntoPieces(text, language.GetCodePage()))
    {
        // An empty line takes the piece whatever its width, so an over-wide run still gets a line
        // of its own, and without a font each piece starts a new line. A non-empty head is still
        // width-checked with the first piece, so the head can end up alone on the first line.
        if (line.empty() || (font && font->GetTextWidth(line + piece) <= maxWidth))
        {
            line += piece;
            continue;
        }
        lines.push_back(std::move(line));
        line = piece;
    }
    // An empty text still yields one line (the head, or empty), so callers can always use front().
    if (!line.empty() || lines.empty())
        lines.push_back(std::move(line));
    return lines;
}

std::string SplitText(const std::string& text)
{
    // Everything before the first '|' is the key; a key without a leading '$' is used as the
    // format text as written.
    const size_t bar = text.find('|');
    std::string key = text.substr(0, bar);
    if (!key.empty() && key[0] == '$')
        key = LanguageManager::Instance().GetText(key.substr(1));

    // The texts must live while the argument list points at them.
    std::vector<std::string> texts;
    // Each '|' starts a new argument, including an empty one between two bars: "$k|a||b" gives
    // "a", "" and "b".
    if (bar != std::string::npos)
    {
        size_t start = bar + 1;
        while (true)
        {
            const size_t next = text.find('|', start);
            texts.push_back(text.substr(start, next == std::string::npos ? std::string::npos : next - start));
            if (next == std::string::npos)
                break;
            start = next + 1;
        }
    }
    const std::vector<FormatArgument> arguments(texts.begin(), texts.end());
    return FormatText(key, std::span<const FormatArgument>(arguments));
}
