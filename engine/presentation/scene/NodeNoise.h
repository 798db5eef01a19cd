#pragma once

#include "engine/core/RefCountedObject.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <cstdint>

/// Random jitter of a node's position and scale between two times.
class NodeNoise : public RefCountedObject
{
public:
    NodeNoise() = default;
    NodeNoise(const NodeNoise& other) : RefCountedObject(), frequency(other.frequency),
        positionAmplitude(other.positionAmplitude), scaleAmplitude(other.scaleAmplitude),
        lastOffsetTime(other.lastOffsetTime), hasBase(other.hasBase), basePosition(other.basePosition),
        baseScale(other.baseScale), positionOffset(other.positionOffset), scaleOffset(other.scaleOffset),
        timeBegin(other.timeBegin), timeEnd(other.timeEnd)
    {
    }

    /// ms between two new random offsets.
    int64_t frequency = 100;
    Vector3 positionAmplitude{0.0f, 0.0f, 0.0f};
    Vector2 scaleAmplitude{0.0f, 0.0f};
    int64_t lastOffsetTime = 0;
    /// The node's values without noise, once noted.
    bool hasBase = false;
    Vector3 basePosition{0.0f, 0.0f, 0.0f};
    Vector2 baseScale{1.0f, 1.0f};
    Vector3 positionOffset{0.0f, 0.0f, 0.0f};
    Vector2 scaleOffset{0.0f, 0.0f};
    int64_t timeBegin = 0;
    /// 0 = no end.
    int64_t timeEnd = 0;
};
