/*
 * Starts, waits for and ends child programs with posix_spawn and waitpid, and adds execute
 * permissions to program files. SpawnProcess returns the pid that WaitProcess and TerminateProcess
 * take. ReapEndedChildren collects children that were started and never waited for.
 */
#include "platform/os/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace platform {

bool SpawnProcess(const std::string& program, const std::vector<std::string>& arguments, int* pid,
                  const std::string& outputFile)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The child starts with default signal handling: our own handlers (SIGUSR1 raise) are not its.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGUSR1);
    sigaddset(&defaults, SIGPIPE);
    // SIGPIPE is reset as well, so the child gets default behaviour even where this process
    // ignores it. The emptied mask below also unblocks, in the child, any signal blocked here.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!outputFile.empty())
    {
        // Descriptor 1 is opened on the file only in the child, and 2 is then made a copy of 1, so
        // output and errors share one file and offset.
        posix_spawn_file_actions_addopen(&files, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
    }

    pid_t child = 0;
    const bool searchPath = program.find('/') == std::string::npos;
    // posix_spawn reports failure through its return value, not errno, which is why error goes to
    // strerror.
    const int error = searchPath ? posix_spawnp(&child, program.c_str(), &files, &attributes, argv.data(), environ)
                                 : posix_spawn(&child, program.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0)
    {
        std::fprintf(stderr, "Cannot start \"%s\": %s\n", program.c_str(), std::strerror(error));
        return false;
    }
    if (pid)
        *pid = child;
    return true;
}

bool MakeExecutable(const std::string& path)
{
    struct stat info{};
    if (stat(path.c_str(), &info) != 0)
    {
        std::fprintf(stderr, "Cannot read the permissions of \"%s\": %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const mode_t mode = info.st_mode & 07777;
    // Each read bit shifted right by two is the matching execute bit: 0644 has read bits 0444,
    // which shift to 0111, giving 0755.
    const mode_t wanted = mode | ((mode & (S_IRUSR | S_IRGRP | S_IROTH)) >> 2);
    if (wanted != mode && chmod(path.c_str(), wanted) != 0)
    {
        std::fprintf(stderr, "Cannot make \"%s\" executable: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool WaitProcess(int pid, int& exitCode)
{
    int status = 0;
    pid_t result;
    // waitpid is retried when a signal, such as the raise signal, interrupts it.
    do
        result = waitpid(pid, &status, 0);
    while (result < 0 && errno == EINTR);
    if (result != pid)
        return false;
    // A child killed by SIGTERM (15) reports 143; -1 covers any other status.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return true;
}

void TerminateProcess(int pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int exitCode = 0;
    (void)WaitProcess(pid, exitCode);
}

void ReapEndedChildren()
{
    // Stops at 0 while the remaining children still run, and at -1 when there are none.
    while (waitpid(-1, nullptr, WNOHANG) > 0)
    {
    }
}

bool OpenInBrowser(const std::string& address)
{
    return SpawnProcess("xdg-open", {address});
}

} // namespace platform
