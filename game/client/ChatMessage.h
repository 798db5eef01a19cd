#pragma once

#include "engine/core/RefCountedObject.h"

#include <string>
#include <vector>

/// One chat line: from the server (message 54) or made by the client (a system notice).
/// An empty sender marks a system line, whose text is a language key with arguments ("$key|a|b");
/// an empty receiver a public line, "$" a line to the own team, any other receiver a private line.
class ChatMessage : public RefCountedObject
{
public:
    /// The receiver that stands for the own team.
    static constexpr const char* kAlliesReceiver = "$";

    ChatMessage(std::string sender, std::string receiver, std::string text);

    [[nodiscard]] const std::string& GetSender() const { return m_sender; }
    [[nodiscard]] const std::string& GetReceiver() const { return m_receiver; }
    [[nodiscard]] const std::string& GetText() const { return m_text; }

    /// Appends the line's display lines to `lines`: a system line as one line (time prefix and its
    /// localised text); any other line as the coloured header (time, sender, caption) and text,
    /// wrapped to `maxWidth` pixels of language font `fontIndex`. Plays the system or private sound,
    /// flashes the taskbar entry while the window has no focus, and makes the sender of a private
    /// line the one "/r" answers. Nothing happens for an empty text.
    void Format(std::vector<std::string>& lines, float maxWidth, int fontIndex, bool showTime) const;

private:
    std::string m_sender;
    std::string m_receiver;
    std::string m_text;
};
