/*
 * Keeps one HGE quad per sprite and draws it. The constructor, SetSourceRect and SetTexture turn a
 * pixel rectangle into the quad's normalised texture coordinates, and SetMirror swaps those
 * coordinates between corners. The Render family works out four screen positions and writes them
 * through RenderCorners, which then hands the quad to Draw. Texture coordinates are divided by
 * m_textureWidth and m_textureHeight, so both must be set, and nonzero, before any coordinates are
 * computed. Each sprite holds its own HGE interface reference from construction to destruction.
 */
#include "engine/presentation/resources/Sprite.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

// Both outputs start at 1, so the early return for a null handle still leaves usable divisors.
void TextureSize(HGE* hge, HTEXTURE texture, float& width, float& height)
{
    width = 1;
    height = 1;
    if (texture == 0)
        return;
    const int w = hge->Texture_GetWidth(texture);
    const int h = hge->Texture_GetHeight(texture);
    // An unknown handle reports 0; 1 keeps the coordinates finite.
    if (w > 0)
        width = static_cast<float>(w);
    if (h > 0)
        height = static_cast<float>(h);
}

} // namespace

Sprite::Sprite(HTEXTURE texture, float x, float y, float w, float h) : m_hge(hgeCreate(HGE_VERSION))
{
    // The texture size is read first because SetTextureCoordinates below divides by it.
    TextureSize(m_hge, texture, m_textureWidth, m_textureHeight);
    m_textureX = x;
    m_textureY = y;
    m_width = w;
    m_height = h;
    m_quad.tex = texture;
    m_quad.blend = BLEND_DEFAULT;
    for (hgeVertex& vertex : m_quad.v) {
        vertex.z = 0.5f;
        vertex.col = 0xFFFFFFFF;
    }
    SetTextureCoordinates(x, y, w, h);
}

// A fresh interface reference is taken before assigning, so the copy and the original each release
// only their own reference in the destructor.
Sprite::Sprite(const Sprite& other) : m_hge(hgeCreate(HGE_VERSION))
{
    *this = other;
}

Sprite& Sprite::operator=(const Sprite& other)
{
    if (this == &other)
        return *this;
    // The interface reference stays this sprite's own.
    m_quad = other.m_quad;
    m_textureX = other.m_textureX;
    m_textureY = other.m_textureY;
    m_width = other.m_width;
    m_height = other.m_height;
    m_textureWidth = other.m_textureWidth;
    m_textureHeight = other.m_textureHeight;
    m_originX = other.m_originX;
    m_originY = other.m_originY;
    m_mirrorX = other.m_mirrorX;
    m_mirrorY = other.m_mirrorY;
    m_drawable = other.m_drawable;
    return *this;
}

Sprite::~Sprite()
{
    if (m_hge)
        m_hge->Release();
}

void Sprite::Draw()
{
    if (m_drawable)
        m_hge->Gfx_RenderQuad(&m_quad);
}

void Sprite::Render(float x, float y)
{
    // The hot spot lands on (x, y): with hot spot (16, 8), a 32 x 16 sprite drawn at (100, 50)
    // covers 84..116 by 42..58.
    const float left = x - m_originX;
    const float top = y - m_originY;
    RenderCorners(left, top, left + m_width, top, left + m_width, top + m_height, left, top + m_height);
}

