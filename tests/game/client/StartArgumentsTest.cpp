#include "game/client/StartArguments.h"

#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kTicket = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

TEST(StartArgumentsTest, APortIsDecimalDigitsFrom1To65535)
{
    struct Case
    {
        const char* text;
        bool valid;
        uint16_t port;
    } cases[] = {
        {"1", true, 1},         {"12101", true, 12101}, {"65535", true, 65535}, {"00080", true, 80},
        {"0", false, 0},        {"65536", false, 0},    {"99999", false, 0},    {"-5", false, 0},
        {"+80", false, 0},      {"notaport", false, 0}, {"80x", false, 0},      {" 80", false, 0},
        {"", false, 0},         {"4294967377", false, 0},
    };
    for (const Case& c : cases)
    {
        uint16_t port = 0;
        EXPECT_EQ(ParsePortArgument(c.text, port), c.valid) << '"' << c.text << '"';
        if (c.valid)
        {
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

// A loopback port that nothing listens on: bound once to learn a free one, then closed.
int ClosedPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket < 0 || bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    close(socket);
    return ntohs(address.sin_port);
}

// The lines of `errors` that `core` itself writes for the user (the rest is its log's debugger copy).
std::vector<std::string> UserLines(const std::string& errors)
{
    std::vector<std::string> lines;
    std::istringstream in(errors);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("core: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// Command lines of the real program that end it before it plays: each row's arguments, the one line that
// `core` writes for the user and its exit code. No server runs; only the last row tries to connect, the
// others are refused before anything connects.
TEST(StartArgumentsTest, CoreSaysInOneLineWhyItEnds)
{
    const std::string bin = std::getenv("TARVIK_BIN_DIR");
    const int closed = ClosedPort();
    ASSERT_GT(closed, 0);
    const std::string closedPort = std::to_string(closed);
    const auto gamePort = [](const std::string& text) {
        return "core: the game server port \"" + text + "\" (argument 3) is not a port number from 1 to 65535";
    };
    const std::string badTicket =
        "core: the ticket (argument 5) is not an identifier of the form XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX";
    struct Row
    {
        std::vector<std::string> arguments;
        std::string line;
        int exitCode;
        bool outsideInstallation = false;
        bool connects = false;
    } rows[] = {
        {{"-g", "127.0.0.1", "notaport", "tester", kTicket}, gamePort("notaport"), 1},
        {{"-g", "127.0.0.1", "99999", "tester", kTicket}, gamePort("99999"), 1},
        {{"-g", "127.0.0.1", "-5", "tester", kTicket}, gamePort("-5"), 1},
        {{"-g", "127.0.0.1", "0", "tester", kTicket}, gamePort("0"), 1},
        {{"-G", "127.0.0.1", "", "tester", kTicket}, gamePort(""), 1},
        {{"-g", "127.0.0.1", closedPort, "tester", "not-a-ticket"}, badTicket, 1},
        {{"-g", "127.0.0.1", closedPort, "tester", std::string(kTicket).substr(1)}, badTicket, 1},
        {{"-g", "127.0.0.1", closedPort, "tester", "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F}"}, badTicket, 1},
        {{"-a", "127.0.0.1", "70000", "tester", "secret1"},
         "core: the authorization server port \"70000\" (argument 3) is not a port number from 1 to 65535", 1},
        {{"-a", "127.0.0.1", closedPort, "tester", "secret1"},
         "core: the authorization server could not be reached at 127.0.0.1:" + closedPort, 255},
        {{"-g", "127.0.0.1", closedPort, "tester", kTicket},
         "core: Language resources not found: program stopped (start core in its installation folder, where "
         "data/language lies)",
         255, true},
        // The command line comes before the data: outside the installation a bad port or ticket is named.
        {{"-g", "127.0.0.1", "notaport", "tester", kTicket}, gamePort("notaport"), 1, true},
        {{"-g", "127.0.0.1", closedPort, "tester", "not-a-ticket"}, badTicket, 1, true},
        {{"-a", "127.0.0.1", "0", "tester", "secret1"},
         "core: the authorization server port \"0\" (argument 3) is not a port number from 1 to 65535", 1, true},
        // A game server that cannot be reached: tried once, then the same kind of line as for "-a".
        {{"-g", "127.0.0.1", closedPort, "tester", kTicket},
         "core: the game server could not be reached at 127.0.0.1:" + closedPort, 255, false, true},
    };
    for (const Row& row : rows)
    {
        std::string shown;
        for (const std::string& argument : row.arguments)
            shown += " \"" + argument + "\"";
        SCOPED_TRACE("core" + shown + (row.outsideInstallation ? " outside its installation" : ""));
        const std::string folder = row.outsideInstallation ? testsupport::TestFolder() : bin;
        const testsupport::ProgramResult result = testsupport::RunProgram(bin + "/core", row.arguments, folder);
        EXPECT_EQ(UserLines(result.errors), std::vector<std::string>{row.line}) << result.errors;
        EXPECT_EQ(result.exitCode, row.exitCode);
        // Nothing reached a server but the one row that tries: no connection to the game server.
        EXPECT_EQ(result.errors.find("Connecting to") != std::string::npos, row.connects) << result.errors;
        EXPECT_EQ(result.errors.find("Launching Tarvik"), std::string::npos) << result.errors;
    }
}

} // namespace
