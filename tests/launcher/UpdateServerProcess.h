#pragma once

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
    ~UpdateServerProcess();
    UpdateServerProcess(const UpdateServerProcess&) = delete;
    UpdateServerProcess& operator=(const UpdateServerProcess&) = delete;

    /// False when the server did not start or did not report its port.
    [[nodiscard]] bool Running() const { return m_port > 0; }
    [[nodiscard]] int Port() const { return m_port; }
    /// "http://127.0.0.1:<port>": the web host setting pointing at this server.
    [[nodiscard]] std::string WebHost() const;
    /// The update base address the server announces.
    [[nodiscard]] std::string UpdateBase() const { return WebHost() + "/update/"; }

private:
    int m_pid = -1;
    int m_input = -1;
    int m_port = 0;
};

} // namespace testsupport
