#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Vector3.h"

#include <cstdint>
#include <string>

class Keyframe;
class NodePrototype;
class XMLElement;
struct SpriteAnimation;
struct SpriteInfo;

// Readers of the node-file elements that carry a node's animation and sprite description. Each
// value is the text of a named child element; unknown children are skipped. The node file reader
// calls them and applies the result to the node.

/// "keyframe": "time" must come first (a value before it makes the keyframe invalid: null); a
/// second "time" starts a new keyframe and the values read before it are lost. "position" (x, y,
/// z; missing 0), "rotation" (radians), "scale" (x, y; missing 1), "color" (decimal, 0x hex or
/// leading-0 octal).
[[nodiscard]] IntrusivePtr<Keyframe> ReadKeyframe(const XMLElement& element);

/// "prototype": the emitter rule. "count", "spawnrate" (ms) as integers; "optional" and
/// "attached" by their presence; "randomvelocity" and "randomacceleration" by their presence, a
/// non-empty text giving the range; "sound" and "playlist" loaded through the sound manager.
[[nodiscard]] IntrusivePtr<NodePrototype> ReadNodePrototype(const XMLElement& element);

/// "mesh": changes `info` child by child in document order ("width" also sets the bound width and
/// centres the anchor, so "anchorx" and "boundwidth" must follow it to survive).
void ReadSpriteInfoElement(const XMLElement& element, SpriteInfo& info);

/// "animation": changes the frame animation record child by child.
void ReadAnimationElement(const XMLElement& element, SpriteAnimation& animation);

/// The x, y and z children of a vector element; missing components keep `defaults`.
[[nodiscard]] Vector3 ReadVectorElement(const XMLElement& element, const Vector3& defaults);
