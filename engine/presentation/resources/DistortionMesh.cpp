/*
 * Keeps a row-major grid of vertices that are drawn as textured quads and can be moved, coloured
 * and given depths one by one. At maps (column, row) to row * columns + column, and Inside guards
 * every public per-vertex accessor. SetTextureRect sets the cell sizes and lays each vertex at its
 * grid position with texture coordinates, normalised by the texture's size when a texture is
 * already set, so SetTexture should come first. Clear and the kNode and kCentre offsets reuse
 * those cell sizes. Render copies each cell's four corners into the shared m_quad, which carries
 * the texture and blend mode, and draws them shifted by the given position.
 */
#include "engine/presentation/resources/DistortionMesh.h"

namespace {

// Clamps to 1..kMaxSide: 0 becomes 1 and 600 becomes 512.
int Side(int value)
{
    return value < 1 ? 1 : value > DistortionMesh::kMaxSide ? DistortionMesh::kMaxSide : value;
}

} // namespace

DistortionMesh::DistortionMesh(int columns, int rows)
    : m_hge(hgeCreate(HGE_VERSION)), m_rows(Side(rows)), m_columns(Side(columns))
{
    // The log fires only when a requested size was clamped.
    if (m_rows != rows || m_columns != columns)
        m_hge->System_Log("Distortion mesh of %dx%d vertices made %dx%d", columns, rows, m_columns, m_rows);
    // Every vertex starts white at depth 0.5 and at the origin until SetTextureRect lays out the
    // grid.
    m_vertices.assign(static_cast<size_t>(m_rows) * m_columns, hgeVertex{0, 0, 0.5f, 0xFFFFFFFF, 0, 0});
    m_quad.blend = BLEND_ALPHABLEND | BLEND_ZWRITE;
}

DistortionMesh::DistortionMesh(const DistortionMesh& other) : m_hge(hgeCreate(HGE_VERSION))
{
    *this = other;
}

DistortionMesh& DistortionMesh::operator=(const DistortionMesh& other)
{
    if (this == &other)
        return *this;
    m_vertices = other.m_vertices;
    m_rows = other.m_rows;
    m_columns = other.m_columns;
    m_cellWidth = other.m_cellWidth;
    m_cellHeight = other.m_cellHeight;
    m_textureX = other.m_textureX;
    m_textureY = other.m_textureY;
    m_textureW = other.m_textureW;
    m_textureH = other.m_textureH;
    m_quad = other.m_quad;
    return *this;
}

DistortionMesh::~DistortionMesh()
{
    m_hge->Release();
}

bool DistortionMesh::Inside(int column, int row) const
{
    return column >= 0 && column < m_columns && row >= 0 && row < m_rows;
}

void DistortionMesh::SetTextureRect(float x, float y, float w, float h)
{
    m_textureX = x;
    m_textureY = y;
    m_textureW = w;
    m_textureH = h;
    float textureWidth = w, textureHeight = h;
    // Without a texture the rectangle's own size is the divisor, so coordinates span 0..1 relative
    // to it.
    if (m_quad.tex) {
        textureWidth = static_cast<float>(m_hge->Texture_GetWidth(m_quad.tex));
        textureHeight = static_cast<float>(m_hge->Texture_GetHeight(m_quad.tex));
    }
    // A single column or row has no cells to divide the rectangle into.
    m_cellWidth = m_columns > 1 ? w / static_cast<float>(m_columns - 1) : 0.0f;
    m_cellHeight = m_rows > 1 ? h / static_cast<float>(m_rows - 1) : 0.0f;
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_columns; ++j) {
            hgeVertex& vertex = At(j, i);
            const float px = static_cast<float>(j) * m_cellWidth;
            const float py = static_cast<float>(i) * m_cellHeight;
            vertex.tx = textureWidth != 0.0f ? (x + px) / textureWidth : 0.0f;
            vertex.ty = textureHeight != 0.0f ? (y + py) / textureHeight : 0.0f;
            vertex.x = px;
            vertex.y = py;
        }
    }
}

