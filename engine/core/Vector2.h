#pragma once

/// A two-component float vector: screen positions, offsets and directions. Plain value.
struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float xValue, float yValue) : x(xValue), y(yValue) {}

    /// The process-wide zero vector.
    static const Vector2 kZero;

    void Clear() { x = y = 0.0f; }

    Vector2 operator+(const Vector2& other) const { return {x + other.x, y + other.y}; }
    Vector2 operator-(const Vector2& other) const { return {x - other.x, y - other.y}; }
    Vector2 operator*(float scale) const { return {x * scale, y * scale}; }
    Vector2& operator+=(const Vector2& other);
    Vector2& operator-=(const Vector2& other);
    Vector2& operator*=(float scale);
    bool operator==(const Vector2& other) const = default;

    [[nodiscard]] float Dot(const Vector2& other) const { return x * other.x + y * other.y; }
    [[nodiscard]] float LengthSquared() const { return x * x + y * y; }
    /// 0 for a zero vector, else the square root of LengthSquared.
    [[nodiscard]] float Length() const;
    /// Scales to length 1 (multiplying by 1 / length) unless the length is 0; returns the old length.
    float Normalize();
    /// True when the length is below 1e-6.
    [[nodiscard]] bool IsZero() const;
    /// Angle in radians, measured from (-1, 0): (0, -1) gives pi/2, (1, 0) pi, (-1, 0) 2 pi; 0 for a
    /// zero vector.
    [[nodiscard]] float GetAngle() const;
    /// Rotates by `angle` radians with the precise sine and cosine; a zero vector stays as it is.
    void Rotate(float angle);
};

inline constexpr Vector2 Vector2::kZero{0.0f, 0.0f};
