#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class InstanceBlock;
}

namespace launcher {

/// The game client's program file, beside the launcher in the installation folder.
inline constexpr const char* kClientProgram = "core";

/// The client's arguments after a login: "-g", the game server host, its port in decimal, the
/// login name and the ticket text. Each is one argument, passed unchanged: no shell ever splits
/// or interprets them.
[[nodiscard]] std::vector<std::string> BuildClientArguments(const std::string& host, std::uint16_t port,
                                                            const std::string& login, const std::string& ticket);

/// Starts the client `programFolder` + "core" with `arguments` through posix_spawn, giving the file
/// the execute permission when the update wrote it without. Gives up the launcher's instance block
/// first: the client refuses to run while it is held. False (logged)
/// when the client could not be started. `pid`, when given, gets the client's process id.
[[nodiscard]] bool StartClient(const std::string& programFolder, const std::vector<std::string>& arguments,
                               platform::InstanceBlock& launcherBlock, int* pid = nullptr);

} // namespace launcher
