/*
 * Tests HttpClient against a local update server process and against a bare socket. Fetch wraps
 * one Get: it appends each delivered piece to a body, counts the pieces, and can cancel by
 * returning false at a chosen piece. The result carries status, length, error and cancellation.
 * The fixture writes a body of 100003 bytes under a fresh root that each test's server serves.
 * Full, redirected, cut, stopped, refused and TLS transfers are all compared against that body.
 */
#include "platform/http/HttpClient.h"

#include "tests/support/TestEnvironment.h"
#include "tests/support/UpdateServerProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using platform::HttpClient;
using platform::HttpResult;
using testsupport::UpdateServerProcess;

struct Fetched
{
    bool ok = false;
    HttpResult result;
    std::string body;
    int pieces = 0;
};

// With the default of -1, the piece count never equals stopAfterPieces, so every piece is
// accepted. With 1, the callback returns false right after the first piece.
Fetched Fetch(const std::string& url, const std::string& caFile = "", int stopAfterPieces = -1)
{
    HttpClient client("tarvik");
    client.SetCaFile(caFile);
    Fetched fetched;
    fetched.ok = client.Get(
        url,
        [&](const char* data, size_t size, int64_t) {
            fetched.body.append(data, size);
            return ++fetched.pieces != stopAfterPieces;
        },
        fetched.result);
    return fetched;
}

class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = testsupport::TestFolder() + "/root/";
        m_body = std::string(100000, 'x') + "end";
        ASSERT_TRUE(testsupport::WriteTextFile(m_root + "data/file.png.z", m_body));
    }

    std::string m_root;
    std::string m_body;
};

TEST_F(HttpClientTest, WholeAnswerIsDeliveredAndRedirectsFollowed)
{
    UpdateServerProcess server(m_root, {"redirect:moved.png", "slow:file.png"},
                               {"--slow-piece", "20000", "--slow-pause", "0.001"});
    ASSERT_TRUE(server.Running());
    const Fetched fetched = Fetch(server.UpdateBase() + "data\\file.png.z");
    EXPECT_TRUE(fetched.ok) << fetched.result.error;
    EXPECT_EQ(fetched.body, m_body);
    EXPECT_EQ(fetched.result.status, 200);
    EXPECT_EQ(fetched.result.contentLength, static_cast<int64_t>(m_body.size()));
    EXPECT_GT(fetched.pieces, 1);

    ASSERT_TRUE(testsupport::WriteTextFile(m_root + "data/moved.png.z", "moved"));
    const Fetched redirected = Fetch(server.UpdateBase() + "data\\moved.png.z");
    EXPECT_TRUE(redirected.ok) << redirected.result.error;
    EXPECT_EQ(redirected.body, "moved");
}

TEST_F(HttpClientTest, ErrorStatusShortBodyAndStopAreFailures)
{
    UpdateServerProcess server(m_root, {"notfound:missing", "short:short"});
    ASSERT_TRUE(server.Running());
    ASSERT_TRUE(testsupport::WriteTextFile(m_root + "short.png.z", m_body));

    const Fetched missing = Fetch(server.UpdateBase() + "missing.png.z");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.result.status, 404);
    EXPECT_TRUE(missing.body.empty()) << "an error page never reaches the file";

    const Fetched cut = Fetch(server.UpdateBase() + "short.png.z");
    EXPECT_FALSE(cut.ok);
    EXPECT_LT(cut.body.size(), m_body.size());

    // Stopping after the first piece must be reported as a cancellation, not as a network error.
    const Fetched stopped = Fetch(server.UpdateBase() + "data/file.png.z", "", 1);
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.result.cancelled);

    // A scheme other than http or https fails even though a server listens on that port.
    const Fetched ftp = Fetch("ftp://127.0.0.1:" + std::to_string(server.Port()) + "/x");
    EXPECT_FALSE(ftp.ok) << "only http and https are spoken";
}

TEST_F(HttpClientTest, StopCheckEndsATransferThatWaitsForItsAnswer)
{
    // A loopback port that takes the connection (the system's backlog) and never answers.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address has port 0, so bind picks a free port and getsockname reads it back.
    // accept is never called, so the request waits for an answer that never comes.
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    HttpClient client("tarvik");
    int checks = 0;
    // The stop check answers true on its third call. The transfer must poll it while it waits and
    // end right there, which is why checks is expected to be exactly 3.
    client.SetStopCheck([&checks] { return ++checks >= 3; });
    HttpResult result;
    std::string body;
    const bool ok = client.Get(
        "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/tarvik/loader/",
        [&body](const char* data, size_t size, int64_t) {
            body.append(data, size);
            return true;
        },
        result);
    close(listener);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.error, "cancelled");
    EXPECT_EQ(checks, 3);
    EXPECT_TRUE(body.empty());
}

TEST_F(HttpClientTest, HttpsChecksTheCertificate)
{
    const std::string folder = testsupport::TestFolder() + "/";
    if (!testsupport::RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                  "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                  "-keyout", folder + "key.pem", "-out", folder + "cert.pem"}))
        GTEST_SKIP() << "openssl cannot make a test certificate here";
    UpdateServerProcess server(m_root, {}, {"--tls-cert", folder + "cert.pem", "--tls-key", folder + "key.pem"});
    ASSERT_TRUE(server.Running());
    const std::string url = server.UpdateBase() + "data\\file.png.z";
    // rfind from position 0 checks that the server's base URL starts with https.
    ASSERT_EQ(url.rfind("https://", 0), 0u);

    // Without a CA file the self-signed certificate is unknown. The fetch must deliver nothing,
    // and its error text must mention the certificate.
    const Fetched unknown = Fetch(url);
    EXPECT_FALSE(unknown.ok) << "a certificate nobody vouches for is refused";
    EXPECT_TRUE(unknown.body.empty());
    EXPECT_NE(unknown.result.error.find("certificate"), std::string::npos) << unknown.result.error;

    const Fetched trusted = Fetch(url, folder + "cert.pem");
    EXPECT_TRUE(trusted.ok) << trusted.result.error;
    EXPECT_EQ(trusted.body, m_body);

    // The same server reached as localhost fails the name check even with the CA file, because the
    // certificate's alternative name holds only the IP.
    const Fetched wrongName = Fetch("https://localhost:" + std::to_string(server.Port()) + "/update/data/file.png.z",
                                    folder + "cert.pem");
    EXPECT_FALSE(wrongName.ok) << "the certificate names 127.0.0.1 only";
    EXPECT_NE(wrongName.result.error.find("certificate"), std::string::npos) << wrongName.result.error;
}

} // namespace
