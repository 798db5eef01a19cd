#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>
#include <memory>

/// A grid of signed 32-bit cells, width x height, row after row (cell (x, y) is element
/// y * width + x): the layers of the battle map. Shared by reference count; copying copies every cell.
class Matrix : public RefCountedObject
{
public:
    /// Every cell starts at 0; users fill the matrix before reading it all the same. A negative size
    /// counts as 0.
    Matrix(int32_t width, int32_t height);
    Matrix(const Matrix& other);
    Matrix& operator=(const Matrix&) = delete;

    [[nodiscard]] int32_t GetWidth() const { return m_width; }
    [[nodiscard]] int32_t GetHeight() const { return m_height; }

    /// 0 <= x < width and 0 <= y < height.
    [[nodiscard]] bool IsInside(int32_t x, int32_t y) const;
    [[nodiscard]] bool IsInside(CellPoint point) const { return IsInside(point.x, point.y); }

    /// The cell at (x, y). Outside the matrix: logs "Matrix: access to element out bounds: x, y"
    /// (warning) and returns a spare cell outside the grid, reset to 0, which the caller must not use.
    [[nodiscard]] int32_t& At(int32_t x, int32_t y);
    [[nodiscard]] int32_t& At(CellPoint point) { return At(point.x, point.y); }
    /// Read-only access with the same checks.
    [[nodiscard]] int32_t At(int32_t x, int32_t y) const;
    [[nodiscard]] int32_t At(CellPoint point) const { return At(point.x, point.y); }

    /// Writes `value` into every cell.
    void Fill(int32_t value);

    /// Row y's cells, `width` of them, without any check: for loops over whole rows, which keep y
    /// inside themselves. Valid until the matrix is destroyed.
    [[nodiscard]] int32_t* Row(int32_t y) { return m_cells.get() + static_cast<size_t>(y) * static_cast<size_t>(m_width); }
    [[nodiscard]] const int32_t* Row(int32_t y) const
    {
        return m_cells.get() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
    }

private:
    [[nodiscard]] size_t CellCount() const;

    std::unique_ptr<int32_t[]> m_cells;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_spare = 0;
};
