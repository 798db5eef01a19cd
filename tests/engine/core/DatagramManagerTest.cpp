/*
 * Exercises the datagram manager end to end against a scripted local server. Each test starts a
 * ServerSession with a list of steps, connects a SocketClient and registers it as a channel, then
 * runs the socket's polling task by hand until the queue, the partial input or the channel's
 * removal shows the expected state. Time comes from the fixture's FakeClock, pushed to the engine
 * through the system timer, so receive and send stamps, time-outs and keep-alive intervals can be
 * checked exactly. The server's Record lists what it saw from the client, in order, which lets
 * tests check outgoing framing and where the close falls.
 */
#include "engine/core/DatagramManager.h"

#include "engine/core/Core.h"
#include "engine/core/Datagram.h"
#include "engine/core/DatagramChannel.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/SocketClient.h"
#include "engine/core/SocketClientTask.h"
#include "tests/engine/core/FakeClock.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/engine/core/ServerSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::HexOf;
using testsupport::MemoryFileOf;
using testsupport::PumpUntil;
using testsupport::ServerSession;

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the payload into a byte vector; a payload without a data pointer gives an empty vector,
// so it compares equal to Bytes().
Bytes PayloadOf(const IntrusivePtr<Datagram>& datagram)
{
    const IntrusivePtr<MemoryFile>& payload = datagram->GetPayload();
    const uint8_t* data = payload->GetData();
    return data ? Bytes(data, data + payload->GetSize()) : Bytes();
}

IntrusivePtr<Datagram> DatagramOf(const Bytes& message)
{
    return MakeIntrusive<Datagram>(MemoryFileOf(message));
}

// Bytes of a sample message: printable, some repetition, like a game message.
Bytes Message(size_t size, uint8_t seed)
{
    // With seed 1, byte 0 is 'B' and byte 1 is 'I' (1 and 8 past 'A'), and since 7 times 26 is a
    // multiple of 26 the letters repeat every 26 positions.
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>('A' + (i * 7 + seed) % 26);
    return bytes;
}

class DatagramManagerTest : public ::testing::Test
{
protected:
    // Destroying the singleton after each test means the next Instance() call builds a fresh
    // manager, so channel id 1 is free again.
    void TearDown() override { DatagramManager::DestroyInstance(); }

    DatagramManager& Manager() { return DatagramManager::Instance(); }

    /// Connects to the server and adds channel `id` (tag 1); the polling task is created.
    IntrusivePtr<SocketClient> Connect(const ServerSession& server, uint64_t id = 1)
    {
        // Expectations rather than assertions are used here, so a failed connect still hands back
        // the socket and the calling test reports what goes wrong next.
        auto socket = MakeIntrusive<SocketClient>("127.0.0.1", server.Port(), true);
        EXPECT_FALSE(socket->IsClosed());
        // The tag must not be 0: RejectedChannelsAndUnknownIds shows AddChannel refuses tag 0.
        EXPECT_TRUE(Manager().AddChannel(socket, id, 1));
        return socket;
    }

    /// One step of the socket's polling task, with the clock at `now`.
    void Poll(const IntrusivePtr<SocketClient>& socket)
    {
        // The timer runs before the task so that times stamped while reading, such as the 1000 in
        // KeepAlivesCountAsTrafficButAreNotQueued, match the clock last set by SetNow.
        Core::Instance().GetSystemTimer()->Execute();
        socket->GetTask()->Execute();
    }

    void SetNow(int64_t ms)
    {
        // Changing the clock alone is not seen by the engine; the system timer must run so that
        // the very next manager call, such as a send that stamps its time, uses the new value.
        m_clock.m_now = ms;
        Core::Instance().GetSystemTimer()->Execute();
    }

    size_t Queued(uint64_t id)
    {
        const IntrusivePtr<DatagramChannel> channel = Manager().FindChannel(id);
        // A dropped or unknown channel counts as 0, so polling conditions keep working after the
        // manager has removed the channel.
        return channel ? channel->GetQueueSize() : 0;
    }

    // Counts captured log lines that contain the text anywhere, so a test can require a warning
    // exactly once or an error never.
    int CountLines(const std::string& text) const
    {
        int count = 0;
        for (const std::string& line : m_log.Messages())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    testsupport::FakeClock m_clock;
    testsupport::LogCapture m_log;
};

} // namespace

