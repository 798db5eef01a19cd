/*
 * Math helpers for the particle vector and colour types: normalising through FastInverseSqrt,
 * angles and rotation through the standard library, and packing a float colour into ARGB.
 */
#include "engine/presentation/resources/UtilityMath.h"

#include <cmath>
#include <cstring>

float FastInverseSqrt(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits = 0x5F3759DFu - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y * (1.5f - 0.4999f * x * y * y);
}

UtilityVector& UtilityVector::Normalize()
{
    const float factor = FastInverseSqrt(x * x + y * y);
    x *= factor;
    y *= factor;
    return *this;
}

float UtilityVector::Angle() const
{
    return std::atan2(y, x);
}

float UtilityVector::Angle(const UtilityVector& other) const
{
    UtilityVector a = *this;
    UtilityVector b = other;
    a.Normalize();
    b.Normalize();
    return std::acos(a.Dot(b));
}

UtilityVector& UtilityVector::Rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // rx is held apart because the new y still needs the old x.
    const float rx = x * c - y * s;
    y = x * s + y * c;
    x = rx;
    return *this;
}

namespace {

uint32_t Channel(float value)
{
    // Each channel is scaled by 255, rounded to nearest and clamped: 0.5 gives 128 (127.5 rounds
    // up), -0.2 gives 0 and 1.3 gives 255.
    const long rounded = std::lround(value * 255.0f);
    return static_cast<uint32_t>(rounded < 0 ? 0 : rounded > 255 ? 255 : rounded);
}

} // namespace

uint32_t UtilityColor::GetARGB() const
{
    return (Channel(a) << 24) + (Channel(r) << 16) + (Channel(g) << 8) + Channel(b);
}
