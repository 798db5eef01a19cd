/*
 * Single-precision math helpers: thin wrappers over the standard functions, a table-driven cosine
 * and sine, a power that avoids NaN, a tolerant rectangle test, and polynomial fitting by
 * Gauss-Jordan elimination. FastCos and FastSin share one cosine table through TableLookup, and
 * FitPolynomial builds its rows with SafePow.
 */
#include "engine/core/MathUtils.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kTableSize = 4096;
constexpr int32_t kTableMask = kTableSize - 1;
constexpr size_t kMaxPolynomialPoints = 30;

// 4096 / (2 * pi) with pi as a float constant, rounded to float (651.8986).
const float kTableScale = static_cast<float>(kTableSize) / (2.0f * kPi);

const std::array<float, kTableSize>& CosineTable()
{
    // Built once, on first use; entry i holds cos(2*pi*i/4096), computed in double.
    static const std::array<float, kTableSize> table = [] {
        std::array<float, kTableSize> values{};
        for (int i = 0; i < kTableSize; ++i)
            values[i] = static_cast<float>(std::cos(2.0 * M_PI * i / kTableSize));
        return values;
    }();
    return table;
}

// The product is rounded to float, then to the nearest integer (ties to even), then masked, which
// also wraps negative angles into the table.
float TableLookup(float scaledAngle)
{
    const long long index = std::llrint(scaledAngle);
    return CosineTable()[static_cast<size_t>(static_cast<uint64_t>(index) & kTableMask)];
}

bool HasFraction(float value)
{
    return std::trunc(value) != value;
}

} // namespace

float Round(float x)
{
    // Round(2.5) is 3 and Round(-2.5) is -2.
    return std::floor(x + 0.5f);
}

float Acos(float x)
{
    return std::acos(x);
}

float Sin(float x)
{
    return std::sin(x);
}

float Cos(float x)
{
    return std::cos(x);
}

float FastCos(float x)
{
    // Example: FastCos(kPi) scales to about 2048, the entry that holds -1.
    const float scaled = x * kTableScale;
    return TableLookup(scaled);
}

float FastSin(float x)
{
    // cos(x - pi/2) equals sin(x). Example: FastSin(0) scales to about -1024, which the mask turns
    // into entry 3072, cos(3*pi/2), near 0.
    const float shifted = x - kHalfPi;
    const float scaled = shifted * kTableScale;
    return TableLookup(scaled);
}

bool NearlyEqual(float a, float b, float tolerance)
{
    return std::fabs(a - b) <= tolerance;
}

void Swap(float& a, float& b)
{
    const float t = a;
    a = b;
    b = t;
}

float SafePow(float base, float exponent)
{
    // Tested before pow, so a zero base with a negative exponent gives 0 instead of infinity.
    if (base == 0.0f)
        return exponent == 0.0f ? 1.0f : 0.0f;
    if (exponent == 0.0f)
        return 1.0f;
    if (!HasFraction(exponent))
    {
        const float magnitude = std::pow(std::fabs(base), exponent);
        // An odd exponent halves to a fraction: SafePow(-2, 3) has magnitude 8, and 1.5 has a
        // fraction, so the result is -8.
        const bool odd = HasFraction(exponent / 2.0f);
        return base < 0.0f && odd ? -magnitude : magnitude;
    }
    // pow of a negative base with a fractional exponent would be NaN, so such cases give 0.
    return base > 0.0f ? std::pow(base, exponent) : 0.0f;
}

bool PointInRect(const Vector2& point, const Vector2& corner1, const Vector2& corner2)
{
    constexpr float kTolerance = 0.0001f;
    float minX = corner1.x;
    float maxX = corner2.x;
    float minY = corner1.y;
    float maxY = corner2.y;
    if (minX > maxX)
        Swap(minX, maxX);
    if (minY > maxY)
        Swap(minY, maxY);
    return minX - kTolerance <= point.x && point.x <= maxX + kTolerance && minY - kTolerance <= point.y &&
           point.y <= maxY + kTolerance;
}

bool FitPolynomial(std::vector<float> xs, std::vector<float>& ys)
{
    const size_t n = ys.size();
    assert(n <= kMaxPolynomialPoints && xs.size() >= n);
    if (n > kMaxPolynomialPoints || xs.size() < n)
        return true;

    // Row r holds xs[r]^0 .. xs[r]^(n-1); solving this system against ys yields the coefficients.
    std::array<std::array<float, kMaxPolynomialPoints>, kMaxPolynomialPoints> a{};
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c)
            a[r][c] = SafePow(xs[r], static_cast<float>(c));

    for (size_t i = 0; i < n; ++i)
    {
        // Only the next row is ever tried as a replacement, so repeated exchanges alternate between
        // the two rows; the limit ends the search for a usable pivot.
        size_t exchanges = 0;
        while (NearlyEqual(a[i][i], 0.0f, 0.0000001f))
        {
            if (i + 1 >= n || exchanges >= n - i + 1)
                return true;
            // Earlier columns are already zero in both rows, so the exchange starts at column i.
            for (size_t k = i; k < n; ++k)
                Swap(a[i][k], a[i + 1][k]);
            Swap(ys[i], ys[i + 1]);
            ++exchanges;
        }

        // Each step scales the pivot row to 1 and clears column i from every other row. It writes
        // into the copies b and y, so each update reads the matrix as it stood before the step.
        // Example: the points (0,1) and (1,3) give the rows [1,0] and [1,1]; step 0 turns row 1
        // into [0,1] with y 2, so ys ends as 1, 2, which is 1 + 2x.
        const float f = 1.0f / a[i][i];
        auto b = a;
        std::vector<float> y(ys);
        for (size_t j = 0; j < n; ++j)
        {
            if (j == i)
            {
                for (size_t k = i; k < n; ++k)
                    b[j][k] = f * a[j][k];
                y[j] = f * ys[j];
            }
            else
            {
                for (size_t k = i; k < n; ++k)
                    b[j][k] = a[j][k] - a[i][k] * a[j][i] * f;
                y[j] = ys[j] - ys[i] * a[j][i] * f;
            }
        }
        a = b;
        ys = y;
    }
    return false;
}

float EvaluatePolynomial(const std::vector<float>& coefficients, float x)
{
    float sum = 0.0f;
    for (size_t i = 0; i < coefficients.size(); ++i)
        sum += coefficients[i] * std::pow(x, static_cast<float>(i));
    return sum;
}
