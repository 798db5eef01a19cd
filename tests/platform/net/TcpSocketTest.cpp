/*
 * Tests net::TcpSocket over real loopback connections. Listener binds a port the system picks, and
 * ServerEnd closes the accepted server side on demand or with the test. ConnectBlocking runs
 * Create followed by a blocking Connect, and NextEvent polls in 10 ms steps until something
 * happens. The tests cover both connect modes and their failures, the events Poll reports, and
 * sending and receiving with full or empty buffers. They also cover a peer closing, connecting
 * again, and sizing buffers before the connect.
 */
#include "platform/net/TcpSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <netdb.h>
#include <thread>
#include <vector>

namespace net = platform::net;
using Event = net::TcpSocket::EEvent;

namespace {

// A loopback listener on a port the system picks, closed with the test.
class Listener
{
public:
    // The zeroed address has port 0, so bind chooses a free port and getsockname reads it back. If
    // any step fails, Port stays 0.
    Listener()
    {
        m_handle = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (bind(m_handle, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(m_handle, 4) == 0 &&
            getsockname(m_handle, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~Listener() { close(m_handle); }

    uint16_t Port() const { return m_port; }
    int Accept() { return accept(m_handle, nullptr, nullptr); }

private:
    int m_handle = -1;
    uint16_t m_port = 0;
};

// The server's end of a connection, closed with the test.
struct ServerEnd
{
    int handle = -1;
    ~ServerEnd() { Reset(); }
    // handle goes to -1 after closing, so the destructor after an explicit Reset does nothing.
    // Tests call Reset to show the client a peer close.
    void Reset()
    {
        if (handle >= 0)
            close(handle);
        handle = -1;
    }
};

// A port on which nobody listens (a listener's port, closed again).
uint16_t ClosedPort()
{
    // The listener closes as this function returns, so nobody listens on the port and a connect to
    // it is refused.
    Listener closedAgain;
    return closedAgain.Port();
}

// Connects as the engine does: the socket made first, then a blocking connect.
void ConnectBlocking(Listener& listener, net::TcpSocket& client, ServerEnd& server)
{
    // An ASSERT in a void helper returns only from the helper, so the calling test carries on
    // after a failure here.
    ASSERT_TRUE(client.Create());
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port(), net::ConnectMode::Blocking)) << client.ErrorText();
    ASSERT_TRUE(client.IsConnected());
    server.handle = listener.Accept();
    ASSERT_GE(server.handle, 0);
}

// Polls until something other than None happens (at most about 10 s).
Event NextEvent(net::TcpSocket& client)
{
    Event event = Event::None;
    // 1000 polls of 10 ms each bound the wait at about 10 s; if nothing happens by then, None is
    // returned.
    for (int i = 0; i < 1000 && event == Event::None; ++i)
        event = client.Poll(10);
    return event;
}

} // namespace

TEST(TcpSocket, BlockingConnectKnowsItsPeerAndStartsNonBlocking)
{
    Listener listener;
    net::TcpSocket client;
    EXPECT_EQ(client.PeerAddress(), "0.0.0.0");
    EXPECT_EQ(client.PeerPort(), 0);
    ServerEnd server;
    ConnectBlocking(listener, client, server);
    EXPECT_EQ(client.PeerAddress(), "127.0.0.1");
    EXPECT_EQ(client.PeerPort(), listener.Port());
    EXPECT_EQ(client.Host(), "127.0.0.1");
    char byte;
    // An empty connection must give WouldBlock at once, which shows the socket is non-blocking
    // after the blocking connect.
    EXPECT_EQ(client.ReceiveSome(&byte, 1).status, net::IoStatus::WouldBlock); // returns at once
}

TEST(TcpSocket, EmptyHostNameIsNotResolvedAndClosesTheSocket)
{
    // Both paths are run: a socket made by Create and one that Connect would make itself. Either
    // way, a failed lookup leaves the socket closed and EAI_NONAME in LastError.
    for (const bool createdFirst : {true, false})
    {
        SCOPED_TRACE(createdFirst ? "created first" : "made by the connect");
        net::TcpSocket client;
        if (createdFirst)
        {
            ASSERT_TRUE(client.Create());
        }
        EXPECT_FALSE(client.Connect("", 80, net::ConnectMode::NonBlocking));
        EXPECT_FALSE(client.IsOpen());
        EXPECT_EQ(client.LastError(), EAI_NONAME);
        EXPECT_EQ(client.ErrorText(), std::string("cannot resolve \"\": ") + gai_strerror(EAI_NONAME));
    }
}

TEST(TcpSocket, RefusedConnectionFailsWithErrorCodeInBothModes)
{
    const uint16_t port = ClosedPort();
    net::TcpSocket blocking;
    ASSERT_TRUE(blocking.Create());
    EXPECT_FALSE(blocking.Connect("127.0.0.1", port, net::ConnectMode::Blocking));
    EXPECT_EQ(blocking.LastError(), ECONNREFUSED);
    EXPECT_EQ(blocking.ErrorText(), "cannot connect: Connection refused");
    EXPECT_FALSE(blocking.IsOpen());

    // Without waiting, the refusal comes either at once or from Poll.
    net::TcpSocket polled;
    // A refused non-blocking connect can fail inside Connect or start as pending; only in the
    // pending case must Poll report Error. Either way the same code and text are left behind.
    if (polled.Connect("127.0.0.1", port, net::ConnectMode::NonBlocking))
    {
        EXPECT_TRUE(polled.IsOpen());
        EXPECT_FALSE(polled.IsConnected());
        EXPECT_EQ(NextEvent(polled), Event::Error);
    }
    EXPECT_EQ(polled.LastError(), ECONNREFUSED);
    EXPECT_EQ(polled.ErrorText(), "cannot connect: Connection refused");
    EXPECT_FALSE(polled.IsConnected());
}

TEST(TcpSocket, NonBlockingConnectIsReportedOnceThenDataAndThePeersClose)
{
    Listener listener;
    net::TcpSocket client;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port(), net::ConnectMode::NonBlocking)) << client.ErrorText();
    EXPECT_TRUE(client.IsOpen());
    EXPECT_FALSE(client.Send({1})); // not connected yet
    ASSERT_EQ(NextEvent(client), Event::Connected);
    EXPECT_TRUE(client.IsConnected());
    ServerEnd server;
    server.handle = listener.Accept();
    ASSERT_GE(server.handle, 0);
    // Connected is reported only once; the next poll with no data waiting gives None.
    EXPECT_EQ(client.Poll(0), Event::None);

