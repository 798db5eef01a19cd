/*
 * Out-of-line arithmetic, length, angle and rotation operations of Vector2, using the trigonometry
 * from MathUtils.
 */
#include "engine/core/Vector2.h"

#include "engine/core/MathUtils.h"

#include <cmath>

Vector2& Vector2::operator+=(const Vector2& other)
{
    x += other.x;
    y += other.y;
    return *this;
}

Vector2& Vector2::operator-=(const Vector2& other)
{
    x -= other.x;
    y -= other.y;
    return *this;
}

Vector2& Vector2::operator*=(float scale)
{
    x *= scale;
    y *= scale;
    return *this;
}

float Vector2::Length() const
{
    const float squared = LengthSquared();
    return squared == 0.0f ? 0.0f : std::sqrt(squared);
}

float Vector2::Normalize()
{
    const float length = Length();
    if (length != 0.0f)
    {
        const float inverse = 1.0f / length;
        x *= inverse;
        y *= inverse;
    }
    return length;
}

bool Vector2::IsZero() const
{
    return Length() < 0.000001f;
}

float Vector2::GetAngle() const
{
    if (IsZero())
        return 0.0f;
    Vector2 unit = *this;
    unit.Normalize();
    // Acos of the dot with (-1, 0) gives 0 to pi, and the sign of y picks the half: (0, 1) gives
    // pi/2 with y not negative, so 2 pi - pi/2 = 3 pi/2.
    const float angle = Acos(unit.Dot(Vector2(-1.0f, 0.0f)));
    return unit.y < 0.0f ? angle : kTwoPi - angle;
}

void Vector2::Rotate(float angle)
{
    if (IsZero())
        return;
    const float c = Cos(angle);
    const float s = Sin(angle);
    // Both results go into locals first, so the y formula still reads the old x.
    const float newX = x * c - y * s;
    const float newY = x * s + y * c;
    x = newX;
    y = newY;
}
