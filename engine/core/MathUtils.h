#pragma once

#include "engine/core/Vector2.h"

#include <cmath>
#include <concepts>
#include <limits>
#include <utility>
#include <vector>

// Numeric helpers shared by the scene graph, the GUI, the battle map and the battle. Everything is
// single precision: the map generator and the shot arcs must compute exactly as the server does.

/// Pi and its multiples as the single-precision constants the engine uses.
inline constexpr float kPi = 3.14159265f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kTwoPi = 6.2831855f;

/// floor(x + 0.5): halves round up.
[[nodiscard]] float Round(float x);

/// The precise functions on a float.
[[nodiscard]] float Acos(float x);
[[nodiscard]] float Sin(float x);
[[nodiscard]] float Cos(float x);

/// Cosine from a 4096-entry table: the entry nearest to the angle, no interpolation. For the
/// per-frame rotation of scene nodes.
[[nodiscard]] float FastCos(float x);
/// Sine from the same table, read a quarter turn earlier.
[[nodiscard]] float FastSin(float x);

/// `value` as the integer type `To`, never undefined: a float is truncated toward zero, NaN gives 0,
/// and a value beyond `To`'s range (an infinity included) gives the nearest end of it. Values that come
/// from data files or the network are converted through here, so a hostile one yields a clamped
/// number instead of whatever the machine makes of an overflowing conversion.
template <std::integral To, class From>
[[nodiscard]] To ClampedCast(From value)
{
    constexpr To kLowest = std::numeric_limits<To>::min();
    constexpr To kHighest = std::numeric_limits<To>::max();
    if constexpr (std::floating_point<From>)
    {
        if (std::isnan(value))
            return 0;
        // The float nearest to kHighest may lie above it (2^31 for int32_t): compared as such, every
        // value below it truncates to a number in range.
        if (value >= static_cast<From>(kHighest))
            return kHighest;
        if (value <= static_cast<From>(kLowest))
            return kLowest;
        return static_cast<To>(value);
    }
    else
    {
        if (std::cmp_greater(value, kHighest))
            return kHighest;
        if (std::cmp_less(value, kLowest))
            return kLowest;
        return static_cast<To>(value);
    }
}

/// |a - b| <= tolerance.
[[nodiscard]] bool NearlyEqual(float a, float b, float tolerance);

void Swap(float& a, float& b);

/// A power that never yields NaN: 0^0 = 1, 0^e = 0 otherwise (negative e included); a negative base
/// with a whole exponent keeps its sign for odd exponents; with a fractional exponent it gives 0.
[[nodiscard]] float SafePow(float base, float exponent);

/// Whether `point` lies in the rectangle spanned by two opposite corners (in any order), with a
/// tolerance of 0.0001 on every side.
[[nodiscard]] bool PointInRect(const Vector2& point, const Vector2& corner1, const Vector2& corner2);

/// Solves for the polynomial of degree n - 1 through the n points (xs[i], ys[i]) by Gauss-Jordan
/// elimination in single precision (n = ys.size(), at most 30; xs must hold at least n values). On
/// success ys holds the coefficients c0 .. c(n-1) and the result is false. Returns true (failed) for a
/// singular system; ys is then partly transformed.
[[nodiscard]] bool FitPolynomial(std::vector<float> xs, std::vector<float>& ys);

/// The sum of coefficients[i] * x^i, in float.
[[nodiscard]] float EvaluatePolynomial(const std::vector<float>& coefficients, float x);
