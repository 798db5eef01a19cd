#pragma once

#include "engine/core/CellPoint.h"

#include <array>
#include <cstdint>
#include <string>

class GameContainer;
class NewTeam;
struct GameInfo;
struct GameSetup;

// The requests of the client to the game server, one sender each. A sender checks its condition,
// writes the body and hands the message to GameClient::Send. Each returns what the send returned
// (true: queued), or false when its condition does not hold; none logs of its own (a failed send
// logs in the game client). "Own unit": a unit of the own squad (OwnPlayerData::IsOwnUnit).

/// 13: the new team.
bool SendCreateTeam(const NewTeam& team);
/// 15: u64 player id.
bool SendSelectPlayer(uint64_t playerId);
/// 51: u16 area id (0xFFFF: back from the shop).
bool SendEnterLocation(uint16_t areaId);
/// 21: the u32 the shop assortment held last carries first, 0 without one.
bool SendOpenShop();
/// 18, no body; only while connected (else nothing is sent).
bool SendLogout();
/// 76: string partner name; refused for the own player's name (compared exactly).
bool SendTradeInvite(const std::string& partnerName);
/// 77, no body.
bool SendTradeAccept();
/// 81: u64 item id.
bool SendDropStuff(uint64_t itemId);
/// 85: u16 item count, then each item's u64 id in the container's order.
bool SendTradeOffer(const GameContainer& offer);
/// 83 when `agree`, else 84; no body.
bool SendTradeAgreement(bool agree);
/// 82, no body.
bool SendTradeConfirm();
/// 80, no body.
bool SendTradeCancel();
/// 101: the new game.
bool SendCreateGame(const GameSetup& setup);
/// 104: u64 game id, string password.
bool SendJoinGame(uint64_t gameId, const std::string& password);
/// 105: the changed game.
bool SendUpdateGame(const GameInfo& game);
/// 201, no body.
bool SendLeaveGame();
/// 109: byte ready.
bool SendSetReady(uint8_t ready);
/// 110, no body.
bool SendStartGame();
/// 106: string player name, byte (0 kick, 1 ban).
bool SendKickPlayer(const std::string& playerName, uint8_t ban);
/// 107: byte from slot, byte to slot.
bool SendMovePlayer(uint8_t fromSlot, uint8_t toSlot);
/// 108: byte slot, byte closed.
bool SendSetSlotClosed(uint8_t slot, uint8_t closed);
/// 212, no body; only in the own turn. Clears the turn first, so a second call sends nothing.
bool SendEndTurn();
/// 208: u64 unit id, cell; an own unit alive on the battle map with at least 1 action point.
bool SendMoveUnit(uint64_t unitId, CellPoint cell);
/// 213: u64 unit id, cell; own unit.
bool SendUseDoor(uint64_t unitId, CellPoint cell);
/// 214: u64 unit id, u64 map object id; own unit, in a battle.
bool SendOpenContainer(uint64_t unitId, uint64_t objectId);
/// 215: u64 unit id, the container; own unit, in a battle.
bool SendChangeStuff(uint64_t unitId, const GameContainer& container);
/// 57, outside a battle only: the own storage, then per squad slot the three equipped ids and the
/// unit's container. An equipped id whose item is not in the unit's container, or does not fit its
/// slot, is set to 0 in the unit itself first. Refreshes the lobby's player panel.
bool SendSaveInventory();
/// 217: u64 unit id, the three equipped ids, the container; in a battle.
bool SendInventoryUpdate(uint64_t unitId, const std::array<uint64_t, 3>& equipped, const GameContainer& container);
/// 218: u64 unit id; own unit.
bool SendSwitchWeapon(uint64_t unitId);
/// 219: u64 unit id, cell, u16; own unit.
bool SendAttack(uint64_t unitId, CellPoint cell, uint16_t value);
/// 220: u64 unit id, cell, u16; own unit.
bool SendUseStuffAtCell(uint64_t unitId, CellPoint cell, uint16_t value);
/// 221: u64 unit id, u64 item id; own unit.
bool SendUseStuff(uint64_t unitId, uint64_t itemId);
/// 222: u64 unit id, u64 item id; own unit.
bool SendPlaceTrap(uint64_t unitId, uint64_t itemId);
