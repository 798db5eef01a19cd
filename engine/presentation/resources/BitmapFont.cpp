/*
 * Loads a bitmap font from a text resource and draws strings with it. The constructor splits the
 * file into whitespace tokens and loads the texture named by the first token from the font file's
 * folder. It reads the character height, then walks the widths, cutting one sprite per code left
 * to right across the texture and wrapping to a new row at its right edge. Render and GetTextWidth
 * both find letters through PictureOf, so drawing and measuring agree on the '?' fallback. Copies
 * share the texture through a shared_ptr but get their own sprites; colour, depth and blend are
 * pushed into every sprite, while scale, rotation and tracking are applied at render time.
 */
#include "engine/presentation/resources/BitmapFont.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Splits on space, tab, CR and LF; runs of separators yield no empty tokens, so "a  b\n" gives
// {"a", "b"}.
std::vector<std::string> Tokens(const char* text, size_t size)
{
    std::vector<std::string> tokens;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!current.empty())
                tokens.push_back(std::move(current));
            // A moved-from string is left in an unspecified state, so it is cleared before
            // collecting the next token.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        tokens.push_back(std::move(current));
    return tokens;
}

/// Character codes of the letter table.
constexpr long kCodeCount = 256;

// True only when the whole token is a base-10 number: "12" passes, while "12px" and an empty token
// fail because strtol stops before the end.
bool ToInt(const std::string& token, long& value)
{
    char* end = nullptr;
    value = std::strtol(token.c_str(), &end, 10);
    return end != token.c_str() && *end == '\0';
}

} // namespace

BitmapFont::BitmapFont(const std::string& fileName) : m_hge(hgeCreate(HGE_VERSION))
{
    uint32_t size = 0;
    void* data = m_hge->Resource_Load(fileName.c_str(), &size);
    // Without data the font keeps height 0 and no letters.
    if (!data)
        return;
    const std::vector<std::string> tokens = Tokens(static_cast<const char*>(data), size);
    // The tokens own copies of the text, so the resource can be freed before parsing.
    m_hge->Resource_Free(data);
    if (tokens.empty())
        return;

    // The texture lies beside the font file.
    const size_t slash = fileName.find_last_of("\\/");
    // For "fonts/a.fnt" the folder is "fonts/", so a first token "a.png" loads "fonts/a.png"; a
    // bare file name yields an empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    const HTEXTURE texture = m_hge->Texture_Load((folder + tokens[0]).c_str());
    if (!texture)
        return;
    // The deleter captures the interface pointer and may run in whichever copy is destroyed last.
    HGE* hge = m_hge;
    m_texture = std::shared_ptr<HTEXTURE>(new HTEXTURE(texture), [hge](HTEXTURE* handle) {
        hge->Texture_Free(*handle);
        delete handle;
    });

    long height = 0;
    // A missing or non-numeric height leaves the texture held but the font without letters.
    if (tokens.size() < 2 || !ToInt(tokens[1], height)) {
        m_hge->System_Log("Font %s: no character height", fileName.c_str());
        return;
    }
    m_height = static_cast<float>(height);
    const float textureWidth = static_cast<float>(m_hge->Texture_GetWidth(texture));
    float x = 0, y = 0;
    long code = 0;
    for (size_t i = 2; i < tokens.size() && code < kCodeCount; ++i) {
        long width = 0;
        if (!ToInt(tokens[i], width)) {
            m_hge->System_Log("Font %s: \"%s\" is no character width", fileName.c_str(), tokens[i].c_str());
            break;
        }
        if (width < 0) {
            // Skipped codes; a skip past the last code simply ends the table. Compared before it is
            // applied: a huge skip must neither overflow the count nor wrap it back into the table.
            if (width <= code - kCodeCount)
                break;
            code -= width;
            continue;
        }
        const float w = static_cast<float>(width);
        // Wrap example: texture width 64, height 16, widths 30, 30, 10 put letters at x 0, 30 and
        // 60; 60 + 10 > 64, so the third goes to x 0, y 16.
        if (x + w > textureWidth) {
            x = 0;
            y += m_height;
        }
        // The code stays below 256 because of the loop condition and the skip check, so the index
        // fits m_letters.
        m_letters[code] = std::make_unique<Sprite>(texture, x, y, w, m_height);
        x += w;
        ++code;
    }
}

