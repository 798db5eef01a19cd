#pragma once

class MapItem;

/// Either control key is held: clicks and cursors then aim at friends and own traps as well.
[[nodiscard]] bool IsControlHeld();
/// A container left on the ground (its prototype is the bag): only its own cell reaches it.
[[nodiscard]] bool IsBag(const MapItem* container);