void Sprite::RenderTransformed(float x, float y, float rotation, float hscale, float vscale)
{
    // Corners are taken relative to the hot spot and scaled, so the hot spot stays fixed under
    // both scale and rotation; width 32, hot spot x 16 and hscale 2 give a = -32 and c = 32.
    if (vscale == 0.0f)
        vscale = hscale;
    const float a = -m_originX * hscale;
    const float b = -m_originY * vscale;
    const float c = (m_width - m_originX) * hscale;
    const float d = (m_height - m_originY) * vscale;
    float corners[4][2] = {{a, b}, {c, b}, {c, d}, {a, d}};
    // Each offset gets the usual 2D rotation; the trigonometry is skipped entirely when there is
    // no rotation.
    if (rotation != 0.0f) {
        const float cosine = std::cos(rotation);
        const float sine = std::sin(rotation);
        for (auto& corner : corners) {
            const float u = corner[0], v = corner[1];
            corner[0] = u * cosine - v * sine;
            corner[1] = u * sine + v * cosine;
        }
    }
    // The offsets are moved to (x, y) only after rotation.
    RenderCorners(corners[0][0] + x, corners[0][1] + y, corners[1][0] + x, corners[1][1] + y, corners[2][0] + x,
                  corners[2][1] + y, corners[3][0] + x, corners[3][1] + y);
}

void Sprite::RenderStretched(float x1, float y1, float x2, float y2)
{
    RenderCorners(x1, y1, x2, y1, x2, y2, x1, y2);
}

void Sprite::RenderCorners(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    // The graphics layer copies the quad into its own vertices right after this, in 16-byte
    // pieces that run from a vertex's texture coordinates into the next vertex's position. Each
    // such piece is written here in one store, so the copy takes it straight from the store
    // rather than waiting for two smaller writes to reach the cache.
    static_assert(offsetof(hgeVertex, x) == 0 && offsetof(hgeVertex, y) == sizeof(float) &&
                  offsetof(hgeVertex, ty) + sizeof(float) == sizeof(hgeVertex));
    const float corners[4][2] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
    // The first corner's x and y are written on their own. Each loop pass then writes one 16-byte
    // span: vertex i-1's texture coordinates, rewritten unchanged, followed by vertex i's x and y,
    // which the static_assert shows sit next to each other across the vertex boundary. Vertex 3's
    // texture coordinates, and every z and colour, are left as they were.
    auto* bytes = reinterpret_cast<unsigned char*>(m_quad.v);
    std::memcpy(bytes, corners[0], sizeof corners[0]);
    for (int i = 1; i < 4; ++i) {
        const hgeVertex& previous = m_quad.v[i - 1];
        const float span[4] = {previous.tx, previous.ty, corners[i][0], corners[i][1]};
        std::memcpy(bytes + (i - 1) * sizeof(hgeVertex) + offsetof(hgeVertex, tx), span, sizeof span);
    }
    // Drawing follows at once, so every Render call submits the quad exactly once.
    Draw();
}

Rect& Sprite::GetTransformedBounds(float x, float y, float rotation, float hscale, float vscale, Rect& out) const
{
    out.Clear();
    const float a = -m_originX * hscale;
    const float b = -m_originY * vscale;
    const float c = (m_width - m_originX) * hscale;
    const float d = (m_height - m_originY) * vscale;
    const float corners[4][2] = {{a, b}, {c, b}, {c, d}, {a, d}};
    const float cosine = std::cos(rotation);
    const float sine = std::sin(rotation);
    for (const auto& corner : corners) {
        float u = corner[0], v = corner[1];
        // Rotation is applied only when it is nonzero, as in RenderTransformed, so an unrotated
        // box uses the same corner values the drawing does.
        if (rotation != 0.0f) {
            const float ru = u * cosine - v * sine;
            v = u * sine + v * cosine;
            u = ru;
        }
        out.Encapsulate(u + x, v + y);
    }
    return out;
}

void Sprite::SetTexture(HTEXTURE texture)
{
    m_quad.tex = texture;
    float width = 1, height = 1;
    TextureSize(m_hge, texture, width, height);
    // Coordinates are rescaled by old size over new size so the same pixels stay shown: going from
    // 256 to 512 wide gives scaleX 0.5, turning tx 0.5 (pixel 128) into 0.25 (still pixel 128).
    // Mirroring needs no redo, because scaling keeps each coordinate at its corner.
    if (width != m_textureWidth || height != m_textureHeight) {
        const float scaleX = m_textureWidth / width;
        const float scaleY = m_textureHeight / height;
        for (hgeVertex& vertex : m_quad.v) {
            vertex.tx *= scaleX;
            vertex.ty *= scaleY;
        }
        m_textureWidth = width;
        m_textureHeight = height;
    }
}

