#include "game/model/names/Percent.h"

#include "engine/core/MathUtils.h"

int TruncatedPercent(float fraction)
{
    // The product must be rounded to float before the truncation.
    const float percent = fraction * 100.0f;
    return ClampedCast<int>(percent);
}
