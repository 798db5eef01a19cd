#pragma once

#include "engine/core/RefCountedObject.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <cstdint>

/// One point in time of a node's keyframe animation: any subset of position, rotation, scale and
/// colour that the node reaches at that time. Times are ms of the node's timer.
class Keyframe : public RefCountedObject
{
public:
    /// A keyframe at `time` that sets nothing and is not passed.
    explicit Keyframe(const int64_t& time) : m_time(time) {}

    void SetPosition(const Vector3& position);
    void SetPositionXYZ(float x, float y, float z);
    void SetRotation(const float& radians);
    void SetScale(const Vector2& scale);
    void SetScaleUniform(float scale);
    void SetColor(uint32_t argb);
    void ClearPosition() { m_hasPosition = false; }
    void ClearRotation() { m_hasRotation = false; }
    void ClearScale() { m_hasScale = false; }
    void ClearColor() { m_hasColor = false; }

    [[nodiscard]] int64_t GetTime() const { return m_time; }
    void SetTime(int64_t time) { m_time = time; }
    [[nodiscard]] const Vector3& GetPosition() const { return m_position; }
    [[nodiscard]] const float& GetRotation() const { return m_rotation; }
    [[nodiscard]] const Vector2& GetScale() const { return m_scale; }
    [[nodiscard]] uint32_t GetColor() const { return m_color; }
    [[nodiscard]] bool HasPosition() const { return m_hasPosition; }
    [[nodiscard]] bool HasRotation() const { return m_hasRotation; }
    [[nodiscard]] bool HasScale() const { return m_hasScale; }
    [[nodiscard]] bool HasColor() const { return m_hasColor; }
    /// Sets none of the four properties.
    [[nodiscard]] bool IsEmpty() const { return !m_hasPosition && !m_hasRotation && !m_hasScale && !m_hasColor; }

    [[nodiscard]] bool IsPassed() const { return m_passed; }
    void SetPassed(bool passed) { m_passed = passed; }

    /// Takes over every value and flag of `other` (its time included).
    void CopyFrom(const Keyframe& other);

private:
    int64_t m_time = 0;
    bool m_passed = false;
    Vector3 m_position{0.0f, 0.0f, 0.0f};
    bool m_hasPosition = false;
    float m_rotation = 0.0f;
    bool m_hasRotation = false;
    Vector2 m_scale{1.0f, 1.0f};
    bool m_hasScale = false;
    uint32_t m_color = 0xFFFFFFFFu;
    bool m_hasColor = false;
};
