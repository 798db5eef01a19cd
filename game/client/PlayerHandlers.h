#pragma once

#include "engine/core/IntrusivePtr.h"

class Command;

// The handlers of the player and location messages. Each reads its body into values of its own and
// checks it whole (CheckStreamEnd) before anything is applied; a body cut short, a count beyond the
// body or bytes left over drop the message. Where a handler's effects on the player's records and
// the lobby are not built yet, it says so: it then reads and checks the body only.

/// Message 17, the game server's answer to the ticket: byte accepted; when accepted, the account's
/// male flag and the server's u64 file time. Refused: the "Error: cannot enter GameServer" box with
/// the launcher restart. Accepted (and read exactly to its end): logs "Ticket used.", marks the
/// client entered, records the server clock and the male flag, plays the entry sound and holds the
/// dispatch until the screens that follow the entry release it.
bool Proceed_Enter_Game_Server(const IntrusivePtr<Command>& command);

/// Message 9: s16 count, count x {u64 player id, string name, u16 level}. Reads and checks only;
/// the choice of the player is not built yet.
bool Proceed_Player_List(const IntrusivePtr<Command>& command);
/// Message 16: the player record, the storage, three units each with its container. Reads and
/// checks only; the own player's data is not stored yet.
bool Proceed_Player_Data(const IntrusivePtr<Command>& command);
/// Message 18: byte reason (no body counts as 0). Reads and checks only; the kick is not built yet.
bool Proceed_Logout(const IntrusivePtr<Command>& command);
/// Message 19: another player's record, three units each with its 14-byte look. Reads and checks
/// only; the player information screen is not built yet.
bool Proceed_Player_Details(const IntrusivePtr<Command>& command);
/// Message 20: one unit record. Reads and checks only; the squad is not updated yet.
bool Proceed_Unit_Update(const IntrusivePtr<Command>& command);
/// Message 51: u16 area id, the online player list. Reads and checks only.
bool Proceed_Enter_Location(const IntrusivePtr<Command>& command);
/// Message 52: one online player. Reads and checks only.
bool Proceed_Online_Player_Update(const IntrusivePtr<Command>& command);
/// Message 53: string player name. Reads and checks only.
bool Proceed_Online_Player_Remove(const IntrusivePtr<Command>& command);
/// Message 55: s16 count, count x {u16 area id, s16 players, u16 leading clan id}. Reads and
/// checks only.
bool Proceed_World_Info(const IntrusivePtr<Command>& command);

/// The end of a handler whose message has no reader yet: logs "Client: command not handled yet: "
/// with the id once, and drops the message (false).
bool NotHandledYet(const Command& command);
