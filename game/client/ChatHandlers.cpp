/*
 * Reads chat message 54's three strings and queues the line for the chat screens, but only when
 * the body is read exactly to its end.
 */
#include "game/client/ChatHandlers.h"

#include "engine/core/MemoryFile.h"
#include "game/client/ChatMessage.h"
#include "game/client/ChatMessageQueue.h"
#include "game/client/Command.h"

#include <string>

bool Proceed_Chat(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    std::string sender;
    std::string receiver;
    std::string text;
    ReadString(*body, sender);
    ReadString(*body, receiver);
    ReadString(*body, text);
    // A body with bytes left over, or one too short for the three strings, gives false and nothing
    // is queued.
    if (!CheckStreamEnd(*command))
        return false;
    ChatMessageQueue::Instance().Push(MakeIntrusive<ChatMessage>(sender, receiver, text));
    return true;
}
