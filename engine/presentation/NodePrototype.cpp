/*
 * Defines NodePrototype's constructors and destructor.
 */
#include "engine/presentation/NodePrototype.h"

#include "engine/presentation/PlayList.h"
#include "engine/presentation/Sound.h"

NodePrototype::NodePrototype() = default;

// Each listed member is taken from the source, but the RefCountedObject base is
// default-constructed rather than copied, so the copy starts with its own base state.
NodePrototype::NodePrototype(const NodePrototype& other)
    : RefCountedObject(),
      count(other.count),
      optional(other.optional),
      attached(other.attached),
      spawnRate(other.spawnRate),
      lastEmissionTime(other.lastEmissionTime),
      randomVelocity(other.randomVelocity),
      randomVelocityRange(other.randomVelocityRange),
      randomAcceleration(other.randomAcceleration),
      randomAccelerationRange(other.randomAccelerationRange),
      sound(other.sound),
      playList(other.playList)
{
}

NodePrototype::~NodePrototype() = default;
