#pragma once

#include "engine/core/IntrusivePtr.h"
#include "game/client/GameClient.h"

#include <cstdint>

class Command;

// The handlers of the battle's messages (201..222). The game client queues these messages while a
// battle runs; the battle game's dispatch plays them one at a time through PlayBattleCommand. Each
// handler reads its body into values of its own, checks it whole and only then hands the values to
// the battle game (BattleOperations) and the screens (ClientScreens). Those marked "active" drop
// their message unless the battle's active flag is set; 202 and 205 apply also after it was cleared.

/// 201: u64 player id; active. BattleOperations::OnPlayerQuit.
bool Proceed_Leave_Game(const IntrusivePtr<Command>& command);
/// 202: the 28-byte result record into the battle link's result; the switch to the finish screen.
bool Proceed_Game_Finished(const IntrusivePtr<Command>& command);
/// 203: u64 player id, i32 value; active. BattleOperations::SetParticipantValue.
bool Proceed_Player_State(const IntrusivePtr<Command>& command);
/// 205: u64 unit id, 14-byte appearance block. BattleOperations::SetUnitStateBlock.
bool Proceed_Unit_State(const IntrusivePtr<Command>& command);
/// 206: u64 unit id, two bytes; active. BattleOperations::SetUnitStatusBytes.
bool Proceed_Action_Points(const IntrusivePtr<Command>& command);
/// 207: u64 unit id, 18-byte condition block, two bytes; active. BattleOperations::OnAttackResult.
bool Proceed_Attack_Result(const IntrusivePtr<Command>& command);
/// 209: the 31-byte status effect record; active. BattleOperations::OnStatusEffects.
bool Proceed_Status_Effect(const IntrusivePtr<Command>& command);
/// 210: s16 count, count x MapDynamicObject; active. BattleOperations::OnMapObjects.
bool Proceed_Map_Objects(const IntrusivePtr<Command>& command);
/// 211: u64 player id, i32 value; active. BattleOperations::OnTurnChange.
bool Proceed_Turn_Change(const IntrusivePtr<Command>& command);
/// 212: u64 player id; active. Clears the player's turn field; for the own player also closes the
/// task screens, drops the pending way points and clears the path preview.
bool Proceed_End_Turn(const IntrusivePtr<Command>& command);
/// 216: u64 unit id, u64 target id, a container; active. For an own unit alive on the map: it spends
/// one action point and the change-stuff screen shows the container.
bool Proceed_Container_Opened(const IntrusivePtr<Command>& command);
/// 217: u64 unit id, three u64 equipped ids, a container: the own squad unit's equipment and
/// container; refreshes the battle's unit and the item screens. Another unit logs
/// "InventoryUpdate: unknown own unit ID: " and changes nothing.
bool InventoryUpdate(const IntrusivePtr<Command>& command);
/// 218: u64 unit id; active. BattleOperations::OnWeaponSwitched.
bool Proceed_Switch_Weapon(const IntrusivePtr<Command>& command);
/// 220: u64 unit id, u16 item prototype id, cell (two s16); active. BattleOperations::OnUseStuffAtCell.
bool Proceed_Use_Stuff_At_Cell(const IntrusivePtr<Command>& command);
/// 221: u64 unit id, u64 item id; active. BattleOperations::ConsumeStuff.
bool Proceed_Use_Stuff(const IntrusivePtr<Command>& command);
/// 222: u64 owner player id, u16, u16, u64 trap item id, u16; active. BattleOperations::OnTrapPlaced.
bool Proceed_Place_Trap(const IntrusivePtr<Command>& command);

/// The handler of a battle message id; null for an id the battle does not play.
[[nodiscard]] GameClient::Handler FindBattleHandler(int16_t id);
/// Plays one queued battle message: its handler's result. A message without body logs "Packet data
/// is NULL - ignored" and gives false; an id the battle does not play is dropped silently (true). A
/// finish message (202) that is not applied releases the client's hold that its queueing set.
bool PlayBattleCommand(const IntrusivePtr<Command>& command);
