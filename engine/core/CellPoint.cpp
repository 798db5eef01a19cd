/*
 * Coordinate arithmetic on a pair of 16-bit cells wraps modulo 65536 instead of overflowing. Each
 * result is computed in a wider type and cut to its low 16 bits, and the compound operators reuse
 * the binary ones.
 */
#include "engine/core/CellPoint.h"

#include <cassert>
#include <cmath>

namespace {

int16_t Wrap(int value)
{
    // Keeps the low 16 bits as a signed value; for example, 40000 becomes -25536 and 32768 becomes
    // -32768.
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

} // namespace

int16_t& CellPoint::operator[](int index)
{
    assert(index == 0 || index == 1);
    return index == 0 ? x : y;
}

int16_t CellPoint::operator[](int index) const
{
    assert(index == 0 || index == 1);
    return index == 0 ? x : y;
}

CellPoint CellPoint::operator+(const CellPoint& other) const
{
    return {Wrap(x + other.x), Wrap(y + other.y)};
}

CellPoint CellPoint::operator-(const CellPoint& other) const
{
    return {Wrap(x - other.x), Wrap(y - other.y)};
}

CellPoint CellPoint::operator*(int factor) const
{
    // Multiply in unsigned arithmetic: only the low 16 bits survive, and no signed overflow occurs.
    return {Wrap(static_cast<int>(static_cast<uint32_t>(x) * static_cast<uint32_t>(factor) & 0xFFFFu)),
            Wrap(static_cast<int>(static_cast<uint32_t>(y) * static_cast<uint32_t>(factor) & 0xFFFFu))};
}

CellPoint& CellPoint::operator+=(const CellPoint& other)
{
    return *this = *this + other;
}

CellPoint& CellPoint::operator-=(const CellPoint& other)
{
    return *this = *this - other;
}

CellPoint& CellPoint::operator*=(int factor)
{
    return *this = *this * factor;
}

int16_t CellPoint::LengthSquared() const
{
    // The sum of squares wraps like the other operations; for example, (200, 0) gives 40000, which
    // becomes -25536.
    return Wrap(x * x + y * y);
}

float CellPoint::Length() const
{
    const int16_t squared = LengthSquared();
    // A squared length of zero returns 0 without calling sqrt.
    return squared == 0 ? 0.0f : std::sqrt(static_cast<float>(squared));
}
