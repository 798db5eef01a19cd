/*
 * Implements the battle operations by forwarding each call to the battle game singleton,
 * discarding any result it returns. Most methods are one-line relays. A few do the work themselves
 * through the game's accessors: clearing a participant's field, spending a unit's action points,
 * and refitting a unit after its squad inventory changed. Every call does nothing when the unit
 * list, unit or participant list it needs is absent.
 */
#include "game/battle/BattleGameOperations.h"

#include "game/battle/BattleGame.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/GameScreen.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/map/MapDynamicObject.h"
#include "game/model/world/GameParticipantList.h"

namespace {

// Every operation reaches the game through this accessor, so all of them act on the single current
// battle.
BattleGame& Game()
{
    return BattleGame::Instance();
}

} // namespace

std::optional<BattleOperations::LiveUnit> BattleGameOperations::FindLiveUnit(uint64_t unitId) const
{
    return Game().FindLiveUnit(unitId);
}

void BattleGameOperations::OnPlayerQuit(uint64_t playerId)
{
    (void)Game().OnPlayerQuit(playerId);
}

void BattleGameOperations::SetParticipantValue(uint64_t playerId, int32_t value)
{
    (void)Game().SetParticipantValue(playerId, value);
}

void BattleGameOperations::SetUnitStateBlock(uint64_t unitId, const UnitStateBlock& block)
{
    (void)Game().SetUnitStateBlock(unitId, block);
}

void BattleGameOperations::SetUnitStatusBytes(uint64_t unitId, uint8_t first, uint8_t second)
{
    (void)Game().SetUnitStatusBytes(unitId, first, second);
}

// The status bytes become signed here, so 0xFF reaches the game as -1 and 0x80 as -128.
void BattleGameOperations::OnAttackResult(uint64_t unitId, const ConditionBlock& block, uint8_t first, uint8_t second)
{
    (void)Game().OnAttackResult(unitId, block, static_cast<int8_t>(first), static_cast<int8_t>(second));
}

void BattleGameOperations::OnStatusEffects(const StatusEffectRecord& record)
{
    (void)Game().OnStatusEffects(record);
}

void BattleGameOperations::OnMapObjects(const MapObjectList& objects)
{
    Game().OnMapObjects(objects);
}

void BattleGameOperations::OnTurnChange(uint64_t playerId, int32_t value)
{
    (void)Game().OnTurnChange(playerId, value);
}

void BattleGameOperations::ClearParticipantField(uint64_t playerId)
{
    // A battle without a participant list ignores the call.
    if (const IntrusivePtr<GameParticipantList>& participants = Game().GetParticipants())
        (void)participants->ClearField(playerId);
}

void BattleGameOperations::CloseTaskScreens()
{
    Game().CloseTaskScreens();
}

void BattleGameOperations::ClearPendingObject()
{
    Game().ClearPendingObject();
}

void BattleGameOperations::UpdatePathPreview(int mode)
{
    Game().UpdatePathPreview(mode);
}

void BattleGameOperations::SpendActionPoints(uint64_t unitId, int points)
{
    const IntrusivePtr<BattleUnitList>& units = Game().GetUnitList();
    // An unknown or dead unit spends nothing, and no error is reported.
    if (const IntrusivePtr<BattleUnit> unit = units ? units->FindAliveUnit(unitId) : nullptr)
        unit->SpendActionPoints(points, false);
}

void BattleGameOperations::OnSquadInventoryChanged(int slot, uint64_t unitId)
{
    BattleGame& game = Game();
    const IntrusivePtr<BattleUnitList>& units = game.GetUnitList();
    const IntrusivePtr<BattleUnit> unit = units ? units->FindAliveUnit(unitId) : nullptr;
    if (!unit)
        return;
    // The unit takes the container held in the own player's squad slot, so its status icons must
    // be redrawn after it.
    unit->SetContainer(OwnPlayerData::Instance().GetSquadContainer(slot));
    UpdateUnitStatusIcons(unit);
    // Only the selected unit's panel and action need refreshing. Mode 0 leaves aiming, and item 0
    // makes the game pick the weapon from the new container.
    if (unit->GetId() == game.GetSelectedUnitId())
    {
        if (game.GetGameScreen())
            game.GetGameScreen()->UpdateUnitPanel(unit);
        game.RefreshSelectedUnit(0, 0);
    }
}

void BattleGameOperations::OnWeaponSwitched(uint64_t unitId)
{
    (void)Game().OnWeaponSwitched(unitId);
}

void BattleGameOperations::OnUseStuffAtCell(uint64_t unitId, CellPoint cell, uint16_t prototypeId)
{
    (void)Game().OnUseStuffAtCell(unitId, cell, prototypeId);
}

void BattleGameOperations::ConsumeStuff(uint64_t unitId, uint64_t itemId)
{
    (void)Game().ConsumeStuff(unitId, itemId);
}

void BattleGameOperations::OnTrapPlaced(uint64_t ownerId, uint16_t first, uint16_t second, uint64_t trapItemId,
                                        uint16_t third)
{
    (void)Game().OnTrapPlaced(ownerId, first, second, trapItemId, third);
}
