#pragma once

#include "engine/core/ComplexObjectID.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>
#include <string>
#include <vector>

class BaseFile;

/// One game server of a login answer: where to connect, and two values the client keeps unread.
struct GameServerAddress
{
    std::string host;
    uint16_t port = 0;
    int32_t firstExtra = 0;
    int32_t secondExtra = 0;

    /// Reads string host, u16 port and two signed bytes (each widened with its sign).
    void Read(BaseFile& stream);
};

/// What a successful login yields: the ticket for the game server, the account's male flag and the
/// game servers to choose from (the client takes the first). Held by the game client.
class AuthorizationInfo : public RefCountedObject
{
public:
    ~AuthorizationInfo() override = default;

    /// Reads the part of the login answer after its result byte: 17 ticket bytes, the male flag,
    /// an s16 server count (none read when it is 0 or negative) and the servers, a has-value byte
    /// and, when that is not 0, the u64 optional value. The server list is replaced.
    void Read(BaseFile& stream);

    /// 0 unless the login answer carries it; nothing in the client reads it.
    uint64_t m_optionalValue = 0;
    ComplexObjectID m_ticket;
    uint8_t m_male = 1;
    std::vector<GameServerAddress> m_servers;
};
