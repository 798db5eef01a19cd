#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/Vector2.h"

#include <array>

/// Which picture previews a weapon's zone on the map.
enum class ShotZoneSprite
{
    None,
    /// The blast of a splash weapon around the target.
    SplashCircle,
    /// The reach of a weapon aimed beyond it, around the shooter.
    RangeEllipse,
    /// The dispersion cone of a weapon with a spread, from the shooter.
    Sector,
};

/// A splash weapon shows its blast only within [minimum, maximum]; another weapon shows its reach
/// when aimed beyond it, and its cone within reach when the cone is wider than 0.1.
[[nodiscard]] ShotZoneSprite ChooseShotZoneSprite(bool splash, float distance, float minimum, float maximum,
                                                  float angle);

/// The corners of the cone's quad (top-left, top-right, bottom-right, bottom-left) in cells before
/// the projection: the aim u (the direction turned by -pi/4 to the screen's diamond axes and
/// normalised), u turned by +angle/2, the shooter, u turned by -angle/2. A zero direction (aiming at
/// the own cell) has no cone: every corner is the shooter.
[[nodiscard]] std::array<Vector2, 4> ShotZoneSectorCorners(CellPoint direction, float angle);
