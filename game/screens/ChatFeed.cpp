#include "game/screens/ChatFeed.h"

#include "engine/presentation/gui/TextBox.h"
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