TEST_F(DatagramManagerTest, MessagesTravelBothWaysThroughTheServersOwnFraming)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({"echo 3"}));
    auto socket = Connect(server);
    // Sizes 5 and 59 fall under the 60-byte limit and are expected with flag byte 05, while the
    // 500-byte message is expected with 07.
    const std::vector<Bytes> messages = {Message(5, 1), Message(59, 2), Message(500, 3)};
    for (const Bytes& message : messages)
        ASSERT_TRUE(Manager().SetDatagram(1, DatagramOf(message), Datagram::kFlagsMessage));

    // The echo server returns each message as a frame; polling continues until all three are
    // parsed and queued.
    ASSERT_TRUE(PumpUntil([&] { return Queued(1) == 3; }, [&] { Poll(socket); }));
    for (const Bytes& message : messages)
    {
        const IntrusivePtr<Datagram> datagram = Manager().PopDatagram(1);
        ASSERT_TRUE(datagram);
        EXPECT_EQ(PayloadOf(datagram), message);
    }
    // After the three pops the queue is empty, and PopDatagram gives a null pointer rather than
    // blocking.
    EXPECT_FALSE(Manager().PopDatagram(1));
    // Disconnecting before Finish lets the server end its run and record CLOSED after the three
    // datagrams.
    EXPECT_TRUE(Manager().Disconnect(1));
    EXPECT_EQ(server.Finish(), 0);
    // The server saw the framing the client chose: no compression below 60 bytes.
    EXPECT_EQ(server.Record(), (std::vector<std::string>{"DATAGRAM 05 " + HexOf(messages[0]),
                                                         "DATAGRAM 05 " + HexOf(messages[1]),
                                                         "DATAGRAM 07 " + HexOf(messages[2]), "CLOSED"}));
}

TEST_F(DatagramManagerTest, SeveralFramesInOneReadComeOutInOrder)
{
    ServerSession server;
    // Three frames go out back to back, so one read can carry several and the parser must cut them
    // apart in order.
    ASSERT_TRUE(server.Start({"burst aa bbbb " + HexOf(Message(300, 4))}));
    auto socket = Connect(server);
    ASSERT_TRUE(PumpUntil([&] { return Queued(1) == 3; }, [&] { Poll(socket); }));
    EXPECT_EQ(PayloadOf(Manager().PopDatagram(1)), Bytes({0xAA}));
    EXPECT_EQ(PayloadOf(Manager().PopDatagram(1)), Bytes({0xBB, 0xBB}));
    EXPECT_EQ(PayloadOf(Manager().PopDatagram(1)), Message(300, 4));
    // No leftover bytes stay in the partial-input buffer once the last frame is taken.
    EXPECT_EQ(Manager().FindChannel(1)->GetPartialInput()->GetSize(), 0);
}

TEST_F(DatagramManagerTest, FrameSplitOverReadsIsParsedOnceItsLastByteArrives)
{
    ServerSession server;
    const Bytes message = Message(100, 5);
    // Pieces of 3 bytes (inside the header), 37 bytes, and the rest; the server waits for a
    // go-ahead from the client before each further piece.
    ASSERT_TRUE(server.Start({"split " + HexOf(message) + " 3 40"}));
    auto socket = Connect(server);
    const IntrusivePtr<DatagramChannel> channel = Manager().FindChannel(1);

    // First the 3 header bytes, then 40 bytes in total, are held as partial input with nothing
    // queued, because a frame is only parsed once it is complete.
    for (int32_t gathered : {3, 40})
    {
        ASSERT_TRUE(PumpUntil([&] { return channel->GetPartialInput()->GetSize() == gathered; },
                              [&] { Poll(socket); }));
        EXPECT_EQ(channel->GetQueueSize(), 0u);
        // Each one-byte send is the go-ahead the server waits for before writing its next piece.
        ASSERT_TRUE(Manager().SetDatagram(1, DatagramOf({0x01}), Datagram::kFlagsMessage));
    }
    // The last piece completes the 100-byte frame: it is queued once and the partial buffer
    // empties.
    ASSERT_TRUE(PumpUntil([&] { return channel->GetQueueSize() == 1; }, [&] { Poll(socket); }));
    EXPECT_EQ(PayloadOf(Manager().PopDatagram(1)), message);
    EXPECT_EQ(channel->GetPartialInput()->GetSize(), 0);
}

