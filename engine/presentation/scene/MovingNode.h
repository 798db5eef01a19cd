#pragma once

#include "engine/presentation/scene/AnimatedSpriteNode.h"

#include <optional>

/// A node that moves by a velocity (units per second, in x and y only), optionally accelerating
/// and turning. The first update only notes the time; later ones integrate over the elapsed time.
class MovingNode : public AnimatedSpriteNode
{
public:
    enum ETurnMode
    {
        TurnNone = -1,
        /// The velocity turns by rate radians per second.
        TurnSteady = 0,
        /// The direction of motion sways by sin(time) * rate with a period of one second.
        TurnSway = 1,
    };

    MovingNode() = default;

    void Update() override;
    [[nodiscard]] IntrusivePtr<HierarchyNode> Clone(bool withEmitterRule) const override;

    void SetMotionVector(const Vector3& velocity) { m_velocity = velocity; }
    [[nodiscard]] const Vector3& GetMotionVector() const { return m_velocity; }
    void SetAcceleration(const Vector3& acceleration) { m_acceleration = acceleration; }
    /// The acceleration, or (0, 0, 0) without one.
    [[nodiscard]] Vector3 GetAcceleration() const;
    [[nodiscard]] bool HasAcceleration() const { return m_acceleration.has_value(); }

    void SetTurnMode(int mode, float rate)
    {
        m_turnMode = mode;
        m_turnRate = rate;
    }
    [[nodiscard]] int GetTurnMode() const { return m_turnMode; }
    [[nodiscard]] float GetTurnRate() const { return m_turnRate; }

protected:
    MovingNode(const MovingNode& other) = default;

    /// The motion step, then the keyframe and sprite parts.
    void UpdateMotion();

private:
    Vector3 m_velocity{0.0f, 0.0f, 0.0f};
    int64_t m_lastMotionTime = 0;
    int m_turnMode = TurnNone;
    float m_turnRate = 0.0f;
    std::optional<Vector3> m_acceleration;
};

/// The length of (x, y, z).
[[nodiscard]] float VectorLength(const Vector3& v);
/// Turns (x, y) by `radians`; a vector shorter than 1e-6 stays as it is. z is kept.
[[nodiscard]] Vector3 TurnVector(const Vector3& v, float radians);
/// The angle of the opposite of v in [0, 2pi]: (1, 0, 0) gives pi, (0, 1, 0) 3pi/2, (0, -1, 0)
/// pi/2; 0 for a vector shorter than 1e-6. Nodes turn to face their motion with it.
[[nodiscard]] float DirectionAngle(const Vector3& v);
