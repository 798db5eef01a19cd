#pragma once

#include <string>
#include <vector>

namespace testsupport {

/// One of the scripted test servers of tools/testserver/ (a Python script that prints "PORT <n>"
/// first and ends when its standard input closes), running for the life of this object.
class ScriptServerProcess
{
public:
    /// Starts tools/testserver/`script` with `arguments`.
    ScriptServerProcess(const std::string& script, const std::vector<std::string>& arguments);
    ~ScriptServerProcess();
    ScriptServerProcess(const ScriptServerProcess&) = delete;
    ScriptServerProcess& operator=(const ScriptServerProcess&) = delete;

    /// False when the server did not start or did not report its port.
    [[nodiscard]] bool Running() const { return m_port > 0; }
    [[nodiscard]] int Port() const { return m_port; }
    /// "http://127.0.0.1:<port>".
    [[nodiscard]] std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    int m_pid = -1;
    int m_input = -1;
    int m_port = 0;
};

} // namespace testsupport
