/*
 * Keeps the installed battle operations in a function-local static. While none is installed, Get
 * returns a static default instance whose operations all do nothing.
 */
#include "game/client/BattleOperations.h"

#include "game/model/map/MapDynamicObject.h"

namespace {

std::unique_ptr<BattleOperations>& Installed()
{
    static std::unique_ptr<BattleOperations> operations;
    return operations;
}

} // namespace

BattleOperations& BattleOperations::Get()
{
    static BattleOperations fallback;
    return Installed() ? *Installed() : fallback;
}

void BattleOperations::Install(std::unique_ptr<BattleOperations> operations)
{
    Installed() = std::move(operations);
}
