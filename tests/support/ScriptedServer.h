#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

/// One scripted test server of tools/testserver/, run by Python 3 as a child process for the life of
/// this object. The server listens on a loopback port of the system's choice and prints "PORT <n>"
/// first; starting reads it. Its standard input is a pipe of its own that closes when the server is
/// stopped (some servers end on that); the destructor stops a server that is still running.
class ScriptedServer
{
public:
    ScriptedServer() = default;
    /// Starts tools/testserver/`script` with `arguments` at once; Running() tells whether it came up.
    ScriptedServer(const std::string& script, const std::vector<std::string>& arguments);
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;
    ~ScriptedServer();

    /// Starts tools/testserver/`script` with `arguments` and waits for its port (at most 300 s: only a
    /// start that is stuck runs into that bound).
    [[nodiscard]] bool Start(const std::string& script, const std::vector<std::string>& arguments);

    /// True from a start that reported the port until the server is waited for or stopped.
    [[nodiscard]] bool Running() const { return m_pid > 0 && m_port != 0; }

    /// The loopback port the server listens on; 0 before a successful start.
    [[nodiscard]] uint16_t Port() const { return m_port; }

    /// "http://127.0.0.1:<port>".
    [[nodiscard]] std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    /// Waits for the server to end, at most `timeoutMs` (then stops it). Its exit status, or -1 when
    /// it had to be stopped or was not running.
    int Wait(int timeoutMs = 300000);

    /// Closes the server's input and ends it (a termination signal, then a kill if it lingers).
    void Stop();

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    uint16_t m_port = 0;
};

} // namespace testsupport
