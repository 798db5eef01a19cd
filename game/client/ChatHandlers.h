#pragma once

#include "engine/core/IntrusivePtr.h"

class Command;

/// Message 54: string sender, string receiver, string text. When read exactly to its end, the line
/// joins the chat queue (a line with an empty text is dropped there); the texts are kept as the
/// server's bytes in the code page and are only formatted when a chat screen shows them.
bool Proceed_Chat(const IntrusivePtr<Command>& command);
