#pragma once

#include "engine/core/IntrusivePtr.h"

class Command;

// The handlers of the game list, the pre-game room and the start of a battle that the lobby
// dispatch plays (the battle's own messages go to the battle game's queue: BattleHandlers.h).

/// Message 102: s16 count, count x {GameInfo, byte password flag}, for the lobby's game list (only
/// while the lobby stands). An entry cut short ends the list (the earlier ones stay) and, like bytes
/// left over, logs "Recieved game list unprocessed".
bool Proceed_Game_List(const IntrusivePtr<Command>& command);
/// Message 103: a GameInfo and the room's slots: the pre-game screen is refreshed, or switched to.
/// Bytes after the slots are not checked; a body cut short is dropped.
bool Proceed_Pre_Game_Info(const IntrusivePtr<Command>& command);
/// Message 204, outside a battle: the message becomes the battle's start data (its body unread, for
/// the battle start), and the switch to the battle screen starts.
bool Proceed_Game_Started(const IntrusivePtr<Command>& command);
