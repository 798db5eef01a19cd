/*
 * Checks a grid mesh of columns × rows vertices spread evenly over a texture rectangle. It covers
 * vertex positions and texture coordinates, offsets measured from a vertex's rest point, the
 * top-left corner or the centre, indices outside the grid being ignored, and sizes being clamped.
 * Each test owns an HGE instance for creating textures.
 */
#include "engine/presentation/resources/DistortionMesh.h"

#include <gtest/gtest.h>

namespace {

class DistortionMeshTest : public ::testing::Test
{
protected:
    void SetUp() override { hge = hgeCreate(HGE_VERSION); }
    void TearDown() override { hge->Release(); }
    HGE* hge = nullptr;
};

TEST_F(DistortionMeshTest, SourceRectLaysOutTheGrid)
{
    // Three columns and five rows of vertices make 2 × 4 cells. A 32 × 64 rectangle makes them 16
    // × 16, so vertex (2, 4) sits at (32, 64) with tx (16 + 32) / 64 = 0.75 and ty 64 / 128 = 0.5.
    DistortionMesh mesh(3, 5);
    const HTEXTURE texture = hge->Texture_Create(64, 128);
    mesh.SetTexture(texture);
    mesh.SetTextureRect(16, 0, 32, 64); // cells of 16 x 16
    const hgeVertex& corner = mesh.GetVertex(2, 4);
    EXPECT_FLOAT_EQ(corner.x, 32);
    EXPECT_FLOAT_EQ(corner.y, 64);
    EXPECT_FLOAT_EQ(corner.tx, 0.75f);
    EXPECT_FLOAT_EQ(corner.ty, 0.5f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 1).tx, 0.5f);
    EXPECT_EQ(mesh.GetVertex(0, 0).col, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(mesh.GetVertex(0, 0).z, 0.5f);
    EXPECT_EQ(mesh.GetBlendMode(), 6);

    DistortionMesh plain(2, 2); // without texture: the rectangle's own size
    plain.SetTextureRect(0, 0, 10, 20);
    // With no texture the rectangle's own size scales the coordinates, so the last vertex gets 10
    // / 10 = 1.
    EXPECT_FLOAT_EQ(plain.GetVertex(1, 1).tx, 1);
    EXPECT_FLOAT_EQ(plain.GetVertex(1, 1).ty, 1);
}

TEST_F(DistortionMeshTest, VertexOffsetsByReference)
{
    DistortionMesh mesh(3, 3);
    // The rest points lie 20 pixels apart across and 10 pixels apart down, so vertex (i, j) rests
    // at (20i, 10j).
    mesh.SetTextureRect(0, 0, 40, 20); // centre (20, 10)
    float dx = 0, dy = 0;
    mesh.SetVertexOffset(0, 0, 5, 5, DistortionMesh::kNode);
    mesh.GetVertexOffset(0, 0, dx, dy, DistortionMesh::kNode);
    EXPECT_FLOAT_EQ(dx, 5);
    EXPECT_FLOAT_EQ(dy, 5);
    // Vertex (0, 0) rests at (0, 0) and is offset to (5, 5), which is (−15, −5) measured from the
    // centre (20, 10).
    mesh.GetVertexOffset(0, 0, dx, dy, DistortionMesh::kCentre);
    EXPECT_FLOAT_EQ(dx, -15);
    EXPECT_FLOAT_EQ(dy, -5);
    // Vertex (2, 1) rests at (40, 10), so a node offset of (1, 2) puts it at (41, 12).
    mesh.SetVertexOffset(2, 1, 1, 2, DistortionMesh::kNode);
    EXPECT_FLOAT_EQ(mesh.GetVertex(2, 1).x, 41);
    EXPECT_FLOAT_EQ(mesh.GetVertex(2, 1).y, 12);
    mesh.SetVertexOffset(1, 1, 3, 4, DistortionMesh::kTopLeft);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 1).x, 3);
    // From the centre, (3, 4) lands at (23, 14). From the top-left corner the same offset gave x
    // 3.
    mesh.SetVertexOffset(1, 1, 3, 4, DistortionMesh::kCentre);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 1).x, 23);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 1).y, 14);

    // Clear puts every vertex back at its rest point and sets every colour and depth.
    mesh.Clear(0x80000000, 0.1f);
    EXPECT_FLOAT_EQ(mesh.GetVertex(1, 1).x, 20);
    EXPECT_EQ(mesh.GetColor(2, 2), 0x80000000u);
    EXPECT_FLOAT_EQ(mesh.GetDepth(0, 2), 0.1f);
}

TEST_F(DistortionMeshTest, OutsideTheMeshIsIgnored)
{
    DistortionMesh mesh(2, 2);
    // Column 2 and row −1 lie outside a 2 × 2 grid, so these writes change nothing. Reads outside
    // the grid give 0, and the offset outputs keep their old values.
    mesh.SetColor(2, 0, 0x12345678);
    mesh.SetDepth(0, -1, 0.9f);
    mesh.SetVertexOffset(5, 5, 1, 1, DistortionMesh::kNode);
    EXPECT_EQ(mesh.GetColor(2, 0), 0u);
    EXPECT_FLOAT_EQ(mesh.GetDepth(0, -1), 0);
    float dx = 7, dy = 8;
    mesh.GetVertexOffset(2, 2, dx, dy, DistortionMesh::kNode);
    EXPECT_FLOAT_EQ(dx, 7);
    EXPECT_FLOAT_EQ(dy, 8);
    mesh.SetColor(1, 1, 0xFF00FF00);
    EXPECT_EQ(mesh.GetColor(1, 1), 0xFF00FF00u);

    DistortionMesh copy(mesh);
    EXPECT_EQ(copy.GetColor(1, 1), 0xFF00FF00u);
}

TEST_F(DistortionMeshTest, SizesAreBounded)
{
    // Zero and negative sizes are raised to one vertex each way. With no cells, SetTextureRect has
    // nothing to divide by, and the single vertex stays at the origin.
    DistortionMesh flat(0, -4);
    EXPECT_EQ(flat.GetColumns(), 1);
    EXPECT_EQ(flat.GetRows(), 1);
    flat.SetTextureRect(0, 0, 10, 10); // no cells: no division by zero
    EXPECT_FLOAT_EQ(flat.GetVertex(0, 0).x, 0);
    flat.Render(0, 0);
    DistortionMesh huge(100000, 3);
    EXPECT_EQ(huge.GetColumns(), DistortionMesh::kMaxSide);
}

} // namespace
