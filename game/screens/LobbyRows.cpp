/*
 * Turns player and game records into the marked-up texts and hints of the lobby's rows, and steps,
 * cycles and bounds the new-game page's game type and turn time. The lobby screen calls these
 * while it fills its lists and its new-game page.
 */
#include "game/screens/LobbyRows.h"

#include "engine/core/TextFormat.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/TextCut.h"
#include "game/model/world/GameInfo.h"
#include "game/model/world/OnlinePlayer.h"

#include <algorithm>
#include <limits>

std::string GetClanIconTag(uint16_t clanId)
{
    // For example, clan id 12 gives "#{clan12}".
    return "#{clan" + std::to_string(clanId) + "}";
}

std::string GetPlayerRowHint(const OnlinePlayer& player, uint64_t serverNow)
{
    // The silence text is appended straight after "Moderator", with no separator between the two.
    std::string hint = player.IsModerator() ? "Moderator" : "";
    const uint64_t until = player.GetSilencedUntil();
    // Compared as a distance so that an end near the top of the range cannot wrap round.
    if (until > serverNow && until - serverNow > kSilenceHintMargin)
        hint += "Silenced for (min): " + std::to_string((until - serverNow) / kTimeUnitsPerMinute);
    return hint;
}

std::string FormatGameListLine(const GameInfo& game)
{
    const std::string format = LanguageManager::Instance().GetText("Screen.Main.gamelistformat");
    const std::string type = GetGameTypeName(game.gameType);
    // The title gets what the rest of the line leaves of the row, and the line never runs past it:
    // both come from the server in any length.
    std::string title = SanitizeText(game.title);
    if (const IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(kGameRowFont))
    {
        // The line is formatted once with an empty title to measure everything but the title; the
        // turn time goes in as whole seconds, so 60000 ms shows 60. If the rest takes 200 of the
        // 590, the title may take 390.
        const std::string rest = FormatText(format, {"", type, game.firstText, game.turnTime / 1000, game.byteG});
        title = CutTextToWidth(*font, title, kGameRowTextWidth - font->GetTextWidth(rest));
    }
    // The whole line is cut again to the row width; without a font this is the only cut, and the
    // title stays as sanitized.
    const std::string line = CutTextToWidth(
        kGameRowFont, FormatText(format, {title, type, game.firstText, game.turnTime / 1000, game.byteG}),
        kGameRowTextWidth);
    // The colour prefix is added after the cut, so it never counts toward the measured width.
    return game.byteF != 0 ? "#{!0xFF777777}" + line : line;
}

std::string GetGameRowHint(const GameInfo& game, uint8_t viewerRights)
{
    std::string hint = game.byteF != 0 ? LanguageManager::Instance().GetText("Screen.NewGame.gamealreadystarted") : "";
    // This is an equality test, not a bit test: rights 0x81 show no id.
    if (viewerRights == kGameIdViewerRights)
        hint += " GameID: " + std::to_string(game.gameId);
    return hint;
}

int32_t StepTurnTime(int32_t turnTime, bool up)
{
    // The sum is taken in 64 bits, so stepping up from the top of the int32 range cannot overflow.
    // For example, 40000 down gives 20000, which becomes 40000; 110000 up gives 130000, which
    // becomes 120000.
    const int64_t stepped = static_cast<int64_t>(turnTime) + (up ? kTurnTimeStep : -kTurnTimeStep);
    if (stepped > std::numeric_limits<int32_t>::max() || stepped < kMinTurnTime)
        return kMinTurnTime;
    return stepped > kMaxTurnTime ? kMaxTurnTime : static_cast<int32_t>(stepped);
}

int32_t NextGameType(int32_t gameType)
{
    const int64_t next = static_cast<int64_t>(gameType) + 1;
    return next > 1 ? 0 : static_cast<int32_t>(next);
}

int32_t OfferedGameType(int32_t gameType)
{
    return gameType == 1 ? 1 : 0;
}

int32_t OfferedTurnTime(int32_t turnTime)
{
    // The value is bounded but not snapped to a step. For example, 30000 becomes 40000 and 200000
    // becomes 120000, while 50000 stays as it is and steps from there to 70000, 90000 and 110000.
    return std::clamp(turnTime, kMinTurnTime, kMaxTurnTime);
}
