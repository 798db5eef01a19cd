/*
 * Checks how the shot-zone helpers turn an aim into a drawn hint. `ChooseShotZoneSprite` is driven
 * by a table of splash flag, distance and cone width against a 2..7 cell reach. The splash cases
 * show a circle only within that reach, inclusive at both ends. The other cases show a range
 * ellipse beyond reach, nothing for a cone of 0.1 or less, and otherwise a sector.
 * `ShotZoneSectorCorners` is checked for the four points of the cone drawn around the aim.
 */
#include "game/battle/ShotZone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ShotZoneTest, SpriteByWeaponDistanceAndCone)
{
    const struct
    {
        const char* name;
        bool splash;
        float distance;
        float angle;
        ShotZoneSprite sprite;
    } cases[] = {
        // A splash weapon reaching 2..7 cells.
        {"blast within reach", true, 5.0f, 0.0f, ShotZoneSprite::SplashCircle},
        {"blast at the minimum", true, 2.0f, 0.0f, ShotZoneSprite::SplashCircle},
        {"blast at the maximum", true, 7.0f, 0.0f, ShotZoneSprite::SplashCircle},
        {"blast too near", true, 1.0f, 0.0f, ShotZoneSprite::None},
        {"blast beyond reach", true, 7.5f, 0.0f, ShotZoneSprite::None},
        // Other weapons reaching 7 cells.
        {"aimed beyond reach: the range", false, 7.5f, 0.5f, ShotZoneSprite::RangeEllipse},
        {"at the maximum with a narrow cone", false, 7.0f, 0.05f, ShotZoneSprite::None},
        {"at the maximum with a wide cone", false, 7.0f, 0.5f, ShotZoneSprite::Sector},
        {"a cone of exactly 0.1", false, 3.0f, 0.1f, ShotZoneSprite::None},
    };
    // Every case passes the same reach of 2 to 7 cells, so only the splash flag, distance and
    // angle vary.
    for (const auto& c : cases)
        EXPECT_EQ(ChooseShotZoneSprite(c.splash, c.distance, 2.0f, 7.0f, c.angle), c.sprite) << c.name;
}

TEST(ShotZoneTest, SectorCornersSpanTheConeAroundTheAim)
{
    // (1, 1) runs along the screen's x axis once turned by -pi/4.
    const std::array<Vector2, 4> cone = ShotZoneSectorCorners(CellPoint(3, 3), 0.5f);
    // The corners lie on the unit circle whatever the aim's length, so (3, 3) gives a tip at (1,
    // 0). Corners 1 and 3 sit half the 0.5 cone (0.25) to either side of it, and corner 2 is the
    // origin.
    const Vector2 expected[4] = {{1.0f, 0.0f}, {std::cos(0.25f), std::sin(0.25f)}, {0.0f, 0.0f},
                                 {std::cos(0.25f), -std::sin(0.25f)}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(cone[static_cast<size_t>(i)].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(cone[static_cast<size_t>(i)].y, expected[i].y, 1e-5f) << i;
    }
    // (1, -1) turns to (0, -1).
    const std::array<Vector2, 4> up = ShotZoneSectorCorners(CellPoint(2, -2), 0.0f);
    EXPECT_NEAR(up[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(up[0].y, -1.0f, 1e-5f);

    // Aiming at the own cell has no direction: no cone, and no division by zero.
    for (const Vector2& corner : ShotZoneSectorCorners(CellPoint(0, 0), 0.5f))
    {
        EXPECT_EQ(corner.x, 0.0f);
        EXPECT_EQ(corner.y, 0.0f);
    }
}

} // namespace
