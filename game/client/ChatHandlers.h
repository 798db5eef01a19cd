#pragma once

#include "engine/core/IntrusivePtr.h"

class Command;

/// Message 54: string sender, string receiver, string text. Reads and checks only; the chat queue
/// is not built yet.
bool Proceed_Chat(const IntrusivePtr<Command>& command);
