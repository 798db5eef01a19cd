/*
 * Turns the battle's incoming server messages into calls on BattleOperations and the client
 * screens. PlayBattleCommand finds a handler by message id in a fixed table and runs it. Each
 * handler reads its fields in wire order and lets CheckStreamEnd judge the body before it changes
 * anything, so a rejected message leaves state as it was. Most handlers go through ActiveBody and
 * are dropped while no battle is running. Proceed_Game_Finished, Proceed_Unit_State and
 * InventoryUpdate take the body with RequireBody and also run outside a battle.
 */
#include "game/client/BattleHandlers.h"

#include "engine/core/Log.h"
#include "engine/core/MemoryFile.h"
#include "game/client/BattleLink.h"
#include "game/client/BattleOperations.h"
#include "game/client/ClientScreens.h"
#include "game/client/Command.h"
#include "game/client/MessageIds.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/ScreenNameTable.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/map/MapDynamicObject.h"
#include "game/model/units/Unit.h"

#include <optional>
#include <tuple>
#include <utility>

namespace {

using Ops = BattleOperations;

/// The body of a battle message that needs the battle running; null (dropped) otherwise.
MemoryFile* ActiveBody(const Command& command)
{
    // The battle check comes first, so a message arriving with no battle running is dropped before
    // its body is looked at.
    if (!BattleLink::Instance().IsActive())
        return nullptr;
    return RequireBody(command);
}

// Reads exactly N raw bytes into the array; the fixed records passed here (battle result, unit
// state, condition, status effect) are such byte arrays.
template <size_t N>
void ReadBlock(MemoryFile& body, std::array<uint8_t, N>& block)
{
    body.Read(block.data(), static_cast<int32_t>(N));
}

/// A battle message of plain numbers that needs the battle running: reads `Fields` in order, checks
/// the body, and only then hands them to `apply`.
template <typename... Fields, typename Apply>
bool ApplyActive(const IntrusivePtr<Command>& command, Apply apply)
{
    MemoryFile* body = ActiveBody(*command);
    if (!body)
        return false;
    // The tuple starts zeroed, and the comma fold reads its members strictly left to right. So
    // ApplyActive<uint64_t, int32_t> reads the player id and then the value, as on the wire.
    std::tuple<Fields...> fields{};
    std::apply([body](auto&... field) { ((*body >> field), ...); }, fields);
    if (!CheckStreamEnd(*command))
        return false;
    // Reached only when CheckStreamEnd accepted the body; apply gets the fields as arguments in
    // the same order.
    std::apply(apply, fields);
    return true;
}

CellPoint ReadCell(MemoryFile& body)
{
    CellPoint cell;
    body >> cell.x >> cell.y;
    return cell;
}

// Looked up linearly by FindBattleHandler; an id missing here is one the battle does not play.
const std::pair<int16_t, GameClient::Handler> kBattleHandlers[] = {
    {MessageId::kLeaveGame, &Proceed_Leave_Game},
    {MessageId::kGameFinished, &Proceed_Game_Finished},
    {MessageId::kPlayerState, &Proceed_Player_State},
    {MessageId::kUnitState, &Proceed_Unit_State},
    {MessageId::kActionPoints, &Proceed_Action_Points},
    {MessageId::kAttackResult, &Proceed_Attack_Result},
    {MessageId::kStatusEffect, &Proceed_Status_Effect},
    {MessageId::kMapObjects, &Proceed_Map_Objects},
    {MessageId::kTurnChange, &Proceed_Turn_Change},
    {MessageId::kEndTurn, &Proceed_End_Turn},
    {MessageId::kContainerOpened, &Proceed_Container_Opened},
    {MessageId::kInventoryUpdate, &InventoryUpdate},
    {MessageId::kSwitchWeapon, &Proceed_Switch_Weapon},
    {MessageId::kUseStuffAtCell, &Proceed_Use_Stuff_At_Cell},
    {MessageId::kUseStuff, &Proceed_Use_Stuff},
    {MessageId::kPlaceTrap, &Proceed_Place_Trap},
};

} // namespace

bool Proceed_Leave_Game(const IntrusivePtr<Command>& command)
{
    return ApplyActive<uint64_t>(command, [](uint64_t playerId) { Ops::Get().OnPlayerQuit(playerId); });
}

bool Proceed_Game_Finished(const IntrusivePtr<Command>& command)
{
    // Needs no running battle: the result is stored and the finish screen shown even when the
    // battle link is no longer active.
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    BattleLink::BattleResultRecord result{};
    ReadBlock(*body, result);
    if (!CheckStreamEnd(*command))
        return false;
    BattleLink::Instance().SetBattleResult(result);
    ClientScreens::Get().SwitchToGameFinishScreen();
    return true;
}

