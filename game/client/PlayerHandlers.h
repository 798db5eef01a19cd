#pragma once

#include "engine/core/IntrusivePtr.h"

class Command;

/// Message 17, the game server's answer to the ticket: byte accepted; when accepted, the account's
/// male flag and the server's u64 file time. Refused: the "Error: cannot enter GameServer" box with
/// the launcher restart. Accepted (and read exactly to its end): logs "Ticket used.", marks the
/// client entered, records the server clock, plays the entry sound and holds the dispatch until the
/// screens that follow the entry release it.
bool Proceed_Enter_Game_Server(const IntrusivePtr<Command>& command);
