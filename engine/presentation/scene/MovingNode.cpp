/*
 * Moves a sprite node each frame by its velocity, with an optional acceleration and turn mode, and
 * then hands on to the animated sprite update. Free helpers measure a vector, turn it and give its
 * direction angle.
 */
#include "engine/presentation/scene/MovingNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kShortVector = 0.000001f;

} // namespace

float VectorLength(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vector3 TurnVector(const Vector3& v, float radians)
{
    // A near-zero vector is returned as it is instead of being turned.
    if (VectorLength(v) < kShortVector)
        return v;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // A plain 2D rotation: a quarter turn takes (1, 0) to (0, 1).
    return Vector3(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

float DirectionAngle(const Vector3& v)
{
    const float length = VectorLength(v);
    if (length < kShortVector)
        return 0.0f;
    const float ux = v.x / length;
    const float uy = v.y / length;
    // Clamped because rounding can push the unit component just past ±1. For uy >= 0 the angle is
    // mirrored, so (-1, 0, 0) gives 2pi, not 0.
    float angle = std::acos(std::clamp(-ux, -1.0f, 1.0f));
    if (uy >= 0.0f)
        angle = 2.0f * std::numbers::pi_v<float> - angle;
    return angle;
}

IntrusivePtr<HierarchyNode> MovingNode::Clone(bool /*withEmitterRule*/) const
{
    IntrusivePtr<MovingNode> copy(new MovingNode(*this));
    // The copy's world transform and colours are worked out again from its copied local values.
    copy->UpdateWorldTransform();
    copy->UpdateColors();
    return copy;
}

Vector3 MovingNode::GetAcceleration() const
{
    return m_acceleration.value_or(Vector3(0.0f, 0.0f, 0.0f));
}

void MovingNode::Update()
{
    UpdateMotion();
}

void MovingNode::UpdateMotion()
{
    const int64_t now = GetTimerTime();
    // Skipped on the first call, when there is no earlier time, and whenever the clock has not
    // moved on. dt is in seconds: 16 ms gives 0.016.
    if (m_lastMotionTime != 0 && m_lastMotionTime < now)
    {
        const float dt = static_cast<float>(now - m_lastMotionTime) * 0.001f;
        Vector3 velocity = m_velocity;
        if (m_acceleration)
            velocity = Vector3(velocity.x + m_acceleration->x * dt, velocity.y + m_acceleration->y * dt,
                               velocity.z + m_acceleration->z * dt);
        if (m_turnMode == TurnSteady)
            velocity = TurnVector(velocity, dt * m_turnRate);
        // Only acceleration and steady turning are stored back. The sway below bends this frame's
        // step alone.
        SetMotionVector(velocity);
        if (m_turnMode == TurnSway)
        {
            // One sway per second; reduced to the second first so long run times keep their precision.
            const double phase = static_cast<double>(now % 1000) * 2.0 * std::numbers::pi * 0.001;
            const float sway = static_cast<float>(std::sin(phase)) * m_turnRate;
            velocity = TurnVector(velocity, sway);
        }
        Vector3 position = GetPosition();
        // Only x and y move: a velocity of (100, 0, 0) over 16 ms adds 1.6 to x.
        position.x += dt * velocity.x;
        position.y += dt * velocity.y;
        SetPosition(position, true);
    }
    m_lastMotionTime = now;
    AnimatedSpriteNode::Update();
}
