#include "platform/net/TcpSocket.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace net = platform::net;

namespace {

// A loopback listener on a port the system picks, closed with the test.
class Listener
{
public:
    Listener()
    {
        m_handle = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (bind(m_handle, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(m_handle, 4) == 0 &&
            getsockname(m_handle, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_port = address.sin_port;
    }
    ~Listener() { close(m_handle); }

    uint16_t PortNetworkOrder() const { return m_port; }
    int Accept() { return accept(m_handle, nullptr, nullptr); }

private:
    int m_handle = -1;
    uint16_t m_port = 0;
};

struct Connection
{
    net::SocketHandle client = net::kInvalidSocket;
    int server = -1;
    ~Connection()
    {
        if (client != net::kInvalidSocket)
            net::CloseSocket(client);
        if (server >= 0)
            close(server);
    }
};

void Connect(Listener& listener, Connection& connection)
{
    uint32_t address = 0;
    ASSERT_TRUE(net::ResolveIpv4("127.0.0.1", address));
    connection.client = net::CreateTcpSocket();
    ASSERT_NE(connection.client, net::kInvalidSocket);
    ASSERT_TRUE(net::Connect(connection.client, address, listener.PortNetworkOrder()));
    ASSERT_TRUE(net::SetNonBlocking(connection.client));
    connection.server = listener.Accept();
    ASSERT_GE(connection.server, 0);
}

} // namespace

TEST(TcpSocket, ResolvesDottedAddressAndFormatsItBack)
{
    uint32_t address = 0;
    ASSERT_TRUE(net::ResolveIpv4("127.0.0.1", address));
    EXPECT_EQ(net::FormatIpv4(address), "127.0.0.1");
    EXPECT_EQ(net::NetworkToHost16(net::HostToNetwork16(12101)), 12101);
}

TEST(TcpSocket, EmptyHostNameIsNotResolved)
{
    uint32_t address = 0;
    EXPECT_FALSE(net::ResolveIpv4("", address));
    EXPECT_NE(net::LastError(), 0);
}

TEST(TcpSocket, RefusedConnectionFailsWithErrorCode)
{
    uint16_t port = 0;
    {
        Listener closedAgain;
        port = closedAgain.PortNetworkOrder();
    }
    uint32_t address = 0;
    ASSERT_TRUE(net::ResolveIpv4("127.0.0.1", address));
    const net::SocketHandle handle = net::CreateTcpSocket();
    ASSERT_NE(handle, net::kInvalidSocket);
    EXPECT_FALSE(net::Connect(handle, address, port));
    EXPECT_EQ(net::LastError(), ECONNREFUSED);
    EXPECT_TRUE(net::CloseSocket(handle));
}

TEST(TcpSocket, ReceivesWhatIsWaitingAndReportsEmptyAsWouldBlock)
{
    Listener listener;
    Connection connection;
    Connect(listener, connection);

    char buffer[16];
    EXPECT_EQ(net::ReceiveSome(connection.client, buffer, sizeof(buffer)).status, net::IoStatus::WouldBlock);
    EXPECT_EQ(net::PeekState(connection.client), net::IoStatus::WouldBlock);
    EXPECT_EQ(net::BytesAvailable(connection.client), 0);

    ASSERT_EQ(write(connection.server, "abcde", 5), 5);
    while (net::PeekState(connection.client) == net::IoStatus::WouldBlock)
        usleep(1000);
    EXPECT_EQ(net::BytesAvailable(connection.client), 5);
    const net::IoResult got = net::ReceiveSome(connection.client, buffer, sizeof(buffer));
    EXPECT_EQ(got.status, net::IoStatus::Done);
    EXPECT_EQ(got.bytes, 5u);
}

TEST(TcpSocket, OrderlyCloseOfPeerIsSeenWithoutWaitingBytes)
{
    Listener listener;
    Connection connection;
    Connect(listener, connection);
    close(connection.server);
    connection.server = -1;

    while (net::PeekState(connection.client) == net::IoStatus::WouldBlock)
        usleep(1000);
    EXPECT_EQ(net::PeekState(connection.client), net::IoStatus::Closed);
    EXPECT_EQ(net::BytesAvailable(connection.client), 0);
    char byte;
    EXPECT_EQ(net::ReceiveSome(connection.client, &byte, 1).status, net::IoStatus::Closed);
}

TEST(TcpSocket, FullSendBufferReportsWouldBlockAndSendingToClosedPeerFailsWithoutSignal)
{
    Listener listener;
    Connection connection;
    Connect(listener, connection);

    // The server reads nothing: sooner or later the system buffers are full.
    const std::vector<char> block(1 << 16, 'x');
    size_t total = 0;
    net::IoResult result;
    while ((result = net::SendSome(connection.client, block.data(), block.size())).status == net::IoStatus::Done)
        total += result.bytes;
    EXPECT_EQ(result.status, net::IoStatus::WouldBlock);
    EXPECT_GT(total, 0u);
    EXPECT_FALSE(net::WaitWritable(connection.client, 0));

    close(connection.server);
    connection.server = -1;
    // Unread data makes the peer reset the connection; a send then fails (EPIPE or ECONNRESET)
    // instead of killing the process with SIGPIPE.
    for (int tries = 0; tries < 10000; ++tries)
    {
        result = net::SendSome(connection.client, block.data(), block.size());
        if (result.status == net::IoStatus::Error)
            break;
        usleep(1000);
    }
    ASSERT_EQ(result.status, net::IoStatus::Error);
    EXPECT_TRUE(net::LastError() == EPIPE || net::LastError() == ECONNRESET) << net::LastError();
}
