#pragma once

#include <cstdint>

// The two-component vector and the four-float colour of the drawing helpers (particle systems).
// Kept apart from the engine's Vector2: normalising here uses the fast inverse square root, and
// particle motion depends on exactly that.

/// 1 / sqrt(x) by the bit-level estimate and one Newton step with 0.4999.
[[nodiscard]] float FastInverseSqrt(float x);

struct UtilityVector {
    float x = 0;
    float y = 0;

    UtilityVector() = default;
    UtilityVector(float vx, float vy) : x(vx), y(vy) {}

    UtilityVector operator+(const UtilityVector& v) const { return {x + v.x, y + v.y}; }
    UtilityVector operator-(const UtilityVector& v) const { return {x - v.x, y - v.y}; }
    UtilityVector operator*(float s) const { return {x * s, y * s}; }
    UtilityVector& operator+=(const UtilityVector& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    [[nodiscard]] float Dot(const UtilityVector& v) const { return x * v.x + y * v.y; }
    /// Scales by the fast inverse square root of the squared length; returns itself.
    UtilityVector& Normalize();
    /// atan2(y, x).
    [[nodiscard]] float Angle() const;
    /// The angle between both vectors: arc cosine of the dot product of both normalised.
    [[nodiscard]] float Angle(const UtilityVector& other) const;
    UtilityVector& Rotate(float angle);
};

struct UtilityColor {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    void Clear() { r = g = b = a = 0; }
    UtilityColor operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    UtilityColor operator+(const UtilityColor& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    UtilityColor& operator+=(const UtilityColor& c)
    {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    /// ARGB with each channel x 255 rounded; channels outside 0..1 are clamped so that one never
    /// spills into the next.
    [[nodiscard]] uint32_t GetARGB() const;
};
