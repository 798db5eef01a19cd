/*
 * Starts an Xvfb server as a child process, reads through a pipe the display number it chose, and
 * keeps it as ":<n>". The destructor stops the server. A server that started but never reported a
 * number is still stopped at destruction, while Running stays false.
 */
#include "tests/launcher/XvfbProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace testsupport {

XvfbProcess::XvfbProcess()
{
    int output[2];
    // Both ends are close-on-exec, so the child inherits neither. The dup2 action below gives the
    // child a fresh descriptor 3 without that flag.
    if (pipe2(output, O_CLOEXEC) != 0)
        return;
    // Xvfb writes the display number it found free to the descriptor given with -displayfd.
    constexpr int kDisplayFd = 3;
    std::vector<std::string> arguments = {"Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0",
                                          "1024x768x24", "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], kDisplayFd);
    // Sends Xvfb's stderr to /dev/null.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end here. If Xvfb exits without writing, read then returns 0 and
    // the loop ends instead of waiting out the timeout.
    close(output[1]);
    if (spawned != 0)
    {
        close(output[0]);
        return;
    }
    m_pid = pid;
    std::string number;
    pollfd wait{output[0], POLLIN, 0};
    // Reads until a newline arrives. Each poll waits up to 20 s, so a server that stays silent
    // leaves m_display empty after that long.
    while (number.find('\n') == std::string::npos && poll(&wait, 1, 20000) > 0)
    {
        char buffer[16];
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, static_cast<size_t>(got));
    }
    close(output[0]);
    // Output "1\n" becomes the display ":1".
    if (!number.empty() && number.find('\n') != std::string::npos)
    {
        std::string display(1, ':');
        display.append(number, 0, number.find('\n'));
        m_display = std::move(display);
    }
}

XvfbProcess::~XvfbProcess()
{
    // m_pid stays -1 when the pipe or the spawn failed, so there is nothing to stop.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // Reaps the child so that no zombie process is left.
    waitpid(m_pid, nullptr, 0);
}

} // namespace testsupport
