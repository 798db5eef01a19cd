#include "game/model/names/Percent.h"

int TruncatedPercent(float fraction)
{
    // The product must be rounded to float before the truncation.
    const float percent = fraction * 100.0f;
    return static_cast<int>(percent);
}
