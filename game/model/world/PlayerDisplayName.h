#pragma once

#include <cstdint>
#include <string>

class OnlinePlayer;

/// Silence ends closer than this (100-ns units, five seconds) are not shown.
inline constexpr int64_t kSilenceMargin = 50000000;

/// Whether a chat silence ending at `silencedUntil` (server time, 100-ns units) still lies more
/// than five seconds ahead, converted with the game client's server time record. Without a
/// record (the game server not entered yet) nobody counts as silenced.
[[nodiscard]] bool IsSilenced(uint64_t silencedUntil);

/// The marked-up text of a player in the name lists: the sex colour (when `coloured`), a "*" for
/// a moderator, the silence colour, the name shortened with "..." to fit `maxWidth` in language
/// font `fontIndex` next to the level " [n]" (and the clan icon), the level and the clan icon.
[[nodiscard]] std::string GetPlayerDisplayName(const OnlinePlayer& player, int fontIndex, int maxWidth, bool coloured);
