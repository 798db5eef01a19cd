#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>

class PlayList;
class Sound;

/// The emitter rule of a node: how many copies of itself (and its template children) the node
/// spawns, how often, and with what random motion.
class NodePrototype : public RefCountedObject
{
public:
    NodePrototype();
    NodePrototype(const NodePrototype& other);
    ~NodePrototype() override;

    /// Most copies per emission that a node file may ask for.
    static constexpr int kMaxCount = 1000;

    /// Copies spawned per emission (0 .. kMaxCount when read from a file).
    int count = 1;
    /// Copies are optional effects, dropped first at low detail levels.
    bool optional = false;
    /// Copies join the emitter's parent instead of the scene root.
    bool attached = false;
    /// ms between emissions; 0 = only in a burst.
    int64_t spawnRate = 0;
    int64_t lastEmissionTime = 0;
    bool randomVelocity = false;
    int randomVelocityRange = 0;
    bool randomAcceleration = false;
    int randomAccelerationRange = 0;
    IntrusivePtr<Sound> sound;
    IntrusivePtr<PlayList> playList;
};
