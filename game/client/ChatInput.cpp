/*
 * Turns what the player types into a receiver and a text, and sends it as message 54 only if the
 * length, silence and anti-flood rules allow. ParseChatInput reads the last private sender from
 * the chat queue. SendChatMessage keeps the last send time on the game client, and a refusal
 * leaves that time unchanged. Each refusal for silence or flooding pushes a system line into the
 * same chat queue.
 */
#include "game/client/ChatInput.h"

#include "engine/core/Core.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/Timer.h"
#include "game/client/BattleLink.h"
#include "game/client/ChatMessage.h"
#include "game/client/ChatMessageQueue.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/MessageIds.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/ServerTimeSync.h"
#include "game/model/world/PlayerInfo.h"

namespace {

/// File-time units (100 ns) in a minute.
constexpr int64_t kFileTimeMinute = 600000000;

// Compares the first `length` bytes; a text shorter than `length` compares unequal.
bool StartsWith(const std::string& text, const char* prefix, size_t length)
{
    return text.compare(0, length, prefix, length) == 0;
}

// The empty sender makes this a system line, so its text is read as a language key with arguments.
void PushSystemLine(const std::string& text)
{
    ChatMessageQueue::Instance().Push(MakeIntrusive<ChatMessage>(std::string(), std::string(), text));
}

/// How long the own player stays silenced, in file-time units; 0 or less when not silenced.
int64_t SilenceLeft()
{
    const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo();
    if (!own || own->GetSilencedUntil() == 0)
        return 0;
    // The silence end is in server time; adding the local-minus-server offset moves it to the
    // local clock before comparing with now. For example, end 1000, server 400 and local 500 give
    // a local end of 1100.
    int64_t localEnd = static_cast<int64_t>(own->GetSilencedUntil());
    if (const IntrusivePtr<ServerTimeSync>& sync = GameClient::Instance().GetServerTimeSync())
        localEnd += static_cast<int64_t>(sync->GetLocalTime()) - static_cast<int64_t>(sync->GetServerTime());
    return localEnd - static_cast<int64_t>(GetFileTimeNow(true));
}

} // namespace

void ParseChatInput(const std::string& input, std::string& receiver, std::string& text)
{
    receiver.clear();
    text = input;
    // A line of three characters or fewer, or one not starting with '/', stays whole as public
    // text; so "/r " with nothing after it is sent as typed.
    if (input.size() <= 3 || input[0] != '/')
        return;
    const std::string& lastSender = ChatMessageQueue::Instance().GetLastPrivateSender();
    // Without a last private sender, "/r ..." matches neither branch and is sent publicly as
    // typed.
    if (!lastSender.empty() && (StartsWith(input, "/r ", 3) || StartsWith(input, "/\xEA ", 3)))
    {
        text = input.substr(3);
        receiver = lastSender;
        return;
    }
    if (StartsWith(input, "/w ", 3) || StartsWith(input, "/\xF6 ", 3))
    {
        std::string rest = input.substr(3);
        const size_t first = rest.find_first_not_of(' ');
        // Leading blanks after the command are skipped, and the receiver is the word up to the
        // next blank. With no blank left, as in "/w name", the receiver stays empty and "name"
        // becomes public text.
        rest.erase(0, first == std::string::npos ? rest.size() : first);
        const size_t blank = rest.find(' ');
        if (blank != std::string::npos)
        {
            receiver = rest.substr(0, blank);
            rest.erase(0, blank + 1);
        }
        text = rest;
    }
}

bool SendChatMessage(const std::string& receiver, const std::string& text)
{
    if (text.empty() || text.size() > kChatMaxSendLength)
        return false;

    const int64_t silenceLeft = SilenceLeft();
    // While silenced, only texts beginning with '/' pass. The minutes shown are rounded down, so
    // 90 seconds left shows 1.
    if (silenceLeft > 0 && text[0] != '/')
    {
        PushSystemLine("$msg.yousilenced|" + std::to_string(silenceLeft / kFileTimeMinute));
        return false;
    }

    GameClient& client = GameClient::Instance();
    const uint64_t now = Core::Instance().GetSystemTimer()->GetTime();
    // If the timer reads earlier than the last send, the elapsed time counts as zero, which
    // refuses the line.
    const uint64_t elapsed = now >= client.GetLastChatSendTime() ? now - client.GetLastChatSendTime() : 0;
    // Both pauses must have passed: a 20-character line needs 2000 ms since the last send, and a
    // 3-character one needs the 500 ms minimum. The text is non-empty here, so the division is
    // defined.
    if (elapsed < kChatMinPauseMs || elapsed / text.size() < kChatMinPausePerCharMs)
    {
        PushSystemLine("$msg.antiflood");
        return false;
    }
    // The time is stored before sending, so a failed send still starts the pause.
    client.SetLastChatSendTime(now);
    IntrusivePtr<Command> command = MakeIntrusive<Command>(MessageId::kChat);
    command->SetBody(MakeIntrusive<MemoryFile>());
    WriteString(*command->GetBody(), receiver);
    WriteString(*command->GetBody(), text);
    return client.Send(command);
}

bool SendWhois(const std::string& playerName)
{
    if (playerName.empty())
        return false;
    // Goes through every rule of SendChatMessage, anti-flood included; as a '/' command it still
    // passes while silenced.
    return SendChatMessage(std::string(), "/whois " + playerName);
}
