#pragma once

#include "platform/hge/hge.h"

#include <cstddef>
#include <vector>

/// A grid of textured cells whose vertices can be moved, coloured and given depths.
class DistortionMesh
{
public:
    /// Vertex references of SetVertexOffset / GetVertexOffset.
    static constexpr int kNode = 0;        ///< Relative to the vertex's grid position.
    static constexpr int kTopLeft = 1;     ///< Relative to the mesh's top-left corner.
    static constexpr int kCentre = 2;      ///< Relative to the mesh's centre.
    static constexpr int kMaxSide = 512;   ///< Columns and rows beyond it are cut to it.

    /// columns x rows vertices (at least 1 x 1).
    DistortionMesh(int columns, int rows);
    DistortionMesh(const DistortionMesh& other);
    DistortionMesh& operator=(const DistortionMesh& other);
    ~DistortionMesh();

    void Render(float x, float y);
    /// Every vertex back to its grid position, with this colour and depth.
    void Clear(uint32_t color = 0xFFFFFFFF, float z = 0.5f);

    void SetTexture(HTEXTURE texture) { m_quad.tex = texture; }
    [[nodiscard]] HTEXTURE GetTexture() const { return m_quad.tex; }
    /// The texture rectangle the grid spans; lays the vertices on the grid.
    void SetTextureRect(float x, float y, float w, float h);
    void SetSourceRect(float x, float y, float w, float h) { SetTextureRect(x, y, w, h); }
    void SetBlendMode(int blend) { m_quad.blend = blend; }
    [[nodiscard]] int GetBlendMode() const { return m_quad.blend; }
    /// A column or row outside the mesh: setters do nothing, getters give 0.
    void SetZ(int column, int row, float z);
    void SetDepth(int column, int row, float z) { SetZ(column, row, z); }
    void SetColor(int column, int row, uint32_t color);
    void SetVertexOffset(int column, int row, float dx, float dy, int reference);
    [[nodiscard]] float GetDepth(int column, int row) const;
    [[nodiscard]] uint32_t GetColor(int column, int row) const;
    /// Leaves dx, dy unchanged outside the mesh.
    void GetVertexOffset(int column, int row, float& dx, float& dy, int reference) const;
    [[nodiscard]] int GetColumns() const { return m_columns; }
    [[nodiscard]] int GetRows() const { return m_rows; }
    [[nodiscard]] const hgeVertex& GetVertex(int column, int row) const;

private:
    [[nodiscard]] bool Inside(int column, int row) const;
    [[nodiscard]] hgeVertex& At(int column, int row) { return m_vertices[static_cast<size_t>(row) * m_columns + column]; }
    [[nodiscard]] const hgeVertex& At(int column, int row) const
    {
        return m_vertices[static_cast<size_t>(row) * m_columns + column];
    }

    HGE* m_hge = nullptr;
    std::vector<hgeVertex> m_vertices;
    int m_rows = 1;
    int m_columns = 1;
    float m_cellWidth = 0;
    float m_cellHeight = 0;
    float m_textureX = 0;
    float m_textureY = 0;
    float m_textureW = 0;
    float m_textureH = 0;
    hgeQuad m_quad{};
};
