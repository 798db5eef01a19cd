#pragma once

#include <cstdint>
#include <string>

class OnlinePlayer;
struct GameInfo;

// The texts of the lobby's rows and settings, apart from the screen so that each rule is checked on
// its own. Times are server times in 100-ns units; turn times are milliseconds.

/// Silences ending this close to the server's present time (5 seconds) are not shown.
inline constexpr uint64_t kSilenceHintMargin = 50000000;
/// 100-ns units per minute.
inline constexpr uint64_t kTimeUnitsPerMinute = 600000000;
/// The new-game page's turn time step and its bounds (ms).
inline constexpr int32_t kTurnTimeStep = 20000;
inline constexpr int32_t kMinTurnTime = 40000;
inline constexpr int32_t kMaxTurnTime = 120000;
/// The local record's flags value that shows the game ids in the game rows' hints.
inline constexpr uint8_t kGameIdViewerRights = 0x80;

/// "#{clan<id>}": the clan's icon in marked-up text.
[[nodiscard]] std::string GetClanIconTag(uint16_t clanId);
/// The hint of a player row: "Moderator" for a moderator, then "Silenced for (min): " and the
/// whole minutes left while the silence lasts more than 5 seconds past `serverNow`.
[[nodiscard]] std::string GetPlayerRowHint(const OnlinePlayer& player, uint64_t serverNow);
/// The language font of the game rows' text.
inline constexpr int kGameRowFont = 0;
/// How wide a game row's text may be: from its start to the list's right edge.
inline constexpr float kGameRowTextWidth = 590.0f;

/// The game row's text from the language's game list format; a started game is greyed. The title is
/// cut to what the rest of the line leaves of the row's width, and the line to that width.
[[nodiscard]] std::string FormatGameListLine(const GameInfo& game);
/// The game row's hint: the "already started" text for a started game, then " GameID: " and the id
/// for a viewer whose record carries `viewerRights` 0x80.
[[nodiscard]] std::string GetGameRowHint(const GameInfo& game, uint8_t viewerRights);
/// The turn time one step up or down, kept within 40000..120000 ms; a step past the 32-bit range
/// gives the lower bound.
[[nodiscard]] int32_t StepTurnTime(int32_t turnTime, bool up);
/// The game type after a click on the switch: 0, 1, 0, ...
[[nodiscard]] int32_t NextGameType(int32_t gameType);
/// A game type read from the user configuration as the switch offers it: 0 or 1; others give 0.
[[nodiscard]] int32_t OfferedGameType(int32_t gameType);
/// A turn time read from the user configuration within the steps' bounds, 40000..120000 ms.
[[nodiscard]] int32_t OfferedTurnTime(int32_t turnTime);