bool Proceed_Player_State(const IntrusivePtr<Command>& command)
{
    return ApplyActive<uint64_t, int32_t>(
        command, [](uint64_t playerId, int32_t value) { Ops::Get().SetParticipantValue(playerId, value); });
}

bool Proceed_Unit_State(const IntrusivePtr<Command>& command)
{
    // Also taken without the battle running; the unit id precedes the fixed state block.
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    uint64_t unitId = 0;
    Ops::UnitStateBlock block{};
    *body >> unitId;
    ReadBlock(*body, block);
    if (!CheckStreamEnd(*command))
        return false;
    Ops::Get().SetUnitStateBlock(unitId, block);
    return true;
}

bool Proceed_Action_Points(const IntrusivePtr<Command>& command)
{
    return ApplyActive<uint64_t, uint8_t, uint8_t>(command, [](uint64_t unitId, uint8_t first, uint8_t second) {
        Ops::Get().SetUnitStatusBytes(unitId, first, second);
    });
}

bool Proceed_Attack_Result(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = ActiveBody(*command);
    if (!body)
        return false;
    uint64_t unitId = 0;
    Ops::ConditionBlock block{};
    uint8_t first = 0;
    uint8_t second = 0;
    *body >> unitId;
    // Wire order: unit id, then the condition block, then two single bytes after it.
    ReadBlock(*body, block);
    *body >> first >> second;
    if (!CheckStreamEnd(*command))
        return false;
    Ops::Get().OnAttackResult(unitId, block, first, second);
    return true;
}

bool Proceed_Status_Effect(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = ActiveBody(*command);
    if (!body)
        return false;
    Ops::StatusEffectRecord record{};
    ReadBlock(*body, record);
    if (!CheckStreamEnd(*command))
        return false;
    Ops::Get().OnStatusEffects(record);
    return true;
}

bool Proceed_Map_Objects(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = ActiveBody(*command);
    if (!body)
        return false;
    int16_t count = 0;
    *body >> count;
    Ops::MapObjectList objects;
    // A zero or negative count reads no object. The loop also stops at an overrun, so an oversized
    // count cannot create objects past the body's end. The list is applied only if CheckStreamEnd
    // accepts the body.
    for (int16_t i = 0; i < count && !body->IsOverrun(); ++i)
    {
        // Each object starts as a plain placeholder; Read fills in what the message carries.
        IntrusivePtr<MapDynamicObject> object =
            MakeIntrusive<MapDynamicObject>(MapDynamicObject::kKindPlain, 0, CellPoint{}, 0);
        object->Read(*body);
        objects.push_back(object);
    }
    if (!CheckStreamEnd(*command))
        return false;
    Ops::Get().OnMapObjects(objects);
    return true;
}

bool Proceed_Turn_Change(const IntrusivePtr<Command>& command)
{
    return ApplyActive<uint64_t, int32_t>(
        command, [](uint64_t playerId, int32_t value) { Ops::Get().OnTurnChange(playerId, value); });
}

bool Proceed_End_Turn(const IntrusivePtr<Command>& command)
{
    return ApplyActive<uint64_t>(command, [](uint64_t playerId) {
        Ops& operations = Ops::Get();
        // The field is cleared for every player ending a turn. Only the own player's end also
        // closes task screens, drops the pending object and resets the path preview.
        operations.ClearParticipantField(playerId);
        if (OwnPlayerData::Instance().IsOwnPlayer(playerId))
        {
            operations.CloseTaskScreens();
            operations.ClearPendingObject();
            operations.UpdatePathPreview(0);
        }
    });
}

bool Proceed_Container_Opened(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = ActiveBody(*command);
    if (!body)
        return false;
    uint64_t unitId = 0;
    uint64_t targetId = 0;
    *body >> unitId >> targetId;
    const IntrusivePtr<GameContainer> container = MakeIntrusive<GameContainer>(*body);
    if (!CheckStreamEnd(*command))
        return false;
    const OwnPlayerData& ownData = OwnPlayerData::Instance();
    const int slot = ownData.GetOwnUnitIndex(unitId);
    // A container opened by a unit outside the own squad is not played.
    if (slot < 0)
        return false;
    // May be -1 when the target is not an own unit; it is passed on as is.
    const int targetSlot = ownData.GetOwnUnitIndex(targetId);
    const std::optional<Ops::LiveUnit> unit = Ops::Get().FindLiveUnit(unitId);
    // A unit that is unknown or has no hit points left still counts as played, but spends nothing
    // and opens no screen.
    if (unit && unit->hitPoints > 0)
    {
        Ops::Get().SpendActionPoints(unitId, 1);
        ClientScreens::Get().ShowChangeStuff(slot, targetSlot, container);
    }
    return true;
}

