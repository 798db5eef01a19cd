#pragma once

#include "engine/core/IntrusivePtr.h"

#include <vector>

class Command;
class PlayerInfo;

// The handlers of the player and location messages. Each reads its body into records of its own
// and checks it whole (CheckStreamEnd) before anything is applied: a body cut short, a count beyond
// the body or bytes left over drop the message and change nothing. The own player's records live in
// the battle link; the screens are reached through ClientScreens.

/// Message 17, the game server's answer to the ticket: byte accepted; when accepted, the account's
/// male flag and the server's u64 file time. Refused: the "Error: cannot enter GameServer" box with
/// the launcher restart. Accepted (and read exactly to its end): logs "Ticket used.", marks the
/// client entered, records the server clock and the male flag, plays the entry sound and holds the
/// dispatch until the screens that follow the entry release it.
bool Proceed_Enter_Game_Server(const IntrusivePtr<Command>& command);

/// Message 9: s16 count, count x {u64 player id, string name, u16 level}: the account's players.
/// With players: releases the hold and selects the first one (SendSelectPlayer); without: the switch
/// to team creation.
bool Proceed_Player_List(const IntrusivePtr<Command>& command);
/// Message 16: the own player record, the storage and three squad units each with its container;
/// they replace the own records, and the lobby's player panel is refreshed outside a battle.
bool Proceed_Player_Data(const IntrusivePtr<Command>& command);
/// Message 18: byte reason (no body counts as 0). Disconnects; reason 0 shuts the client down at
/// once, any other shows its text in the box whose button restarts the launcher.
bool Proceed_Logout(const IntrusivePtr<Command>& command);
/// Message 19: another player's record and three units with their 14-byte appearance blocks, for
/// the player information screen.
bool Proceed_Player_Details(const IntrusivePtr<Command>& command);
/// Message 20: one unit record; it replaces the own squad unit of that id, whose container's
/// capacity becomes the unit's "maxstuffcount". Another unit, or no own player yet, is dropped.
bool Proceed_Unit_Update(const IntrusivePtr<Command>& command);
/// Message 51: u16 area id and the online player list: the own player's area and the client's list;
/// refreshes the lobby or switches to it. Dropped while there is no own player yet.
bool Proceed_Enter_Location(const IntrusivePtr<Command>& command);
/// Message 52: one online player: replaces the entry of that name (creating the list when there is
/// none); for the own name also the own silence end.
bool Proceed_Online_Player_Update(const IntrusivePtr<Command>& command);
/// Message 53: string player name, removed from the online player list.
bool Proceed_Online_Player_Remove(const IntrusivePtr<Command>& command);
/// Message 55: s16 count, count x {u16 area id, s16 players, u16 leading clan id}: the areas'
/// counters, reset first; an unknown area id is logged and skipped.
bool Proceed_World_Info(const IntrusivePtr<Command>& command);

/// The account's players as the last message 9 listed them.
[[nodiscard]] const std::vector<IntrusivePtr<PlayerInfo>>& GetAccountPlayers();

/// Messages that change the own player's record cannot be applied before message 16 brought it: false,
/// with the warning "Client: command <id> before the own player's data: dropped", while there is none.
[[nodiscard]] bool HasOwnPlayer(const Command& command);
