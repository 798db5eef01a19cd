/*
 * Builds the marked-up list text of an online player and decides whether a chat silence still
 * applies. The name loses trailing bytes until it fits beside the level text and, when there is
 * one, the clan icon in the chosen font. Silence is judged by moving the server-time end into
 * local time with the server time record.
 */
#include "game/model/world/PlayerDisplayName.h"

#include "engine/core/PlatformUtils.h"
#include "engine/core/StringConversions.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/names/GameNames.h"
#include "game/model/world/ClanRepository.h"
#include "game/model/world/OnlinePlayer.h"
#include "game/model/world/ServerTimeRecord.h"

namespace {

/// Names are never shortened below this room.
constexpr float kMinimumNameRoom = 20.0f;
constexpr const char* kSilenceColor = "#{!0xFFFF5500}";

float TextWidth(const Font* font, const std::string& text)
{
    // Without a font every width is 0, so no name is shortened.
    return font ? font->GetTextWidth(text) : 0.0f;
}

} // namespace

bool IsSilenced(uint64_t silencedUntil)
{
    const std::optional<ServerTimeRecord> record = GetServerTimeRecord();
    if (!record)
        return false;
    // Adds the local-minus-server offset; unsigned wraparound still gives the right end when local
    // time is behind. Server 1000, local 1500 and end 2000 give a local end of 2500.
    const uint64_t localEnd = silencedUntil + (record->localTime - record->serverTime);
    // The signed cast makes an end already past come out negative instead of huge.
    const auto ahead = static_cast<int64_t>(localEnd - GetFileTimeNow(true));
    return ahead > kSilenceMargin;
}

std::string GetPlayerDisplayName(const OnlinePlayer& player, int fontIndex, int maxWidth, bool coloured)
{
    const IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(fontIndex);

    std::string levelPart = " [" + IntToString(player.GetLevel()) + "]";
    const float levelWidth = TextWidth(font.Get(), levelPart);
    // The width is measured before the white markup is wrapped around the level, so the markup
    // takes no room.
    levelPart = "#{!0xFFFFFFFF}" + levelPart + "#{!}";

    float room = static_cast<float>(maxWidth) - levelWidth;
    // Room for the icon is also reserved when only the flags are set, although the clan tag is
    // appended only with a clan id.
    if (player.GetClanId() != 0 || player.GetFlags() != 0)
        room -= static_cast<float>(ClanRepository::Instance().GetSmallIconSize());

    std::string name = player.GetName();
    const size_t fullLength = name.size();
    // The room does not change inside the loop, so at 20 or less the name is left whole.
    while (room > kMinimumNameRoom && !name.empty() && TextWidth(font.Get(), name) > room)
        name.pop_back();
    if (name.size() < fullLength)
        name += "...";

    std::string text;
    if (coloured)
        text += player.IsMale() ? GameNames::kNameColors[0] : GameNames::kNameColors[1];
    if (player.IsModerator())
        text += "*";
    if (IsSilenced(player.GetSilencedUntil()))
        text += kSilenceColor;
    text += name;
    text += levelPart;
    if (player.GetClanId() != 0)
        text += "#{clan" + IntToString(player.GetClanId()) + "}";
    return text;
}
