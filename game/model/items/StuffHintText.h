#pragma once

#include "engine/core/IntrusivePtr.h"

#include <string>

class GameContainer;
class Stuff;
struct UnitStats;

/// Why the unit of `stats` (null: not checked) at player `level` (0: not checked) cannot use `item`:
/// a heading and one line per unmet requirement (level, skill, ammunition in `items` when given);
/// empty when nothing is missing.
[[nodiscard]] std::string GetStuffRequirementText(const IntrusivePtr<Stuff>& item, const UnitStats* stats, int level,
                                                  const GameContainer* items);

/// The hover text of an item: category, coloured name with its modification words, the
/// kind-specific text and, with `full`, the requirements (when stats are given), action point
/// cost, stack count, weight and wear. Empty for a null item or one without a prototype.
[[nodiscard]] std::string GetStuffHintText(const IntrusivePtr<Stuff>& item, const UnitStats* stats, int level,
                                           const GameContainer* items, bool full);
