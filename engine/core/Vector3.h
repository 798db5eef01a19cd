#pragma once

/// A three-component float vector: world positions of scene nodes (a larger z is further back).
struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    /// The process-wide zero vector.
    static const Vector3 kZero;

    void Clear() { x = y = z = 0.0f; }

    Vector3 operator+(const Vector3& other) const { return {x + other.x, y + other.y, z + other.z}; }
    Vector3 operator-(const Vector3& other) const { return {x - other.x, y - other.y, z - other.z}; }
    Vector3& operator+=(const Vector3& other);
    Vector3& operator-=(const Vector3& other);
    bool operator==(const Vector3& other) const = default;

    /// Component 0 (x), 1 (y) or 2 (z); the index must be one of those.
    float& operator[](int index);
    float operator[](int index) const;

    /// Multiplies every component by `factor` in place.
    void Scale(float factor);
    /// A copy with every component multiplied by `factor`.
    [[nodiscard]] Vector3 Scaled(float factor) const { return {x * factor, y * factor, z * factor}; }
};

inline constexpr Vector3 Vector3::kZero{0.0f, 0.0f, 0.0f};
