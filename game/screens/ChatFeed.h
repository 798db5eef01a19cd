#pragma once

class GUIComponent;
class TextBox;

/// Takes at most one message from the chat queue and appends its lines, wrapped to `width` with
/// their time, to the box; without a box the message is still taken, so a screen without a chat
/// does not let the queue grow.
void ShowNextChatMessage(TextBox* box, float width);

/// Sends the chat input box's text through the chat input parser ("/r", "/w" receivers) and the chat
/// sender; empties the box when the sender took it. False when nothing was sent.
bool SendChatInput(GUIComponent& inputBox);
