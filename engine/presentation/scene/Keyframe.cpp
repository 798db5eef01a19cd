/*
 * Setters for a keyframe's animated properties: each one stores its value and raises the matching
 * has-flag, so a keyframe applies only the properties set on it. The Clear methods drop the flag
 * but keep the value.
 */
#include "engine/presentation/scene/Keyframe.h"

void Keyframe::SetPosition(const Vector3& position)
{
    m_position = position;
    m_hasPosition = true;
}

void Keyframe::SetPositionXYZ(float x, float y, float z)
{
    SetPosition(Vector3(x, y, z));
}

void Keyframe::SetRotation(const float& radians)
{
    m_rotation = radians;
    m_hasRotation = true;
}

void Keyframe::SetScale(const Vector2& scale)
{
    m_scale = scale;
    m_hasScale = true;
}

void Keyframe::SetScaleUniform(float scale)
{
    SetScale(Vector2(scale, scale));
}

void Keyframe::SetColor(uint32_t argb)
{
    m_color = argb;
    m_hasColor = true;
}

// Copied field by field, so the passed flag and the values behind cleared flags come along too.
void Keyframe::CopyFrom(const Keyframe& other)
{
    m_time = other.m_time;
    m_passed = other.m_passed;
    m_position = other.m_position;
    m_hasPosition = other.m_hasPosition;
    m_rotation = other.m_rotation;
    m_hasRotation = other.m_hasRotation;
    m_scale = other.m_scale;
    m_hasScale = other.m_hasScale;
    m_color = other.m_color;
    m_hasColor = other.m_hasColor;
}
