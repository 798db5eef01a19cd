/*
 * Implements the bounds-checked grid: the size is clamped at construction, the cells live in one
 * array indexed y * width + x in size_t, and an access out of range logs a warning and falls back
 * to a spare cell or 0.
 */
#include "engine/core/Matrix.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace {

void WarnOutOfBounds(int32_t x, int32_t y)
{
    *GetLog() << LogLevel::Warning << "Matrix: access to element out bounds: " << x << ", " << y << LogEnd();
}

} // namespace

Matrix::Matrix(int32_t width, int32_t height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0))
{
    m_cells = std::make_unique<int32_t[]>(CellCount());
}

Matrix::Matrix(const Matrix& other)
    : RefCountedObject(), m_width(other.m_width), m_height(other.m_height)
{
    m_cells = std::make_unique<int32_t[]>(CellCount());
    std::copy_n(other.m_cells.get(), CellCount(), m_cells.get());
}

size_t Matrix::CellCount() const
{
    // Multiplied in size_t, so a large width times height does not overflow int32.
    return static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
}

bool Matrix::IsInside(int32_t x, int32_t y) const
{
    return x >= 0 && x < m_width && y >= 0 && y < m_height;
}

int32_t& Matrix::At(int32_t x, int32_t y)
{
    if (!IsInside(x, y))
    {
        WarnOutOfBounds(x, y);
        // Reset on every miss, so a value written through an earlier stray reference is never read
        // back.
        m_spare = 0;
        return m_spare;
    }
    return m_cells[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

int32_t Matrix::At(int32_t x, int32_t y) const
{
    if (!IsInside(x, y))
    {
        WarnOutOfBounds(x, y);
        return 0;
    }
    return m_cells[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

void Matrix::Fill(int32_t value)
{
    std::fill_n(m_cells.get(), CellCount(), value);
}
