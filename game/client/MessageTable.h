#pragma once

#include "game/client/GameClient.h"

#include <cstdint>
#include <vector>

/// Where a message of the game server goes.
enum class EMessagePath
{
    Lobby,   ///< to its handler through the client's dispatch
    Ignored, ///< accepted and dropped without being read
    Battle,  ///< to the battle game's queue while a battle runs; an unknown command otherwise
};

/// One message the game server sends: its id, name, path and (lobby messages) handler.
struct ServerMessageEntry
{
    int16_t id;
    const char* name;
    EMessagePath path;
    GameClient::Handler handler;
};

/// Every message of the game server, by rising id.
[[nodiscard]] const std::vector<ServerMessageEntry>& GetServerMessageTable();
/// The entry of `id`; null for an id the server does not send.
[[nodiscard]] const ServerMessageEntry* FindServerMessage(int16_t id);
