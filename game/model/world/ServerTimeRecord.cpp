/*
 * Keeps one process-wide source in a function-local static; it is replaced by SetServerTimeSource
 * and called on every GetServerTimeRecord.
 */
#include "game/model/world/ServerTimeRecord.h"

#include <utility>

namespace {

ServerTimeSource& Source()
{
    static ServerTimeSource source;
    return source;
}

} // namespace

void SetServerTimeSource(ServerTimeSource source)
{
    Source() = std::move(source);
}

std::optional<ServerTimeRecord> GetServerTimeRecord()
{
    const ServerTimeSource& source = Source();
    return source ? source() : std::nullopt;
}
