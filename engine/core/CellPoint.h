#pragma once

#include <cstdint>

/// A map cell: two signed 16-bit coordinates, x first, 4 bytes in all (also its form in messages).
/// All arithmetic is 16-bit and wraps.
struct CellPoint
{
    int16_t x = 0;
    int16_t y = 0;

    constexpr CellPoint() = default;
    constexpr CellPoint(int16_t xValue, int16_t yValue) : x(xValue), y(yValue) {}

    bool operator==(const CellPoint& other) const = default;

    /// Coordinate 0 (x) or 1 (y); the index must be one of those.
    int16_t& operator[](int index);
    int16_t operator[](int index) const;

    CellPoint operator+(const CellPoint& other) const;
    CellPoint operator-(const CellPoint& other) const;
    CellPoint operator*(int factor) const;
    CellPoint& operator+=(const CellPoint& other);
    CellPoint& operator-=(const CellPoint& other);
    CellPoint& operator*=(int factor);

    /// x * x + y * y truncated to 16 bits; meaningful while the sum is at most 32767.
    [[nodiscard]] int16_t LengthSquared() const;
    /// 0 when LengthSquared is 0, else its square root.
    [[nodiscard]] float Length() const;
};

static_assert(sizeof(CellPoint) == 4, "a cell point travels as one 32-bit value");
