#pragma once

#include "engine/core/MemoryFile.h"
#include "tests/support/HexText.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

/// The scripted datagram server (tools/testserver/gameserver.py) for one test, recording what
/// it receives into a file of the test's folder.
class ServerSession
{
public:
    /// Starts the server with `steps` and extra `options`; false when it did not come up.
    [[nodiscard]] bool Start(const std::vector<std::string>& steps, std::vector<std::string> options = {})
    {
        m_record = TestFolder() + "/record.txt";
        options.insert(options.begin(), {"--record", m_record, "--timeout", "300"});
        options.insert(options.end(), steps.begin(), steps.end());
        return m_server.Start("gameserver.py", options);
    }

    [[nodiscard]] uint16_t Port() const { return m_server.Port(); }

    /// Waits for the server to end (after the client closed) and returns its exit status.
    int Finish() { return m_server.Wait(); }

    /// The lines of the record file ("DATAGRAM <flags> <hex>", "KEEPALIVE", "ERROR <kind>", "CLOSED").
    [[nodiscard]] std::vector<std::string> Record() const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadTextFile(m_record));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    ScriptedServer m_server;
    std::string m_record;
};

/// Calls `step` until `done` holds (the peer is another process). The bound of real time only ends a
/// wait that is stuck, far beyond what a busy machine needs. Returns whether `done` held.
inline bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& step)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// A memory file holding `bytes`, positioned at its start.
inline IntrusivePtr<MemoryFile> MemoryFileOf(const std::vector<uint8_t>& bytes)
{
    auto file = MakeIntrusive<MemoryFile>(0);
    if (!bytes.empty())
        file->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file->Seek(0, BaseFile::Begin);
    return file;
}

} // namespace testsupport
