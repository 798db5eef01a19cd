#include "engine/core/Socket.h"

#include "engine/core/Core.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/SocketClient.h"
#include "engine/core/SocketClientTask.h"
#include "platform/os/Clock.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/engine/core/ServerSession.h"
#include "tests/support/LongText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::HexOf;
using testsupport::LogCapture;
using testsupport::MemoryFileOf;
using testsupport::PumpUntil;
using testsupport::SameLongText;
using testsupport::ServerSession;

namespace {

using Bytes = std::vector<uint8_t>;

// A frame without flags around `payload`, built by hand: magic, flags, length, zero checksum.
IntrusivePtr<MemoryFile> RawFrame(const Bytes& payload)
{
    Bytes frame = {0x12, 0x00};
    const uint32_t length = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i)
        frame.push_back(static_cast<uint8_t>(length >> (8 * i)));
    frame.insert(frame.end(), {0x00, 0x00});
    frame.insert(frame.end(), payload.begin(), payload.end());
    return MemoryFileOf(frame);
}

int CountLines(const LogCapture& capture, const std::string& text)
{
    int count = 0;
    for (const std::string& line : capture.Messages())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

int g_closeCalls = 0;
IntrusivePtr<Socket> g_heldSocket;

bool CountClose(IntrusivePtr<Socket>)
{
    ++g_closeCalls;
    return false;
}

// Drops the test's last other reference from inside the callback.
bool CountCloseAndRelease(IntrusivePtr<Socket> socket)
{
    ++g_closeCalls;
    EXPECT_TRUE(socket);
    g_heldSocket.Reset();
    return false;
}

// A client connection whose system buffers are fixed small before it connects: what the system
// holds on this side is then known, not what the machine's tuning lets it grow to.
class BoundedClient : public Socket
{
public:
    BoundedClient(uint16_t port, int sendBufferBytes)
    {
        if (!m_socket.SetBufferSizes(sendBufferBytes, sendBufferBytes) ||
            !m_socket.Connect("127.0.0.1", port, platform::net::ConnectMode::Blocking))
            ADD_FAILURE() << m_socket.ErrorText();
    }
};

} // namespace

TEST(Socket, UnresolvableNameAndRefusedConnectionLeaveSocketClosedWithOneErrorEach)
{
    LogCapture capture;
    ServerSession server;
    ASSERT_TRUE(server.Start({}));

    auto unresolved = MakeIntrusive<SocketClient>("", server.Port(), false);
    EXPECT_TRUE(unresolved->IsClosed());
    EXPECT_EQ(CountLines(capture, "Warning: Socket error: "), 1);

    // The server takes one connection and stops listening: a second connect is refused.
    auto first = MakeIntrusive<SocketClient>("127.0.0.1", server.Port(), false);
    ASSERT_FALSE(first->IsClosed());
    EXPECT_EQ(CountLines(capture, "Hint: Client connected to 127.0.0.1:" + std::to_string(server.Port())), 1);
    first->Close(false);
    EXPECT_EQ(server.Finish(), 0);

    auto refused = MakeIntrusive<SocketClient>("127.0.0.1", server.Port(), false);
    EXPECT_TRUE(refused->IsClosed());
    EXPECT_EQ(CountLines(capture, "Warning: Socket error: "), 2);
    EXPECT_EQ(Socket::GetLastSocketError(), 111); // ECONNREFUSED
}

TEST(Socket, FirstSocketStartsAndLastOneShutsDownNetworking)
{
    LogCapture capture;
    {
        auto a = MakeIntrusive<Socket>();
        auto b = MakeIntrusive<Socket>();
        EXPECT_EQ(Socket::GetLiveSocketCount(), 2);
    }
    {
        auto c = MakeIntrusive<Socket>();
    }
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{"Hint: Winsock started\n", "Hint: Winsock shutdown\n", "Hint: Winsock started\n",
                                        "Hint: Winsock shutdown\n"}));
}

TEST(Socket, ClosedSocketSendsNothingAndFlushReportsNothingPending)
{
    auto socket = MakeIntrusive<Socket>();
    socket->Close(true);
    EXPECT_TRUE(socket->IsClosed());
    EXPECT_FALSE(socket->Send(RawFrame({1})));
    EXPECT_EQ(socket->GetPendingOutput(), 0);
    EXPECT_FALSE(socket->Flush());
    EXPECT_EQ(socket->GetAvailable(), 0);
    EXPECT_FALSE(socket->Receive(MakeIntrusive<MemoryFile>(0)));
}

