/*
 * Keeps the battle messages received while a battle runs in arrival order. The game client appends
 * them and the battle game pops them from the front. ResetBattle empties the queue and clears the
 * active flag and the turn.
 */
#include "game/client/BattleLink.h"

#include "engine/core/MemoryFile.h"
#include "game/client/Command.h"

#include <algorithm>

BattleLink::BattleLink() = default;
BattleLink::~BattleLink() = default;

void BattleLink::QueueCommand(const IntrusivePtr<Command>& command)
{
    // A null command is never queued, so HasQueuedCommand can call GetId on every entry without
    // checking for null.
    if (command)
        m_queue.push_back(command);
}

IntrusivePtr<Command> BattleLink::PopCommand()
{
    if (m_queue.empty())
        return nullptr;
    IntrusivePtr<Command> command = m_queue.front();
    m_queue.pop_front();
    return command;
}

bool BattleLink::HasQueuedCommand(int16_t id) const
{
    if (id == 0)
        return !m_queue.empty();
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [id](const IntrusivePtr<Command>& command) { return command->GetId() == id; });
}

void BattleLink::SetStartData(IntrusivePtr<Command> command)
{
    m_startData = std::move(command);
}

void BattleLink::ResetBattle()
{
    m_active = false;
    m_queue.clear();
    m_currentTurnPlayer = 0;
}