TEST_F(DatagramManagerTest, KeepAlivesCountAsTrafficButAreNotQueued)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({"keepalive", "keepalive", "wait 1", "send 0102", "keepalive"}));
    auto socket = Connect(server);
    const IntrusivePtr<DatagramChannel> channel = Manager().FindChannel(1);

    SetNow(1000);
    // The keep-alives arrive while the clock reads 1000; they stamp the receive time but never
    // enter the queue.
    ASSERT_TRUE(PumpUntil([&] { return channel->GetLastReceiveTime() != 0; }, [&] { Poll(socket); }));
    EXPECT_EQ(channel->GetLastReceiveTime(), 1000u);
    EXPECT_EQ(channel->GetQueueSize(), 0u);

    SetNow(2000);
    ASSERT_TRUE(Manager().SetDatagram(1, DatagramOf({0x09}), Datagram::kFlagsMessage));
    // Sending stamps the send time with the clock's current value at once, before any polling.
    EXPECT_EQ(channel->GetLastSendTime(), 2000u);
    ASSERT_TRUE(PumpUntil([&] { return channel->GetQueueSize() == 1; }, [&] { Poll(socket); }));
    // Frames read at 2000 restamp the receive time; of them, only the data frame 0102 is queued.
    EXPECT_EQ(channel->GetLastReceiveTime(), 2000u);
    EXPECT_EQ(PayloadOf(Manager().PopDatagram(1)), Bytes({0x01, 0x02}));
    EXPECT_FALSE(Manager().PopDatagram(1));
}

TEST_F(DatagramManagerTest, LengthOfExactlyTwentyThousandIsAccepted)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({"max-length"}));
    auto socket = Connect(server);
    // A frame whose length is exactly 20000 must pass the length check, while the oversize step in
    // the next test is refused.
    ASSERT_TRUE(PumpUntil([&] { return Queued(1) == 1; }, [&] { Poll(socket); }));
    EXPECT_EQ(PayloadOf(Manager().PopDatagram(1)), Bytes(20000, 'M'));
}

TEST_F(DatagramManagerTest, EachBrokenFrameEndsTheConnectionWithItsError)
{
    const struct
    {
        const char* step;
        std::string line;
    } cases[] = {
        {"bad-magic", "Error: DatagramManager: incorrect data recieved from 127.0.0.1: connection terminated.\n"},
        {"oversize", "Error: DatagramManager: incorrect data recieved from 127.0.0.1: connection terminated.\n"},
        {"bad-checksum", "Error: DatagramManager: invalid datagram CRC from IP 127.0.0.1: connection terminated.\n"},
        {"bad-zlib", "Error: DatagramManager: cannot unpack datagram from IP 127.0.0.1: connection terminated.\n"},
    };
    // Each case gets its own server and connection; the channel id 1 can be reused because the
    // broken frame removes the channel before the next case connects.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.step);
        ServerSession server;
        // A good frame, the broken one and a good one behind it that is never read.
        ASSERT_TRUE(server.Start({"send 01", c.step, "send 02"}));
        auto socket = Connect(server);
        // The log is cleared after connecting, so the single expected line shows that the good
        // first frame logs nothing and the broken one logs exactly one error.
        m_log.m_target->m_lines.clear();
        // The manager drops the channel as soon as the broken frame is read; the socket is closed
        // with it.
        ASSERT_TRUE(PumpUntil([&] { return !Manager().FindChannel(1); }, [&] { Poll(socket); }));
        EXPECT_TRUE(socket->IsClosed());
        EXPECT_EQ(m_log.Messages(), std::vector<std::string>{c.line});
        EXPECT_EQ(server.Finish(), 0);
        // The client sent nothing, so the server saw only the close.
        EXPECT_EQ(server.Record(), std::vector<std::string>{"CLOSED"});
    }
}

TEST_F(DatagramManagerTest, PeerCloseAndTruncatedFrameDropTheChannelWithoutStreamError)
{
    // Unlike broken frames, a peer close and a frame cut off by the close end the channel with no
    // Error line at all.
    for (const char* step : {"close", "truncated"})
    {
        SCOPED_TRACE(step);
        m_log.m_target->m_lines.clear();
        ServerSession server;
        ASSERT_TRUE(server.Start({"send 01", step}));
        auto socket = Connect(server);
        ASSERT_TRUE(PumpUntil([&] { return !Manager().FindChannel(1); }, [&] { Poll(socket); }));
        EXPECT_TRUE(socket->IsClosed());
        EXPECT_EQ(CountLines("Error:"), 0);
        EXPECT_EQ(server.Finish(), 0);

        // The owner's channel is gone: sending to it is an unknown id.
        EXPECT_FALSE(Manager().SetDatagram(1, DatagramOf({0x01}), Datagram::kFlagsMessage));
        // Sending to the removed channel warns once per attempt and returns false.
        EXPECT_EQ(CountLines("Warning: DatagramManager::SetDatagram: unknown id: 1\n"), 1);
    }
}

