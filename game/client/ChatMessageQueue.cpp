/*
 * A bounded first-in, first-out list of chat lines waiting for the chat screens. It also holds the
 * last private sender, which ChatMessage::Format sets and ParseChatInput reads; Clear resets both.
 */
#include "game/client/ChatMessageQueue.h"

#include "engine/core/Log.h"
#include "game/client/ChatMessage.h"

ChatMessageQueue::ChatMessageQueue() = default;
ChatMessageQueue::~ChatMessageQueue() = default;

void ChatMessageQueue::Push(const IntrusivePtr<ChatMessage>& message)
{
    if (!message || message->GetText().empty())
        return;
    // At the limit, the oldest line is dropped before the new one is appended, so the count never
    // exceeds kMaxLines.
    if (m_lines.size() >= kMaxLines)
    {
        *GetLog() << LogLevel::Warning << "Chat: too many waiting lines, the oldest is dropped" << LogEnd();
        m_lines.pop_front();
    }
    m_lines.push_back(message);
}

IntrusivePtr<ChatMessage> ChatMessageQueue::Pop()
{
    if (m_lines.empty())
        return nullptr;
    IntrusivePtr<ChatMessage> message = m_lines.front();
    m_lines.pop_front();
    return message;
}

void ChatMessageQueue::Clear()
{
    m_lines.clear();
    m_lastPrivateSender.clear();
}