bool InventoryUpdate(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    BattleLink& battle = BattleLink::Instance();
    uint64_t unitId = 0;
    *body >> unitId;
    const int slot = OwnPlayerData::Instance().GetOwnUnitIndex(unitId);
    // The unit is checked before the rest of the body is read, so an unknown unit stops here with
    // only a warning.
    if (slot < 0)
    {
        *GetLog() << LogLevel::Warning << "InventoryUpdate: unknown own unit ID: " << unitId << LogEnd();
        return false;
    }
    std::array<uint64_t, Unit::kEquipmentSlotCount> equipped{};
    // One equipped item id per equipment slot, in slot order.
    for (uint64_t& id : equipped)
        *body >> id;
    const IntrusivePtr<GameContainer> container = MakeIntrusive<GameContainer>(*body);
    if (!CheckStreamEnd(*command))
        return false;
    const IntrusivePtr<Unit> unit = OwnPlayerData::Instance().GetSquadUnit(slot);
    for (int i = 0; i < Unit::kEquipmentSlotCount; ++i)
        unit->SetEquippedId(i, equipped[static_cast<size_t>(i)]);
    OwnPlayerData::Instance().SetSquadUnit(slot, unit, container);

    // Outside a battle only the squad data is updated. Inside a battle, a unit missing from the
    // live units returns false even though the squad data above is already stored.
    if (battle.IsActive())
    {
        if (!Ops::Get().FindLiveUnit(unitId))
            return false;
        Ops::Get().OnSquadInventoryChanged(slot, unitId);
    }
    ClientScreens& screens = ClientScreens::Get();
    // The open inventory screen is refreshed; otherwise task screens are closed unless the
    // change-stuff screen is open.
    if (screens.IsOpen(ScreenName(ScreenNameTable::kUnitInventoryScreen)))
        screens.RefreshUnitInventory();
    else if (!screens.IsOpen(ScreenName(ScreenNameTable::kChangeStuffScreen)))
        Ops::Get().CloseTaskScreens();
    return true;
}

bool Proceed_Switch_Weapon(const IntrusivePtr<Command>& command)
{
    return ApplyActive<uint64_t>(command, [](uint64_t unitId) { Ops::Get().OnWeaponSwitched(unitId); });
}

bool Proceed_Use_Stuff_At_Cell(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = ActiveBody(*command);
    if (!body)
        return false;
    uint64_t unitId = 0;
    uint16_t prototypeId = 0;
    *body >> unitId >> prototypeId;
    const CellPoint cell = ReadCell(*body);
    if (!CheckStreamEnd(*command))
        return false;
    Ops::Get().OnUseStuffAtCell(unitId, cell, prototypeId);
    return true;
}

bool Proceed_Use_Stuff(const IntrusivePtr<Command>& command)
{
    return ApplyActive<uint64_t, uint64_t>(
        command, [](uint64_t unitId, uint64_t itemId) { Ops::Get().ConsumeStuff(unitId, itemId); });
}

bool Proceed_Place_Trap(const IntrusivePtr<Command>& command)
{
    return ApplyActive<uint64_t, uint16_t, uint16_t, uint64_t, uint16_t>(
        command, [](uint64_t ownerId, uint16_t first, uint16_t second, uint64_t trapId, uint16_t third) {
            // The five fields are passed on in wire order: owner id, two 16-bit values, trap id,
            // and another 16-bit value.
            Ops::Get().OnTrapPlaced(ownerId, first, second, trapId, third);
        });
}

GameClient::Handler FindBattleHandler(int16_t id)
{
    for (const auto& [handlerId, handler] : kBattleHandlers)
        if (handlerId == id)
            return handler;
    return nullptr;
}

bool PlayBattleCommand(const IntrusivePtr<Command>& command)
{
    if (!command)
        return false;
    bool played = false;
    // A message without a body is logged and counts as not played, which for a finish message also
    // releases the hold below.
    if (!command->GetBody())
        *GetLog() << LogLevel::Warning << "Packet data is NULL - ignored" << LogEnd();
    else if (const GameClient::Handler handler = FindBattleHandler(command->GetId()))
        played = handler(command);
    else
        return true; // queued during the battle, but nothing the battle plays
    // A finish message holds the client from the moment it was queued until the player closes the
    // finish screen; dropped here, no finish screen comes to end the hold.
    if (!played && command->GetId() == MessageId::kGameFinished)
    {
        *GetLog() << LogLevel::Warning << "GameFinished dropped: the client is no longer held" << LogEnd();
        GameClient::Instance().SetHold(false);
    }
    return played;
}
