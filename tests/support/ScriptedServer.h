#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

/// One scripted test server of tools/testserver/, run by Python 3 as a child process. The server
/// listens on a loopback port of the system's choice and prints "PORT <n>" first; `Start` reads it.
/// The destructor kills a server that is still running.
class ScriptedServer
{
public:
    ScriptedServer() = default;
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;
    ~ScriptedServer();

    /// Starts tools/testserver/`script` with `arguments` and waits (at most 20 s) for its port.
    [[nodiscard]] bool Start(const std::string& script, const std::vector<std::string>& arguments);

    /// The loopback port the server listens on; 0 before a successful start.
    [[nodiscard]] uint16_t Port() const { return m_port; }

    /// Waits for the server to end, at most `timeoutMs` (then kills it). Its exit status, or -1 when
    /// it had to be killed or was not running.
    int Wait(int timeoutMs = 20000);

private:
    void Kill();

    pid_t m_pid = -1;
    int m_output = -1;
    uint16_t m_port = 0;
};

} // namespace testsupport
