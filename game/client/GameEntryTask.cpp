/*
 * Enters the game server through a small state machine run by the task's steps. It waits until the
 * authorization record lists a game server, asks the game client to enter it, then polls the
 * client's entered flag. Both time limits count from the task's creation, and each failure goes
 * through Fail, which stops the task and shuts the client down.
 */
#include "game/client/GameEntryTask.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "game/client/GameClient.h"

namespace {

[[nodiscard]] uint64_t SystemTime()
{
    return Core::Instance().GetSystemTimer()->GetTime();
}

} // namespace

GameEntryTask::GameEntryTask() : Task("GameEntry"), m_startTime(SystemTime())
{
}

void GameEntryTask::Fail(const char* text)
{
    m_state = EState::Failed;
    *GetLog() << LogLevel::Error << text << LogEnd();
    Kill();
    Core::Instance().Shutdown(0);
}

void GameEntryTask::Execute()
{
    GameClient& client = GameClient::Instance();
    // One clock serves both limits, so the entry limit includes the wait for the address: an
    // address that arrives at 20000 ms leaves 40000 ms for the acceptance.
    const uint64_t elapsed = SystemTime() - m_startTime;
    switch (m_state)
    {
    case EState::WaitingForAddress:
        if (client.GetAuthorizationInfo().m_servers.empty())
        {
            if (elapsed > kAddressTimeoutMs)
                Fail("Ticket not taken.");
            return;
        }
        // The state changes before the request, so the next steps poll for acceptance and do not
        // send the ticket again.
        m_state = EState::Entering;
        if (!client.EnterGameServer())
            Fail("Cannot enter game server.");
        return;
    case EState::Entering:
        if (client.IsEntered())
        {
            m_state = EState::Entered;
            *GetLog() << LogLevel::Hint << "Entered the game server as " << client.GetUserName() << LogEnd();
            // The intro screens that follow the entry will release the messages held meanwhile;
            // until they exist, the entry itself does.
            client.SetHold(false);
            Kill();
        }
        else if (elapsed > kEntryTimeoutMs)
        {
            Fail("Game server not response");
        }
        return;
    case EState::Entered:
    case EState::Failed:
        return;
    }
}
