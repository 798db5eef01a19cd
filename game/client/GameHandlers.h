#pragma once

#include "engine/core/IntrusivePtr.h"

class Command;

// The handlers of the game list, the pre-game room and the start of a battle that the lobby
// dispatch plays (the battle's own messages go to the battle game's queue).

/// Message 102: s16 count, count x {game record, byte password flag}. Reads and checks only; the
/// lobby's game list is not built yet.
bool Proceed_Game_List(const IntrusivePtr<Command>& command);
/// Message 103: a game record and the room's slots. Reads and checks only; the pre-game screen is
/// not built yet.
bool Proceed_Pre_Game_Info(const IntrusivePtr<Command>& command);
/// Message 204: the battle's start data, kept whole for the battle start (BattleLink::m_startBattle),
/// which reads it; without a battle start the message is logged as not handled and dropped.
bool Proceed_Game_Started(const IntrusivePtr<Command>& command);
