#pragma once

#include "engine/core/IntrusivePtr.h"

class GameContainer;
class Node;
class Stuff;
struct UnitStats;

/// The view of a weapon in a weapon slot: its icon with the ammunition its owner's container holds
/// for it and for its under-barrel upgrade, each a small icon with its round count. Null for what is
/// no weapon (a medical kit, armour). `stats` (may be null) marks a weapon the unit cannot use.
[[nodiscard]] IntrusivePtr<Node> BuildStuffView(const IntrusivePtr<Stuff>& stuff, const GameContainer& container,
                                                const UnitStats* stats);