    ASSERT_TRUE(client.Send({'p', 'i', 'n', 'g'}));
    char got[8] = {};
    ASSERT_EQ(read(server.handle, got, sizeof(got)), 4);
    EXPECT_EQ(std::string(got, 4), "ping");

    ASSERT_EQ(write(server.handle, "abcde", 5), 5);
    ASSERT_EQ(NextEvent(client), Event::Readable);
    std::vector<uint8_t> received = {'>'};
    // Receive appends after the existing '>' and returns the count added. A second call with
    // nothing waiting returns 0.
    EXPECT_EQ(client.Receive(received), 5u);
    EXPECT_EQ(received, (std::vector<uint8_t>{'>', 'a', 'b', 'c', 'd', 'e'}));
    EXPECT_EQ(client.Receive(received), 0u);

    server.Reset();
    // Closing the server end makes Poll report Closed. After Close the socket is no longer open,
    // and Poll returns None.
    EXPECT_EQ(NextEvent(client), Event::Closed);
    client.Close();
    EXPECT_FALSE(client.IsOpen());
    EXPECT_EQ(client.Poll(0), Event::None);
}

TEST(TcpSocket, ConnectingAgainStartsAFreshConnection)
{
    Listener listener;
    net::TcpSocket client;
    ServerEnd first;
    ConnectBlocking(listener, client, first);
    // Connecting again on a connected socket drops the first connection, seen as end-of-file on
    // its server end, and starts a pending one.
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port(), net::ConnectMode::NonBlocking)) << client.ErrorText();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(NextEvent(client), Event::Connected);
    ServerEnd second;
    second.handle = listener.Accept();
    ASSERT_GE(second.handle, 0);
    char byte;
    EXPECT_EQ(read(first.handle, &byte, 1), 0); // the first connection was closed
    ASSERT_TRUE(client.Send({'x'}));
    EXPECT_EQ(read(second.handle, &byte, 1), 1);
    EXPECT_EQ(byte, 'x');
}

TEST(TcpSocket, SendWaitsForRoomWhileThePeerReads)
{
    Listener listener;
    net::TcpSocket client;
    ServerEnd server;
    ConnectBlocking(listener, client, server);
    // More than the system's buffers hold: the send has to wait for the reader.
    std::vector<uint8_t> block(8 << 20);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> read_back;
    std::thread reader([&] {
        uint8_t buffer[1 << 16];
        ssize_t got;
        while (read_back.size() < block.size() && (got = read(server.handle, buffer, sizeof(buffer))) > 0)
            read_back.insert(read_back.end(), buffer, buffer + got);
    });
    // Send must deliver the whole block on a non-blocking socket by waiting for room while the
    // reader drains the buffers.
    EXPECT_TRUE(client.Send(block)) << client.ErrorText();
    reader.join();
    EXPECT_EQ(read_back, block);
}

