#pragma once

#include "engine/core/IntrusivePtr.h"

class Command;

// The handlers of the trade and shop messages. Each reads its body into values of its own and
// checks it whole before anything is applied. All of them ignore their message during a battle; the
// trade messages also when no trade screen stands, except the invitation, which is ignored when one
// does (and needs the lobby). The screens are reached through ClientScreens.

/// Message 21: u64 money, u16 free places, byte has assortment, then the assortment when that byte
/// is not 0: the own money, the battle link's assortment (kept when none came), and the shop screen
/// refreshed or switched to. Dropped while there is no own player yet.
bool Proceed_Open_Shop(const IntrusivePtr<Command>& command);
/// Message 76: string partner name.
bool Proceed_Trade_Invite(const IntrusivePtr<Command>& command);
/// Message 77: no body.
bool Proceed_Trade_Accept(const IntrusivePtr<Command>& command);
/// Message 78: the partner's container.
bool Proceed_Trade_Container(const IntrusivePtr<Command>& command);
/// Message 82: no body.
bool Proceed_Trade_Confirm(const IntrusivePtr<Command>& command);
/// Messages 83 (`agreed`: the exchange completed) and 84 (the partner refused); the body is not read.
/// Plays the result's sound, adds its text to the trade screen's chat and puts the trade back to
/// offering (state 0); returns false, as the message has nothing further to apply.
bool Proceed_Trade_Result(const IntrusivePtr<Command>& command, bool agreed);
/// Message 83: Proceed_Trade_Result with true.
bool Proceed_Trade_Agree(const IntrusivePtr<Command>& command);
/// Message 84: Proceed_Trade_Result with false.
bool Proceed_Trade_Disagree(const IntrusivePtr<Command>& command);
/// Message 85: u16 partner free places, the partner's offer container.
bool Proceed_Trade_Offer(const IntrusivePtr<Command>& command);
