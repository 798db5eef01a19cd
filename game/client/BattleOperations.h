#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class MapDynamicObject;

/// What the battle messages' handlers hand to the battle game: one operation per message, with the
/// values read from its body. The battle game installs its implementation (`Install`); until then
/// the default one does nothing, so the handlers read and check their messages and nothing is shown.
class BattleOperations
{
public:
    static constexpr int kUnitStateBlockSize = 14;
    static constexpr int kConditionBlockSize = 18;
    static constexpr int kStatusEffectSize = 31;
    using UnitStateBlock = std::array<uint8_t, kUnitStateBlockSize>;
    using ConditionBlock = std::array<uint8_t, kConditionBlockSize>;
    using StatusEffectRecord = std::array<uint8_t, kStatusEffectSize>;
    using MapObjectList = std::vector<IntrusivePtr<MapDynamicObject>>;

    /// A unit on the battle map as the request senders and the item handlers need it.
    struct LiveUnit
    {
        int hitPoints = 0;
        /// Both counters together (what the unit can still do this turn).
        int actionPoints = 0;
    };

    virtual ~BattleOperations() = default;

    /// The installed battle game, or the default one.
    [[nodiscard]] static BattleOperations& Get();
    /// Replaces the implementation; null restores the default.
    static void Install(std::unique_ptr<BattleOperations> operations);

    /// The unit with this id on the battle map (not yet removed as dead); nothing when there is no
    /// battle or no such unit.
    [[nodiscard]] virtual std::optional<LiveUnit> FindLiveUnit(uint64_t unitId) const
    {
        (void)unitId;
        return std::nullopt;
    }

    virtual void OnPlayerQuit(uint64_t playerId) { (void)playerId; }
    virtual void SetParticipantValue(uint64_t playerId, int32_t value) { (void)playerId, (void)value; }
    virtual void SetUnitStateBlock(uint64_t unitId, const UnitStateBlock& block) { (void)unitId, (void)block; }
    virtual void SetUnitStatusBytes(uint64_t unitId, uint8_t first, uint8_t second)
    {
        (void)unitId, (void)first, (void)second;
    }
    virtual void OnAttackResult(uint64_t unitId, const ConditionBlock& block, uint8_t first, uint8_t second)
    {
        (void)unitId, (void)block, (void)first, (void)second;
    }
    virtual void OnStatusEffects(const StatusEffectRecord& record) { (void)record; }
    virtual void OnMapObjects(const MapObjectList& objects) { (void)objects; }
    virtual void OnTurnChange(uint64_t playerId, int32_t value) { (void)playerId, (void)value; }
    /// Clears the player's turn field in the participant list (GameParticipantList::ClearField).
    virtual void ClearParticipantField(uint64_t playerId) { (void)playerId; }
    virtual void CloseTaskScreens() {}
    /// Drops the pending way points.
    virtual void ClearPendingObject() {}
    virtual void UpdatePathPreview(int mode) { (void)mode; }
    /// The unit on the battle map spends action points (not from its move points).
    virtual void SpendActionPoints(uint64_t unitId, int points) { (void)unitId, (void)points; }
    /// A squad unit's container changed during the battle: its battle unit takes the slot's squad
    /// container, its status icons are refreshed and, when it is the selected unit, the battle
    /// screen's unit panel and the selection.
    virtual void OnSquadInventoryChanged(int slot, uint64_t unitId) { (void)slot, (void)unitId; }
    virtual void OnWeaponSwitched(uint64_t unitId) { (void)unitId; }
    virtual void OnUseStuffAtCell(uint64_t unitId, CellPoint cell, uint16_t prototypeId)
    {
        (void)unitId, (void)cell, (void)prototypeId;
    }
    virtual void ConsumeStuff(uint64_t unitId, uint64_t itemId) { (void)unitId, (void)itemId; }
    virtual void OnTrapPlaced(uint64_t ownerId, uint16_t first, uint16_t second, uint64_t trapItemId, uint16_t third)
    {
        (void)ownerId, (void)first, (void)second, (void)trapItemId, (void)third;
    }
};
