#pragma once

#include "engine/core/IntrusivePtr.h"

class Command;

// The handlers of the trade and shop messages. Each reads its body into values of its own and
// checks it whole before anything is applied; their effects on the trade and shop screens are not
// built yet: they read and check the body only.

/// Message 21: u64 money, u16 free places, byte has assortment, then the assortment when that byte
/// is not 0. Reads and checks only.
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
bool Proceed_Trade_Result(const IntrusivePtr<Command>& command, bool agreed);
/// Message 83: Proceed_Trade_Result with true.
bool Proceed_Trade_Agree(const IntrusivePtr<Command>& command);
/// Message 84: Proceed_Trade_Result with false.
bool Proceed_Trade_Disagree(const IntrusivePtr<Command>& command);
/// Message 85: u16 partner free places, the partner's offer container.
bool Proceed_Trade_Offer(const IntrusivePtr<Command>& command);
