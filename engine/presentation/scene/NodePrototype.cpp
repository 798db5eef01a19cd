/*
 * Builds, copies and destroys emitter rules, with the full Sound and PlayList headers included
 * here.
 */
#include "engine/presentation/scene/NodePrototype.h"

#include "engine/presentation/sound/PlayList.h"
#include "engine/presentation/sound/Sound.h"

NodePrototype::NodePrototype() = default;

// The copy starts from a freshly built base object, so it does not take over the reference count
// of `other`; every rule field is copied.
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
