/*
 * Names the 16-bit message ids that the client and the game server exchange; MessageTable.cpp keys
 * its rows by these names. Lobby messages lie below 200, and battle messages start at 200.
 */
#pragma once

#include <cstdint>

/// The ids of the game messages, both directions; an id that both sides use names one exchange.
namespace MessageId {

// Ids 7 and 13 have no row in the server message table.
inline constexpr int16_t kLogin = 7;
inline constexpr int16_t kPlayerList = 9;
inline constexpr int16_t kCreateTeam = 13;
inline constexpr int16_t kSelectPlayer = 15;
inline constexpr int16_t kPlayerData = 16;
// The client sends the ticket under this id (GameClient::EnterGameServer), and the table routes
// the server's message with the same id to Proceed_Enter_Game_Server.
inline constexpr int16_t kEnterGameServer = 17;
// GameClient::Disconnect sends this id before it closes the channel, and the server's message with
// the same id goes to Proceed_Logout.
inline constexpr int16_t kLogout = 18;
inline constexpr int16_t kPlayerDetails = 19;
inline constexpr int16_t kUnitUpdate = 20;
inline constexpr int16_t kOpenShop = 21;
inline constexpr int16_t kCloseShop = 22;
inline constexpr int16_t kEnterLocation = 51;
inline constexpr int16_t kOnlinePlayerUpdate = 52;
inline constexpr int16_t kOnlinePlayerRemove = 53;
inline constexpr int16_t kChat = 54;
inline constexpr int16_t kWorldInfo = 55;
inline constexpr int16_t kSaveInventory = 57;
// Of ids 76 to 85, the table has handlers for 76 to 78 and 82 to 85; 80 and 81 have no row.
inline constexpr int16_t kTradeInvite = 76;
inline constexpr int16_t kTradeAccept = 77;
inline constexpr int16_t kTradeContainer = 78;
inline constexpr int16_t kTradeCancel = 80;
inline constexpr int16_t kDropStuff = 81;
inline constexpr int16_t kTradeConfirm = 82;
inline constexpr int16_t kTradeAgree = 83;
inline constexpr int16_t kTradeDisagree = 84;
inline constexpr int16_t kTradeOffer = 85;
// Of ids 101 to 110, only 102 and 103 have rows in the server table.
inline constexpr int16_t kCreateGame = 101;
inline constexpr int16_t kGameList = 102;
inline constexpr int16_t kPreGameInfo = 103;
inline constexpr int16_t kJoinGame = 104;
inline constexpr int16_t kUpdateGame = 105;
inline constexpr int16_t kKickPlayer = 106;
inline constexpr int16_t kMovePlayer = 107;
inline constexpr int16_t kSetSlotClosed = 108;
inline constexpr int16_t kSetReady = 109;
inline constexpr int16_t kStartGame = 110;
/// The range of the battle messages, both ends included: queued while a battle runs.
inline constexpr int16_t kFirstBattle = 200;
inline constexpr int16_t kLastBattle = 223;
// These ids fall inside the battle range, so while a battle runs GameClient::Route sends them to
// the battle queue. Only 204 has a lobby handler, which is used when no battle runs.
inline constexpr int16_t kLeaveGame = 201;
inline constexpr int16_t kGameFinished = 202;
inline constexpr int16_t kPlayerState = 203;
inline constexpr int16_t kGameStarted = 204;
inline constexpr int16_t kUnitState = 205;
inline constexpr int16_t kActionPoints = 206;
inline constexpr int16_t kAttackResult = 207;
inline constexpr int16_t kMoveUnit = 208;
inline constexpr int16_t kStatusEffect = 209;
inline constexpr int16_t kMapObjects = 210;
inline constexpr int16_t kTurnChange = 211;
inline constexpr int16_t kEndTurn = 212;
inline constexpr int16_t kUseDoor = 213;
inline constexpr int16_t kOpenContainer = 214;
inline constexpr int16_t kChangeStuff = 215;
inline constexpr int16_t kContainerOpened = 216;
inline constexpr int16_t kInventoryUpdate = 217;
inline constexpr int16_t kSwitchWeapon = 218;
inline constexpr int16_t kAttack = 219;
inline constexpr int16_t kUseStuffAtCell = 220;
inline constexpr int16_t kUseStuff = 221;
inline constexpr int16_t kPlaceTrap = 222;

} // namespace MessageId
