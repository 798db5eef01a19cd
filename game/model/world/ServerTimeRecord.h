#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// The game client's server time record as the model reads it. The record belongs to the game
// client (set when the game server's answer to the entry request arrives); the model cannot
// include the client, so the client installs a source here and the model asks it.

/// The server time carried by the entry answer and the local time at which it arrived, both
/// 100-ns units (the local one in local time).
struct ServerTimeRecord
{
    uint64_t serverTime = 0;
    uint64_t localTime = 0;
};

/// Gives the game client's record; nullopt while no server time is known.
using ServerTimeSource = std::function<std::optional<ServerTimeRecord>()>;

/// Installs the source (the game client does when it is created); an empty function removes it.
void SetServerTimeSource(ServerTimeSource source);

/// The record from the installed source; nullopt without a source or while none is known.
[[nodiscard]] std::optional<ServerTimeRecord> GetServerTimeRecord();