TEST_F(DatagramManagerTest, SilentChannelTimesOutAtTheFirstCheckPastItsTimeOut)
{
    ServerSession talking;
    ServerSession silent;
    ASSERT_TRUE(talking.Start({"send 01"}));
    ASSERT_TRUE(silent.Start({}));
    auto talkingSocket = Connect(talking, 1);
    auto silentSocket = Connect(silent, 2);
    // Both channels get a 60000 ms receive time-out; only channel 1 will ever receive.
    Manager().FindChannel(1)->SetReceiveTimeout(60000);
    Manager().FindChannel(2)->SetReceiveTimeout(60000);

    SetNow(10000);
    ASSERT_TRUE(PumpUntil([&] { return Queued(1) == 1; }, [&] { Poll(talkingSocket); }));
    EXPECT_EQ(Manager().FindChannel(1)->GetLastReceiveTime(), 10000u);

    SetNow(70000); // exactly the time-out: not past it
    Manager().GetDatagram();
    EXPECT_TRUE(Manager().FindChannel(1));
    SetNow(74999); // past it, but the next check is not due before 75000
    Manager().GetDatagram();
    EXPECT_TRUE(Manager().FindChannel(1));
    // At 75000 a check is due and 75000 minus the last receive time of 10000 gives 65000, beyond
    // the 60000 time-out, so the channel is dropped, its socket closed and one warning written.
    SetNow(75000);
    Manager().GetDatagram();
    EXPECT_FALSE(Manager().FindChannel(1));
    EXPECT_TRUE(talkingSocket->IsClosed());
    EXPECT_EQ(CountLines("Warning: DatagramManager::GetDatagram: channel disconnected by timeout. ID: 1\n"), 1);

    // The channel that never received anything does not time out.
    SetNow(1000000);
    // Channel 2's last receive time is still 0, and even at 1000000 ms it stays open.
    Manager().GetDatagram();
    EXPECT_TRUE(Manager().FindChannel(2));
    EXPECT_FALSE(silentSocket->IsClosed());
}

TEST_F(DatagramManagerTest, KeepAlivesAreSentWhenTheIntervalHasPassed)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({}));
    auto socket = Connect(server);
    // The last send time starts at 0, so the first keep-alive is due once the clock passes 10000.
    Manager().FindChannel(1)->SetKeepAliveInterval(10000);

    SetNow(20000);
    Manager().GetDatagram(); // 0 + 10000 < 20000: one keep-alive
    EXPECT_EQ(Manager().FindChannel(1)->GetLastSendTime(), 20000u);
    SetNow(25000);
    Manager().GetDatagram(); // 20000 + 10000 is not below 25000
    SetNow(30000);
    Manager().GetDatagram(); // nor below 30000
    EXPECT_TRUE(Manager().Disconnect(1));
    EXPECT_EQ(server.Finish(), 0);
    // The server saw exactly one keep-alive, so the calls at 25000 and 30000 sent nothing.
    EXPECT_EQ(server.Record(), (std::vector<std::string>{"KEEPALIVE", "CLOSED"}));
}

TEST_F(DatagramManagerTest, RejectedChannelsAndUnknownIds)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({}));
    auto socket = MakeIntrusive<SocketClient>("127.0.0.1", server.Port(), false);
    ASSERT_FALSE(socket->IsClosed());
    // Each refused AddChannel, whether for tag 0, a null socket or a closed socket, must leave no
    // callbacks on the socket and add no channel.
    EXPECT_FALSE(Manager().AddChannel(socket, 1, 0)); // tag 0
    EXPECT_FALSE(Manager().AddChannel(nullptr, 1, 1));
    EXPECT_EQ(socket->GetDataCallback(), nullptr);
    EXPECT_EQ(socket->GetCloseCallback(), nullptr);
    socket->Close(false);
    EXPECT_FALSE(Manager().AddChannel(socket, 1, 1)); // closed
    EXPECT_EQ(socket->GetCloseCallback(), nullptr);
    EXPECT_EQ(Manager().GetChannelCount(), 0u);

    // For an unknown id, PopDatagram and Disconnect fail silently; only SetDatagram writes a
    // warning.
    m_log.m_target->m_lines.clear();
    EXPECT_FALSE(Manager().PopDatagram(7));
    EXPECT_FALSE(Manager().Disconnect(7));
    EXPECT_TRUE(m_log.Messages().empty());
    EXPECT_FALSE(Manager().SetDatagram(7, DatagramOf({0x01}), Datagram::kFlagsMessage));
    EXPECT_EQ(m_log.Messages(), std::vector<std::string>{"Warning: DatagramManager::SetDatagram: unknown id: 7\n"});
}

