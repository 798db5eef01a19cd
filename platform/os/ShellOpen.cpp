#include "platform/os/ShellOpen.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

namespace {

std::function<bool(const std::string&)>& Override()
{
    static std::function<bool(const std::string&)> open;
    return open;
}

} // namespace

bool OpenInShell(const std::string& path)
{
    if (Override())
        return Override()(path);
    std::string program = "xdg-open";
    std::string argument = path;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return false;
    // xdg-open hands the path to the desktop and returns; reap it so no zombie stays behind.
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void SetShellOpenOverride(std::function<bool(const std::string& path)> open)
{
    Override() = std::move(open);
}

} // namespace platform