TEST(Socket, ThresholdGathersSendsUntilReachedThenFlushesAll)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({}));
    auto client = MakeIntrusive<SocketClient>("127.0.0.1", server.Port(), false);
    ASSERT_FALSE(client->IsClosed());
    EXPECT_FALSE(client->Flush()); // nothing pending

    client->SetFlushThreshold(4096);
    const Bytes payload(992, 0x41); // 1000-byte frames
    for (int i = 1; i <= 4; ++i)
    {
        ASSERT_TRUE(client->Send(RawFrame(payload)));
        EXPECT_EQ(client->GetPendingOutput(), 1000 * i);
    }
    ASSERT_TRUE(client->Send(RawFrame(payload)));
    EXPECT_EQ(client->GetPendingOutput(), 0);

    client->SetFlushThreshold(0);
    ASSERT_TRUE(client->Send(RawFrame({0x01, 0x02})));
    EXPECT_EQ(client->GetPendingOutput(), 0);
    client.Reset();
    EXPECT_EQ(server.Finish(), 0);

    const std::vector<std::string> record = server.Record();
    ASSERT_EQ(record.size(), 7u);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(SameLongText(record[i], "DATAGRAM 00 " + HexOf(payload))) << i;
    EXPECT_EQ(record[5], "DATAGRAM 00 0102");
    EXPECT_EQ(record[6], "CLOSED");
}

TEST(Socket, FullSendBufferKeepsUnsentBytesForLaterFlushes)
{
    ServerSession server;
    const std::string release = testsupport::TestFolder() + "/release";
    ASSERT_TRUE(server.Start({}, {"--hold-reading", release}));
    auto client = MakeIntrusive<SocketClient>("127.0.0.1", server.Port(), true);
    ASSERT_FALSE(client->IsClosed());

    // The server reads nothing yet: sends go on until the system takes no more.
    Bytes payload(20000);
    int frames = 0;
    while (client->GetPendingOutput() == 0 && frames < 100000)
    {
        payload[0] = static_cast<uint8_t>(frames);
        payload[1] = static_cast<uint8_t>(frames >> 8);
        ASSERT_TRUE(client->Send(RawFrame(payload))) << frames;
        ++frames;
    }
    ASSERT_GT(client->GetPendingOutput(), 0);
    EXPECT_FALSE(client->IsClosed());
    const int32_t pending = client->GetPendingOutput();
    EXPECT_TRUE(client->Flush());
    EXPECT_EQ(client->GetPendingOutput(), pending); // still full: nothing lost, nothing sent twice
    EXPECT_TRUE(client->HasUnsentRest());

    // Once the server reads, the polling task sends the rest without another send by the owner.
    ASSERT_TRUE(testsupport::WriteTextFile(release, "go"));
    ASSERT_TRUE(PumpUntil([&] { return client->GetPendingOutput() == 0; }, [&] { client->GetTask()->Execute(); }));
    EXPECT_FALSE(client->HasUnsentRest());
    client.Reset();
    EXPECT_EQ(server.Finish(), 0);

    const std::vector<std::string> record = server.Record();
    ASSERT_EQ(record.size(), static_cast<size_t>(frames) + 1);
    for (int i = 0; i < frames; ++i)
    {
        payload[0] = static_cast<uint8_t>(i);
        payload[1] = static_cast<uint8_t>(i >> 8);
        ASSERT_TRUE(SameLongText(record[i], "DATAGRAM 00 " + HexOf(payload))) << i;
    }
    EXPECT_EQ(record.back(), "CLOSED");
}

TEST(Socket, CloseFlushesPendingOutputAndCallsBackOnceEvenWhenCallbackDropsLastReference)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({}));
    g_closeCalls = 0;
    auto client = MakeIntrusive<SocketClient>("127.0.0.1", server.Port(), false);
    ASSERT_FALSE(client->IsClosed());
    client->SetFlushThreshold(100000);
    ASSERT_TRUE(client->Send(RawFrame({0x07})));
    client->SetCloseCallback(&CountCloseAndRelease);
    g_heldSocket = client;
    Socket* raw = client.Get();
    client.Reset();

    raw->Close(false); // the callback releases the only reference: the call keeps the socket alive
    EXPECT_EQ(g_closeCalls, 1);
    EXPECT_FALSE(g_heldSocket);
    EXPECT_EQ(server.Finish(), 0);
    EXPECT_EQ(server.Record(), (std::vector<std::string>{"DATAGRAM 00 07", "CLOSED"}));
}

