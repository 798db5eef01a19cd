#include "game/battle/BattleGame.h"

#include "engine/presentation/scene/Node.h"

// Status effects, shots and their labels (message 209) come with the battle's events.

IntrusivePtr<Node> BuildStatusLabel(const std::string& /*line3*/, const std::string& /*line2*/,
                                    const std::string& /*caption*/, const IntrusivePtr<Node>& /*icon*/)
{
    return nullptr;
}

bool BattleGame::OnStatusEffects(const BattleOperations::StatusEffectRecord& /*record*/)
{
    return false;
}

void BattleGame::ShowProjectile(CellPoint /*from*/, CellPoint /*to*/, float /*startHeight*/, float /*arcHeight*/,
                                int32_t /*flightTimeMs*/)
{
}