TEST_F(DatagramManagerTest, DisconnectSendsPendingOutputFirst)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({}));
    auto socket = Connect(server);
    // A 4096-byte flush threshold keeps the small frame buffered, so output is still pending when
    // Disconnect is called.
    socket->SetFlushThreshold(4096);
    ASSERT_TRUE(Manager().SetDatagram(1, DatagramOf({0x05, 0x06}), Datagram::kFlagsMessage));
    EXPECT_GT(socket->GetPendingOutput(), 0);
    // Disconnect writes the pending frame before closing, which is why the server records the
    // datagram ahead of CLOSED, and it removes the close callback and the channel.
    EXPECT_TRUE(Manager().Disconnect(1));
    EXPECT_TRUE(socket->IsClosed());
    EXPECT_EQ(socket->GetCloseCallback(), nullptr);
    EXPECT_EQ(Manager().GetChannelCount(), 0u);
    EXPECT_EQ(server.Finish(), 0);
    EXPECT_EQ(server.Record(), (std::vector<std::string>{"DATAGRAM 05 0506", "CLOSED"}));
}

TEST_F(DatagramManagerTest, KernelPollsTheSocketEveryFiftyMilliseconds)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({"send 0a0b"}));
    auto socket = Connect(server);
    // Here the task manager runs the polling task on its own schedule; each update moves the clock
    // on by 50 ms so the task is due every time.
    const IntrusivePtr<TaskManager> kernel = Core::Instance().GetTaskManager();
    ASSERT_TRUE(PumpUntil([&] { return Queued(1) == 1; },
                          [&] {
                              m_clock.m_now += 50;
                              kernel->Update();
                          }));
    EXPECT_EQ(PayloadOf(Manager().PopDatagram(1)), Bytes({0x0A, 0x0B}));
}

TEST_F(DatagramManagerTest, DestroyingTheManagerDetachesSocketsWithoutCallingBack)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({}));
    auto socket = Connect(server);
    // Destroying the manager removes both callbacks but leaves the socket open; it closes only
    // when the test drops its reference, after which the server can finish.
    DatagramManager::DestroyInstance();
    EXPECT_EQ(socket->GetCloseCallback(), nullptr);
    EXPECT_EQ(socket->GetDataCallback(), nullptr);
    EXPECT_FALSE(socket->IsClosed()); // the owner still holds it
    socket.Reset();
    EXPECT_EQ(server.Finish(), 0);
    EXPECT_FALSE(DatagramManager::HasInstance());
}

TEST_F(DatagramManagerTest, FailingSendClosesTheSocketAndItsCallbackDropsTheChannel)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({"close"}));
    auto socket = Connect(server);
    // Finish waits for the server's close step, so the peer is gone before the first send.
    EXPECT_EQ(server.Finish(), 0);

    // Nobody polls the socket: the first sends after the peer's close may still be taken by the
    // system, a later one fails.
    int sends = 0;
    // The 10000 cap bounds the loop in case sends never fail.
    while (Manager().SetDatagram(1, DatagramOf(Message(1000, 6)), Datagram::kFlagsMessage) && sends < 10000)
        ++sends;
    EXPECT_LT(sends, 10000);
    // The loop stopped at the first failing send; by then the socket has closed and its close
    // callback has removed the channel, with a single socket-error warning.
    EXPECT_TRUE(socket->IsClosed());
    EXPECT_FALSE(Manager().FindChannel(1));
    EXPECT_EQ(CountLines("Warning: Socket error: "), 1);
    EXPECT_TRUE(Socket::GetLastSocketError() == 32 || Socket::GetLastSocketError() == 104)
        << Socket::GetLastSocketError(); // EPIPE or ECONNRESET
}