TEST(Socket, CloseBeforeASlowPeerDropsTheUnsentRestInsteadOfWaitingForIt)
{
    LogCapture capture;
    ServerSession server;
    const std::string release = testsupport::TestFolder() + "/release";
    // The peer takes one byte per read. Both ends' system buffers are fixed at a few frames: what the
    // peer must still drain after the close is then small on any machine, however far the system
    // would let the buffers grow.
    constexpr int kBufferBytes = 16384;
    ASSERT_TRUE(server.Start({}, {"--hold-reading", release, "--read-size", "1", "--timeout", "120",
                                  "--receive-buffer", std::to_string(kBufferBytes)}));
    g_closeCalls = 0;
    auto client = MakeIntrusive<BoundedClient>(server.Port(), kBufferBytes);
    ASSERT_FALSE(client->IsClosed());
    client->SetCloseCallback(&CountClose);

    // Fill the system's buffers, then keep far more waiting than the peer reads in a close's wait.
    Bytes payload(20000);
    int frames = 0;
    int extra = 0;
    while (extra < 100 && frames < 100000)
    {
        payload[0] = static_cast<uint8_t>(frames);
        payload[1] = static_cast<uint8_t>(frames >> 8);
        ASSERT_TRUE(client->Send(RawFrame(payload))) << frames;
        ++frames;
        if (client->GetPendingOutput() > 0)
            ++extra;
    }
    ASSERT_GE(client->GetPendingOutput(), 50 * 20000);
    ASSERT_TRUE(testsupport::WriteTextFile(release, "go"));

    // The close gives the peer 250 ms in all, read from the engine's clock: here a clock that moves
    // 60 ms each time it is read, so the budget runs out after a few waits whatever the machine's
    // speed. Waiting for the peer instead would deliver every frame.
    int64_t now = 0;
    platform::SetClockOverride([&now] { return now += 60; }, 1000);
    client->Close(false);
    platform::SetClockOverride(nullptr, 0);
    EXPECT_TRUE(client->IsClosed());
    EXPECT_EQ(g_closeCalls, 1);
    EXPECT_EQ(client->GetPendingOutput(), 0);
    EXPECT_EQ(CountLines(capture, "Warning: Socket closed with "), 1);
    EXPECT_EQ(CountLines(capture, "Socket error"), 0);
    EXPECT_EQ(server.Finish(), 0);

    // What the system had taken arrives whole and in order; the dropped rest never does.
    const std::vector<std::string> record = server.Record();
    ASSERT_GE(record.size(), 1u);
    EXPECT_EQ(record.back(), "CLOSED");
    const size_t delivered = record.size() - 1;
    EXPECT_LT(delivered, static_cast<size_t>(frames) - 40);
    for (size_t i = 0; i < delivered; ++i)
    {
        payload[0] = static_cast<uint8_t>(i);
        payload[1] = static_cast<uint8_t>(i >> 8);
        ASSERT_TRUE(SameLongText(record[i], "DATAGRAM 00 " + HexOf(payload))) << i;
    }
}

TEST(Socket, DestructionFlushesButDoesNotCallBack)
{
    LogCapture capture;
    ServerSession server;
    ASSERT_TRUE(server.Start({}));
    g_closeCalls = 0;
    {
        auto client = MakeIntrusive<SocketClient>("127.0.0.1", server.Port(), false);
        ASSERT_FALSE(client->IsClosed());
        client->SetFlushThreshold(100000);
        ASSERT_TRUE(client->Send(RawFrame({0x09, 0x08})));
        client->SetCloseCallback(&CountClose);
    }
    EXPECT_EQ(g_closeCalls, 0);
    EXPECT_EQ(server.Finish(), 0);
    EXPECT_EQ(server.Record(), (std::vector<std::string>{"DATAGRAM 00 0908", "CLOSED"}));
    EXPECT_EQ(CountLines(capture, "Socket error"), 0);
}

TEST(SocketClient, PollingTaskIsNamedByPortAndLeavesKernelWithItsSocket)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({}));
    auto client = MakeIntrusive<SocketClient>("127.0.0.1", server.Port(), true);
    ASSERT_TRUE(client->GetTask());
    const IntrusivePtr<SocketClientTask> task = client->GetTask();
    EXPECT_EQ(task->GetName(), "SocketClient. Port: " + std::to_string(server.Port()));
    EXPECT_EQ(task->GetPeriod(), 50u);
    EXPECT_EQ(client->GetPort(), server.Port());
    EXPECT_EQ(client->GetPeerAddress(), "127.0.0.1");
    // Tasks that earlier tests of the program left dead go first: the count below is this task's.
    Core::Instance().GetTaskManager()->Update();
    const size_t tasks = Core::Instance().GetTaskManager()->GetTaskCount();

    client.Reset();
    EXPECT_FALSE(task->IsAlive());
    task->Execute(); // detached: does nothing
    Core::Instance().GetTaskManager()->Update();
    EXPECT_EQ(Core::Instance().GetTaskManager()->GetTaskCount(), tasks - 1);
    EXPECT_EQ(server.Finish(), 0);
}

TEST(SocketClient, PeerOrderlyCloseIsSeenByPollingTaskAndCallsBackOnce)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({"send 0102", "close"}));
    g_closeCalls = 0;
    auto client = MakeIntrusive<SocketClient>("127.0.0.1", server.Port(), true);
    ASSERT_FALSE(client->IsClosed());
    client->SetCloseCallback(&CountClose);

    // The frame before the close is read first (there is no data callback); the close is then
    // noticed although no byte is waiting.
    auto received = MakeIntrusive<MemoryFile>(0);
    ASSERT_TRUE(PumpUntil([&] { return received->GetSize() > 0 || client->IsClosed(); },
                          [&] { EXPECT_TRUE(client->Receive(received)); }));
    EXPECT_EQ(received->GetSize(), 10); // the header and 2 payload bytes
    ASSERT_TRUE(PumpUntil([&] { return client->IsClosed(); }, [&] { client->GetTask()->Execute(); }));
    EXPECT_EQ(g_closeCalls, 1);
    client->GetTask()->Execute();
    client->Close(false);
    EXPECT_EQ(g_closeCalls, 1);
    EXPECT_EQ(server.Finish(), 0);
}