TEST(TcpSocket, ReceivesWhatIsWaitingAndReportsEmptyAsWouldBlock)
{
    Listener listener;
    net::TcpSocket client;
    ServerEnd server;
    ConnectBlocking(listener, client, server);

    char buffer[16];
    EXPECT_EQ(client.ReceiveSome(buffer, sizeof(buffer)).status, net::IoStatus::WouldBlock);
    EXPECT_EQ(client.PeekState(), net::IoStatus::WouldBlock);
    EXPECT_EQ(client.BytesAvailable(), 0);

    ASSERT_EQ(write(server.handle, "abcde", 5), 5);
    // PeekState stays WouldBlock until the bytes arrive. The loop checks every millisecond, and
    // BytesAvailable must then count all 5.
    while (client.PeekState() == net::IoStatus::WouldBlock)
        usleep(1000);
    EXPECT_EQ(client.BytesAvailable(), 5);
    const net::IoResult got = client.ReceiveSome(buffer, sizeof(buffer));
    EXPECT_EQ(got.status, net::IoStatus::Done);
    EXPECT_EQ(got.bytes, 5u);
}

TEST(TcpSocket, OrderlyCloseOfPeerIsSeenWithoutWaitingBytes)
{
    Listener listener;
    net::TcpSocket client;
    ServerEnd server;
    ConnectBlocking(listener, client, server);
    server.Reset();

    // After the peer closes with nothing unread, PeekState becomes Closed, and ReceiveSome reports
    // Closed too.
    while (client.PeekState() == net::IoStatus::WouldBlock)
        usleep(1000);
    EXPECT_EQ(client.PeekState(), net::IoStatus::Closed);
    EXPECT_EQ(client.BytesAvailable(), 0);
    char byte;
    EXPECT_EQ(client.ReceiveSome(&byte, 1).status, net::IoStatus::Closed);
}

TEST(TcpSocket, FullSendBufferReportsWouldBlockAndSendingToClosedPeerFailsWithoutSignal)
{
    Listener listener;
    net::TcpSocket client;
    ServerEnd server;
    ConnectBlocking(listener, client, server);

    // The server reads nothing: sooner or later the system buffers are full.
    const std::vector<char> block(1 << 16, 'x');
    size_t total = 0;
    net::IoResult result;
    // 64 KiB blocks are sent until one is not Done. With no reader the stop must be WouldBlock,
    // after some bytes were taken, and WaitWritable with a timeout of 0 must find no room.
    while ((result = client.SendSome(block.data(), block.size())).status == net::IoStatus::Done)
        total += result.bytes;
    EXPECT_EQ(result.status, net::IoStatus::WouldBlock);
    EXPECT_GT(total, 0u);
    EXPECT_FALSE(client.WaitWritable(0));

    server.Reset();
    // Unread data makes the peer reset the connection; a send then fails (EPIPE or ECONNRESET)
    // instead of killing the process with SIGPIPE.
    for (int tries = 0; tries < 10000; ++tries)
    {
        // Retried every millisecond up to 10000 times, about 10 s, because the reset reaches the
        // client only some time after the peer closes.
        result = client.SendSome(block.data(), block.size());
        if (result.status == net::IoStatus::Error)
            break;
        usleep(1000);
    }
    ASSERT_EQ(result.status, net::IoStatus::Error);
    EXPECT_TRUE(client.LastError() == EPIPE || client.LastError() == ECONNRESET) << client.LastError();
    EXPECT_EQ(client.ErrorText().rfind("send failed: ", 0), 0u) << client.ErrorText();
}

// Buffers are sized on a made socket ahead of its connect; without one there is nothing to size.
TEST(TcpSocket, BufferSizesNeedASocketMadeAheadOfTheConnect)
{
    net::TcpSocket client;
    // Without a socket the call fails with EBADF. After Create, a zero for either direction is
    // accepted alongside a size for the other.
    EXPECT_FALSE(client.SetBufferSizes(16384, 16384));
    EXPECT_EQ(client.LastError(), EBADF);
    ASSERT_TRUE(client.Create());
    EXPECT_TRUE(client.SetBufferSizes(16384, 0));
    EXPECT_TRUE(client.SetBufferSizes(0, 16384));

    Listener listener;
    ServerEnd server;
    ASSERT_TRUE(client.Connect("127.0.0.1", listener.Port(), net::ConnectMode::Blocking)) << client.ErrorText();
    server.handle = listener.Accept();
    EXPECT_GE(server.handle, 0);
}
