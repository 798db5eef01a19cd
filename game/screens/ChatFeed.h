#pragma once

class TextBox;

/// Takes at most one message from the chat queue and appends its lines, wrapped to `width` with
/// their time, to the box; without a box the message is still taken, so a screen without a chat
/// does not let the queue grow.
void ShowNextChatMessage(TextBox* box, float width);
