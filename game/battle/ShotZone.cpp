/*
 * Chooses which shot-zone picture a weapon shows, and computes the corners of the dispersion
 * cone's quad around the shooter.
 */
#include "game/battle/ShotZone.h"

#include <cmath>
#include <numbers>

namespace {

/// Cones narrower than this are not worth a picture.
constexpr float kNarrowestCone = 0.1f;

Vector2 Turned(Vector2 v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Vector2(v.x * c - v.y * s, v.x * s + v.y * c);
}

} // namespace

ShotZoneSprite ChooseShotZoneSprite(bool splash, float distance, float minimum, float maximum, float angle)
{
    if (splash)
        return distance >= minimum && distance <= maximum ? ShotZoneSprite::SplashCircle : ShotZoneSprite::None;
    // A distance equal to the maximum still counts as within reach and shows the cone.
    if (distance > maximum)
        return ShotZoneSprite::RangeEllipse;
    return angle > kNarrowestCone ? ShotZoneSprite::Sector : ShotZoneSprite::None;
}

std::array<Vector2, 4> ShotZoneSectorCorners(CellPoint direction, float angle)
{
    // Example: direction (1,0) turns to about (0.707, -0.707), which already has length 1.
    const Vector2 turned = Turned(Vector2(static_cast<float>(direction.x), static_cast<float>(direction.y)),
                                  -std::numbers::pi_v<float> / 4.0f);
    const float length = std::sqrt(turned.x * turned.x + turned.y * turned.y);
    if (length == 0.0f)
        return {Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f)};
    const Vector2 u(turned.x / length, turned.y / length);
    // The corners are the aim, the two cone edges at plus and minus half the angle, and the
    // origin, in quad order.
    return {u, Turned(u, angle / 2.0f), Vector2(0.0f, 0.0f), Turned(u, -angle / 2.0f)};
}