BitmapFont::BitmapFont(const BitmapFont& other) : m_hge(hgeCreate(HGE_VERSION))
{
    *this = other;
}

BitmapFont& BitmapFont::operator=(const BitmapFont& other)
{
    if (this == &other)
        return *this;
    // m_hge is not copied: each object keeps the reference it took with hgeCreate and releases it
    // itself.
    m_texture = other.m_texture;
    for (size_t i = 0; i < m_letters.size(); ++i)
        m_letters[i] = other.m_letters[i] ? std::make_unique<Sprite>(*other.m_letters[i]) : nullptr;
    m_height = other.m_height;
    m_scale = other.m_scale;
    m_rotation = other.m_rotation;
    m_tracking = other.m_tracking;
    m_color = other.m_color;
    m_z = other.m_z;
    m_blend = other.m_blend;
    return *this;
}

BitmapFont::~BitmapFont()
{
    for (auto& letter : m_letters)
        letter.reset();
    // The texture goes before Release, so a deleter run by the last copy frees it while this
    // object's interface reference is still held.
    m_texture.reset();
    m_hge->Release();
}

Sprite* BitmapFont::PictureOf(unsigned char code) const
{
    if (Sprite* sprite = m_letters[code].get())
        return sprite;
    // The fallback may itself be null, which callers treat as drawing and measuring nothing.
    return m_letters[static_cast<unsigned char>('?')].get();
}

float BitmapFont::LineStart(float x, const char* line, int align) const
{
    // With a line width of 40 and x 100, right alignment starts at 60 and centred at 80;
    // GetTextWidth stops at the line feed, so only the current line counts.
    if (align == kRight)
        return x - GetTextWidth(line);
    if (align == kCentre)
        return x - GetTextWidth(line) / 2;
    return x;
}

void BitmapFont::Render(float x, float y, const char* text, int align)
{
    if (!text)
        return;
    float penX = LineStart(x, text, align);
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            y += m_height * m_scale;
            // Each new line is measured from just after the line feed, so every line is aligned on
            // its own.
            penX = LineStart(x, p + 1, align);
            continue;
        }
        Sprite* picture = PictureOf(static_cast<unsigned char>(*p));
        if (!picture)
            continue;
        picture->RenderTransformed(penX, y, m_rotation, m_scale);
        // Advances by the scaled width plus tracking, the same sum GetTextWidth adds up before
        // scaling.
        penX += (picture->GetWidth() + m_tracking) * m_scale;
    }
}

void BitmapFont::RenderFormatted(float x, float y, const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    // Output longer than the buffer is cut to 255 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Render(x, y, buffer, kLeft);
}

float BitmapFont::GetTextWidth(const char* text) const
{
    float width = 0;
    for (const char* p = text; p && *p && *p != '\n'; ++p) {
        // As in Render: a code drawn as nothing takes no room.
        if (const Sprite* picture = PictureOf(static_cast<unsigned char>(*p)))
            width += picture->GetWidth() + m_tracking;
    }
    return width * m_scale;
}

void BitmapFont::SetColor(uint32_t color)
{
    m_color = color;
    for (auto& letter : m_letters)
        if (letter)
            letter->SetColor(color);
}

void BitmapFont::SetDepth(float z)
{
    m_z = z;
    for (auto& letter : m_letters)
        if (letter)
            letter->SetDepth(z);
}

void BitmapFont::SetBlendMode(int blend)
{
    m_blend = blend;
    for (auto& letter : m_letters)
        if (letter)
            letter->SetBlendMode(blend);
}
