#pragma once

#include "tests/support/ScriptedServer.h"

#include <string>
#include <vector>

namespace testsupport {

/// tools/testserver/updateserver.py running on a loopback port for the life of this object.
class UpdateServerProcess
{
public:
    /// Serves `root` (an "mk" output folder) with the given fault arguments ("notfound:x", ...).
    UpdateServerProcess(const std::string& root, const std::vector<std::string>& faults = {},
                        const std::vector<std::string>& extraArguments = {});

    /// False when the server did not start or did not report its port.
    [[nodiscard]] bool Running() const { return m_started; }
    [[nodiscard]] int Port() const { return m_server.Port(); }
    /// "http://127.0.0.1:<port>" ("https" when started with a certificate): the web host setting
    /// pointing at this server.
    [[nodiscard]] std::string WebHost() const;
    /// The update base address the server announces.
    [[nodiscard]] std::string UpdateBase() const { return WebHost() + "/update/"; }

private:
    ScriptedServer m_server;
    std::string m_scheme = "http";
    bool m_started = false;
};

/// Runs a program (looked up in PATH) with `arguments` (argument 0 included), its output discarded,
/// and waits for it. True when it exited with status 0.
[[nodiscard]] bool RunProgram(const std::vector<std::string>& arguments);

} // namespace testsupport
