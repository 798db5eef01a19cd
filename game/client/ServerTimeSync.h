#pragma once

#include "engine/core/RefCountedObject.h"

#include <cstdint>

/// The server's clock as it was when the server accepted the ticket, and the local clock at that
/// moment (local time, not UTC), both as file times (100-ns units). Server times shown or sent convert
/// with their difference.
class ServerTimeSync : public RefCountedObject
{
public:
    ServerTimeSync(uint64_t serverTime, uint64_t localTime) : m_serverTime(serverTime), m_localTime(localTime) {}

    [[nodiscard]] uint64_t GetServerTime() const { return m_serverTime; }
    [[nodiscard]] uint64_t GetLocalTime() const { return m_localTime; }
    /// A local file time as the server's clock shows it.
    [[nodiscard]] uint64_t ToServerTime(uint64_t localTime) const { return localTime - m_localTime + m_serverTime; }

private:
    uint64_t m_serverTime;
    uint64_t m_localTime;
};
