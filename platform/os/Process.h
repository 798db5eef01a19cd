#pragma once

#include <string>
#include <vector>

namespace platform {

/// Starts `program` with the argument vector `arguments` (argument 0 is the program path itself and
/// is not part of `arguments`) through posix_spawn: no shell ever sees the arguments, so each one
/// reaches the program unchanged. A `program` without "/" is looked up in PATH.
/// `pid` (optional) receives the child's process id. `outputFile`, when not empty, takes the
/// child's standard output and error (created or truncated). False (logged) when it could not be started.
[[nodiscard]] bool SpawnProcess(const std::string& program, const std::vector<std::string>& arguments,
                                int* pid = nullptr, const std::string& outputFile = {});

/// Gives the file `path` the execute permission wherever it has the read permission (a program
/// file written by the update arrives with plain file permissions). False (logged) on failure.
[[nodiscard]] bool MakeExecutable(const std::string& path);

/// Waits for a child started by SpawnProcess; `exitCode` gets its exit status (128 + signal when it
/// was killed). False when there is no such child.
[[nodiscard]] bool WaitProcess(int pid, int& exitCode);

/// Asks a child started by SpawnProcess to end (SIGTERM) and waits for it.
void TerminateProcess(int pid);

/// Collects the exit status of every child that has ended, without waiting (programs started
/// and not waited for, like the web browser, would otherwise stay behind as zombies).
void ReapEndedChildren();

/// Opens `address` in the user's web browser through "xdg-open", without waiting for it.
[[nodiscard]] bool OpenInBrowser(const std::string& address);

} // namespace platform
