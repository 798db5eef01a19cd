#pragma once

#include "engine/core/MemoryFile.h"
#include "game/client/Command.h"
#include "tests/game/model/world/WireBytes.h"

#include <cstdint>

namespace testsupport {

/// A message as the client's receiver makes it: the payload (the id, then `body` written by hand)
/// unpacked into a command.
inline IntrusivePtr<Command> Received(int16_t id, const WireBytes& body = WireBytes())
{
    WireBytes payload;
    payload.U16(static_cast<uint16_t>(id)).Append(body);
    return Command::Unpack(payload.Stream());
}

} // namespace testsupport
