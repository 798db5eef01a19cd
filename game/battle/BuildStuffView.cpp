#include "game/battle/BuildStuffView.h"

#include "engine/presentation/scene/Node.h"

// The weapon view comes with the battle toolbar.

IntrusivePtr<Node> BuildStuffView(const IntrusivePtr<Stuff>& /*stuff*/, const GameContainer& /*container*/,
                                  const UnitStats* /*stats*/)
{
    return nullptr;
}
