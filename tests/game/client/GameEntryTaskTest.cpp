/*
 * Runs a GameEntryTask through the core task manager against a local scripted ServerSession, and
 * checks the task's states, the client's entry and hold flags, and the log lines. SetUp creates
 * and registers one task for each test. Frame, Advance and Pump from ClientFixture move the frames
 * and the clock. PointAt supplies the server address and ticket that the task waits for. The tests
 * expect the task to go from WaitingForAddress to Entering and then to Entered or Failed. It fails
 * after 30 s without an address, after 60 s without an answer, or when the connection is refused.
 */
#include "game/client/GameEntryTask.h"

#include "tests/game/client/ClientFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::ClientFixture;
using testsupport::ServerSession;

class GameEntryTaskDummyVideo : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        BaseFile::SetShortStringLengths(true);
        m_task = MakeIntrusive<GameEntryTask>();
        // Every test reads the task's state afterwards, so setup stops at once if the task manager
        // refuses the task.
        ASSERT_TRUE(Core::Instance().GetTaskManager()->AddTask(m_task, 0));
    }

    void PointAt(uint16_t port)
    {
        AuthorizationInfo& info = GameClient::Instance().GetAuthorizationInfo();
        // Adds a loopback server on the session's port and parses the fixture's ticket; setup
        // fails if the ticket does not parse.
        info.m_servers.push_back(GameServerAddress{"127.0.0.1", port, -1, 0});
        ASSERT_TRUE(info.m_ticket.FromString(kTicket));
    }

    IntrusivePtr<GameEntryTask> m_task;
};

// The entry, then the messages held since the acceptance are let through.
TEST_F(GameEntryTaskDummyVideo, EntersOnceTheAddressIsKnownAndReleasesTheHold)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({"enter"}));
    Frame();
    // The task has no server address after one frame, so it must still be waiting.
    EXPECT_EQ(m_task->GetState(), GameEntryTask::EState::WaitingForAddress);
    PointAt(server.Port());
    ASSERT_TRUE(Pump([&] { return m_task->GetState() == GameEntryTask::EState::Entered; }));
    EXPECT_TRUE(GameClient::Instance().IsEntered());
    EXPECT_FALSE(GameClient::Instance().IsHeld());
    // Once the task has entered, it is no longer alive.
    EXPECT_FALSE(m_task->IsAlive());
    EXPECT_TRUE(Logged("Hint: Entered the game server as"));
    GameClient::Instance().Disconnect();
}

TEST_F(GameEntryTaskDummyVideo, NoAddressWithin30SecondsEndsTheClient)
{
    // 29980 ms plus the 10 ms of the next frame leaves the task just under its 30-second limit, so
    // it must still be waiting.
    Advance(29980);
    Frame(); // 29990 ms after the task's creation
    EXPECT_EQ(m_task->GetState(), GameEntryTask::EState::WaitingForAddress);
    (void)Pump([&] { return m_task->GetState() == GameEntryTask::EState::Failed; });
    EXPECT_TRUE(Logged("Error: Ticket not taken."));
    EXPECT_TRUE(Logged("Hint: Core shutdown"));
}

TEST_F(GameEntryTaskDummyVideo, NoAnswerWithin60SecondsEndsTheClient)
{
    ServerSession server;
    // The session is scripted only to expect a message, so the entry gets no answer and the task
    // stays in Entering.
    ASSERT_TRUE(server.Start({"expect 17"}));
    PointAt(server.Port());
    Frame();
    EXPECT_EQ(m_task->GetState(), GameEntryTask::EState::Entering);
    // One millisecond past the 60-second limit for an answer.
    Advance(60001);
    (void)Pump([&] { return m_task->GetState() == GameEntryTask::EState::Failed; });
    EXPECT_TRUE(Logged("Error: Game server not response"));
    GameClient::Instance().Disconnect();
}

TEST_F(GameEntryTaskDummyVideo, AnUnreachableServerEndsTheClient)
{
    // Nothing listens on port 1 of the loopback address, so the connection is refused.
    PointAt(1);
    (void)Pump([&] { return m_task->GetState() == GameEntryTask::EState::Failed; });
    EXPECT_TRUE(Logged("Error: Cannot connect to GameServer: 127.0.0.1:1"));
    EXPECT_TRUE(Logged("Error: Cannot enter game server."));
}

} // namespace
