#include "launcher/ClientStart.h"

#include "platform/os/InstanceBlock.h"
#include "platform/os/Process.h"

namespace launcher {

std::vector<std::string> BuildClientArguments(const std::string& host, std::uint16_t port, const std::string& login,
                                              const std::string& ticket)
{
    return {"-g", host, std::to_string(port), login, ticket};
}

bool StartClient(const std::string& programFolder, const std::vector<std::string>& arguments,
                 platform::InstanceBlock& launcherBlock, int* pid)
{
    const std::string program = programFolder + kClientProgram;
    // The update writes the client with plain file permissions (the file list carries none).
    if (!platform::MakeExecutable(program))
        return false;
    launcherBlock.Release();
    return platform::SpawnProcess(program, arguments, pid);
}

} // namespace launcher