void DistortionMesh::Clear(uint32_t color, float z)
{
    // Before any SetTextureRect the cell sizes are 0, so every vertex returns to (0, 0).
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_columns; ++j) {
            hgeVertex& vertex = At(j, i);
            vertex.x = static_cast<float>(j) * m_cellWidth;
            vertex.y = static_cast<float>(i) * m_cellHeight;
            vertex.col = color;
            vertex.z = z;
        }
    }
}

void DistortionMesh::SetZ(int column, int row, float z)
{
    if (Inside(column, row))
        At(column, row).z = z;
}

void DistortionMesh::SetColor(int column, int row, uint32_t color)
{
    if (Inside(column, row))
        At(column, row).col = color;
}

void DistortionMesh::SetVertexOffset(int column, int row, float dx, float dy, int reference)
{
    if (!Inside(column, row))
        return;
    hgeVertex& vertex = At(column, row);
    switch (reference) {
    case kNode:
        vertex.x = static_cast<float>(column) * m_cellWidth + dx;
        vertex.y = static_cast<float>(row) * m_cellHeight + dy;
        break;
    case kTopLeft:
        vertex.x = dx;
        vertex.y = dy;
        break;
    case kCentre:
        // kCentre ignores the vertex's own cell: with 5 columns of 25 the centre x is 50, so dx
        // -10 puts the vertex at x 40. An unknown reference leaves the vertex unchanged.
        vertex.x = static_cast<float>(m_columns - 1) * m_cellWidth / 2 + dx;
        vertex.y = static_cast<float>(m_rows - 1) * m_cellHeight / 2 + dy;
        break;
    default:
        break;
    }
}

float DistortionMesh::GetDepth(int column, int row) const
{
    return Inside(column, row) ? At(column, row).z : 0.0f;
}

uint32_t DistortionMesh::GetColor(int column, int row) const
{
    return Inside(column, row) ? At(column, row).col : 0;
}

void DistortionMesh::GetVertexOffset(int column, int row, float& dx, float& dy, int reference) const
{
    if (!Inside(column, row))
        return;
    const hgeVertex& vertex = At(column, row);
    switch (reference) {
    case kNode:
        // Each case inverts the matching case of SetVertexOffset, so reading back after setting
        // gives the same dx, dy.
        dx = vertex.x - static_cast<float>(column) * m_cellWidth;
        dy = vertex.y - static_cast<float>(row) * m_cellHeight;
        break;
    case kTopLeft:
        dx = vertex.x;
        dy = vertex.y;
        break;
    case kCentre:
        dx = vertex.x - static_cast<float>(m_columns - 1) * m_cellWidth / 2;
        dy = vertex.y - static_cast<float>(m_rows - 1) * m_cellHeight / 2;
        break;
    default:
        break;
    }
}

const hgeVertex& DistortionMesh::GetVertex(int column, int row) const
{
    // A static default vertex gives callers a valid reference even for a position outside the
    // mesh.
    static const hgeVertex kNone{};
    return Inside(column, row) ? At(column, row) : kNone;
}

void DistortionMesh::Render(float x, float y)
{
    // A mesh of c x r vertices draws (c - 1) x (r - 1) quads; a single row or column draws
    // nothing.
    for (int i = 0; i < m_rows - 1; ++i) {
        for (int j = 0; j < m_columns - 1; ++j) {
            // Corners run top-left, top-right, bottom-right, bottom-left, and are copied so the
            // stored positions stay relative to the mesh.
            const hgeVertex* corners[4] = {&At(j, i), &At(j + 1, i), &At(j + 1, i + 1), &At(j, i + 1)};
            for (int k = 0; k < 4; ++k) {
                m_quad.v[k] = *corners[k];
                m_quad.v[k].x += x;
                m_quad.v[k].y += y;
            }
            m_hge->Gfx_RenderQuad(&m_quad);
        }
    }
}