void Sprite::SetSourceRect(float x, float y, float w, float h)
{
    m_textureX = x;
    m_textureY = y;
    m_width = w;
    m_height = h;
    SetTextureCoordinates(x, y, w, h);
}

void Sprite::GetSourceRect(float& x, float& y, float& w, float& h) const
{
    x = m_textureX;
    y = m_textureY;
    w = m_width;
    h = m_height;
}

void Sprite::SetTextureCoordinates(float x, float y, float w, float h)
{
    // Pixels become normalised coordinates: x 32 and w 64 on a 256-wide texture give left 0.125
    // and right 0.375.
    const float left = x / m_textureWidth;
    const float top = y / m_textureHeight;
    const float right = (x + w) / m_textureWidth;
    const float bottom = (y + h) / m_textureHeight;
    m_quad.v[0].tx = left;
    m_quad.v[0].ty = top;
    m_quad.v[1].tx = right;
    m_quad.v[1].ty = top;
    m_quad.v[2].tx = right;
    m_quad.v[2].ty = bottom;
    m_quad.v[3].tx = left;
    m_quad.v[3].ty = bottom;
    // The coordinates just written are unmirrored, so the flags are cleared and SetMirror swaps
    // again for each flag that was set; this keeps a mirrored sprite mirrored across source-rect
    // changes.
    const bool mirrorX = m_mirrorX;
    const bool mirrorY = m_mirrorY;
    m_mirrorX = false;
    m_mirrorY = false;
    SetMirror(mirrorX, mirrorY);
}

void Sprite::SetColor(uint32_t color, int corner)
{
    // Any index other than -1 or 0..3 changes nothing.
    if (corner == -1) {
        for (hgeVertex& vertex : m_quad.v)
            vertex.col = color;
    } else if (corner >= 0 && corner < 4) {
        m_quad.v[corner].col = color;
    }
}

void Sprite::SetDepth(float z, int corner)
{
    if (corner == -1) {
        for (hgeVertex& vertex : m_quad.v)
            vertex.z = z;
    } else if (corner >= 0 && corner < 4) {
        m_quad.v[corner].z = z;
    }
}

uint32_t Sprite::GetColor(int corner) const
{
    // An index outside 0..3, including -1, reads as 0 instead of indexing the quad.
    return corner >= 0 && corner < 4 ? m_quad.v[corner].col : 0;
}

float Sprite::GetDepth(int corner) const
{
    return corner >= 0 && corner < 4 ? m_quad.v[corner].z : 0.0f;
}

void Sprite::SetHotSpot(float x, float y)
{
    m_originX = x;
    m_originY = y;
}

void Sprite::GetHotSpot(float& x, float& y) const
{
    x = m_originX;
    y = m_originY;
}

void Sprite::SetMirror(bool x, bool y)
{
    auto swapCoordinates = [this](int a, int b) {
        std::swap(m_quad.v[a].tx, m_quad.v[b].tx);
        std::swap(m_quad.v[a].ty, m_quad.v[b].ty);
    };
    // Swaps happen only when the requested state differs, so repeating the same flags changes
    // nothing. x exchanges left and right within each row (0 with 1, 3 with 2); y exchanges top
    // and bottom within each column (0 with 3, 1 with 2). Positions are not touched.
    if (x != m_mirrorX) {
        swapCoordinates(0, 1);
        swapCoordinates(3, 2);
        m_mirrorX = !m_mirrorX;
    }
    if (y != m_mirrorY) {
        swapCoordinates(0, 3);
        swapCoordinates(1, 2);
        m_mirrorY = !m_mirrorY;
    }
}

void Sprite::GetMirror(bool& x, bool& y) const
{
    x = m_mirrorX;
    y = m_mirrorY;
}
