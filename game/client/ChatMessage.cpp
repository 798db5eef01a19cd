/*
 * Turns one chat line into coloured display lines. A system line becomes a single line through
 * SplitText. Any other line gets a header of time, sender and caption, and its text is wrapped
 * after that header by WrapChatTextAfter. Formatting also plays a sound for system and private
 * lines and flashes the client while the core is inactive. For a private line, it records the
 * sender in the chat queue for "/r".
 */
#include "game/client/ChatMessage.h"

#include "engine/core/Core.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/TextFormat.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/BattleLink.h"
#include "game/client/ChatMessageQueue.h"
#include "game/client/ChatText.h"
#include "game/client/GameClient.h"
#include "game/client/OwnPlayerData.h"

namespace {

constexpr const char* kPrivateColor = "#{!0xFFFF8888}";
constexpr const char* kOwnColor = "#{!0xFFDDDD00}";
constexpr const char* kTextColor = "#{!0xFFFEFEBA}";
constexpr const char* kOwnHeaderColor = "#{!0xFFFFFF22}";
constexpr const char* kHeaderColor = "#{!0xFF22FF22}";
constexpr const char* kColorEnd = "#{!}";

// Local time of day as "[hh:mm:ss] ", from the same GetFileTimeNow(true) clock that the silence
// check uses.
std::string TimePrefix()
{
    const FileTimeParts now = SplitFileTime(GetFileTimeNow(true));
    return FormatText("[%02d:%02d:%02d] ", {now.hour, now.minute, now.second});
}

} // namespace

ChatMessage::ChatMessage(std::string sender, std::string receiver, std::string text)
    : m_sender(std::move(sender)), m_receiver(std::move(receiver)), m_text(std::move(text))
{
}

void ChatMessage::Format(std::vector<std::string>& lines, float maxWidth, int fontIndex, bool showTime) const
{
    if (m_text.empty())
        return;
    if (!Core::Instance().IsActive())
        GameClient::Instance().SetFlashing(true);
    const std::string time = showTime ? TimePrefix() : std::string();

    if (m_sender.empty())
    {
        SoundManager::Instance().Play("/sound/message_system.ogg");
        lines.push_back(time + SplitText(m_text));
        return;
    }

    const LanguageManager& language = LanguageManager::Instance();
    std::string caption;
    // "$" marks a team line, not a private one, so only other non-empty receivers are private; a
    // public line gets no caption.
    const bool isPrivate = !m_receiver.empty() && m_receiver != kAlliesReceiver;
    if (m_receiver == kAlliesReceiver)
        caption = language.GetText("Message.ToAllies");
    else if (isPrivate)
    {
        caption = language.GetText("Message.To") + m_receiver;
        // The sender is recorded when the line is formatted, not when it arrives, so "/r" answers
        // the last private line formatted.
        ChatMessageQueue::Instance().SetLastPrivateSender(m_sender);
    }
    const std::string header = time + m_sender + caption + ": ";
    const bool own = m_sender == OwnPlayerData::Instance().GetOwnPlayerName();

    // The header is measured with the first line but kept whole: a long sender name must not be
    // cut like a long word of the text.
    std::vector<std::string> wrapped = WrapChatTextAfter(header, m_text, maxWidth, fontIndex);
    // The header is removed from the first wrapped line because it is added back below in its own
    // colour. WrapChatTextAfter always returns at least one line, so front() exists.
    wrapped.front().erase(0, header.size());

    const char* textColor = kTextColor;
    // The private colour and sound take precedence over the own-line colour.
    if (isPrivate)
    {
        textColor = kPrivateColor;
        SoundManager::Instance().Play("/sound/message_private.ogg");
    }
    else if (own)
        textColor = kOwnColor;
    for (size_t i = 0; i < wrapped.size(); ++i)
    {
        std::string line = textColor + wrapped[i];
        // Only the first line carries the header, with the header colour ended before the text
        // colour; continuation lines carry only the text colour.
        if (i == 0)
            line = (own ? kOwnHeaderColor : kHeaderColor) + header + kColorEnd + line;
        lines.push_back(std::move(line));
    }
}
