#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"

#include <deque>
#include <string>

class ChatMessage;

/// The chat lines waiting for a chat screen, oldest first, and the sender that "/r" answers. Every
/// chat screen (lobby, pre-game room, trade, battle) takes one line per update.
class ChatMessageQueue : public Singleton<ChatMessageQueue>
{
public:
    /// Most lines kept while no chat screen takes them; past it the oldest line is dropped, so that a
    /// server that floods the client while no screen shows the chat cannot grow it without end.
    static constexpr size_t kMaxLines = 1000;

    /// Appends the line; a line with an empty text (or null) is dropped.
    void Push(const IntrusivePtr<ChatMessage>& message);
    [[nodiscard]] bool HasMessages() const { return !m_lines.empty(); }
    /// The oldest line, removed from the queue; null when it is empty.
    [[nodiscard]] IntrusivePtr<ChatMessage> Pop();
    [[nodiscard]] size_t GetCount() const { return m_lines.size(); }
    /// Drops every waiting line and forgets the last private sender.
    void Clear();

    /// The sender of the last private line that was formatted; empty at first.
    [[nodiscard]] const std::string& GetLastPrivateSender() const { return m_lastPrivateSender; }
    void SetLastPrivateSender(const std::string& sender) { m_lastPrivateSender = sender; }

private:
    friend Singleton<ChatMessageQueue>;
    ChatMessageQueue();
    ~ChatMessageQueue();

    std::string m_lastPrivateSender;
    std::deque<IntrusivePtr<ChatMessage>> m_lines;
};
