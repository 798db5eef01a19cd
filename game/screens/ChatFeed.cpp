/*
 * Links the chat queue and the chat sender to the GUI. One function moves a single queued message
 * into a text box. The other parses the input box's caption and sends it.
 */
#include "game/screens/ChatFeed.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/TextBox.h"
#include "game/client/ChatInput.h"
#include "game/client/ChatMessage.h"
#include "game/client/ChatMessageQueue.h"

#include <string>
#include <vector>

void ShowNextChatMessage(TextBox* box, float width)
{
    const IntrusivePtr<ChatMessage> message = ChatMessageQueue::Instance().Pop();
    if (!message || !box)
        return;
    std::vector<std::string> lines;
    message->Format(lines, width, 0, true);
    for (const std::string& line : lines)
        box->AddLine(line);
}

bool SendChatInput(GUIComponent& inputBox)
{
    std::string receiver;
    std::string text;
    ParseChatInput(inputBox.GetCaption(), receiver, text);
    if (!SendChatMessage(receiver, text))
        return false;
    // The caption is cleared only after a successful send, so a failed send keeps the typed text
    // for another try.
    inputBox.SetCaption("");
    return true;
}
