/*
 * Declares the adapter through which the protocol layer reaches the battle: one read-only query
 * about a live unit, plus void notifications that carry a message's decoded values. Several of the
 * notifications have a BattleGame method of the same name in the other files, and those methods
 * return bool where these return nothing.
 */
#pragma once

#include "game/client/BattleOperations.h"

/// The battle game as the protocol layer sees it: each operation that a battle message's handler
/// calls goes to the `BattleGame` singleton. Installed by the program's composition root.
class BattleGameOperations : public BattleOperations
{
public:
    // The only query of the interface; [[nodiscard]] turns a caller that drops the answer into a
    // compiler warning.
    [[nodiscard]] std::optional<LiveUnit> FindLiveUnit(uint64_t unitId) const override;

    // From here on every override returns void, so the protocol layer cannot tell whether an id
    // was found and acted on.
    void OnPlayerQuit(uint64_t playerId) override;
    void SetParticipantValue(uint64_t playerId, int32_t value) override;
    void SetUnitStateBlock(uint64_t unitId, const UnitStateBlock& block) override;
    void SetUnitStatusBytes(uint64_t unitId, uint8_t first, uint8_t second) override;
    void OnAttackResult(uint64_t unitId, const ConditionBlock& block, uint8_t first, uint8_t second) override;
    void OnStatusEffects(const StatusEffectRecord& record) override;
    void OnMapObjects(const MapObjectList& objects) override;
    void OnTurnChange(uint64_t playerId, int32_t value) override;
    void ClearParticipantField(uint64_t playerId) override;
    void CloseTaskScreens() override;
    void ClearPendingObject() override;
    void UpdatePathPreview(int mode) override;
    void SpendActionPoints(uint64_t unitId, int points) override;
    void OnSquadInventoryChanged(int slot, uint64_t unitId) override;
    void OnWeaponSwitched(uint64_t unitId) override;
    void OnUseStuffAtCell(uint64_t unitId, CellPoint cell, uint16_t prototypeId) override;
    void ConsumeStuff(uint64_t unitId, uint64_t itemId) override;
    // BattleGame::OnTrapPlaced takes the same five values, naming them side, trap prototype id,
    // trap item id and placement.
    void OnTrapPlaced(uint64_t ownerId, uint16_t first, uint16_t second, uint64_t trapItemId, uint16_t third) override;
};
