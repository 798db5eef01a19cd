#pragma once

#include "engine/core/Task.h"

#include <cstdint>

/// Enters the game server once its address is known, in place of the loader screen that will do
/// this among its preloads: waits for a game server address (the "-a" login delivers it; "-g" has
/// it from the start), sends the ticket, and waits for the server's acceptance. Limits count from the
/// task's creation: no address within 30000 ms logs "Ticket not taken.", a failed enter request
/// "Cannot enter game server.", no acceptance within 60000 ms "Game server not response"; each
/// shuts the client down. Once the client has entered it releases the held dispatch and removes itself.
class GameEntryTask : public Task
{
public:
    static constexpr uint64_t kAddressTimeoutMs = 30000;
    static constexpr uint64_t kEntryTimeoutMs = 60000;

    GameEntryTask();
    void Execute() override;

    enum class EState
    {
        WaitingForAddress,
        Entering,
        Entered,
        Failed
    };
    [[nodiscard]] EState GetState() const { return m_state; }

private:
    void Fail(const char* text);

    uint64_t m_startTime = 0;
    EState m_state = EState::WaitingForAddress;
};
