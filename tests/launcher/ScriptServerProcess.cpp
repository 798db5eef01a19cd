/*
 * Starts a Python test server as a child process whose standard input and output are pipes, reads
 * the port it announces on its first line, and stops it when the object goes away. The constructor
 * leaves the port at 0 when a pipe, the spawn or the announcement fails, and Running reports that
 * as false. The destructor counts on the closed input pipe to end the server and kills it only if
 * it lingers.
 */
#include "tests/launcher/ScriptServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace testsupport {

ScriptServerProcess::ScriptServerProcess(const std::string& script, const std::vector<std::string>& arguments)
{
    int input[2];
    int output[2];
    // Both pipes are close-on-exec; the dup2 actions give the child copies on descriptors 0 and 1
    // without that flag, so only those reach the server.
    if (pipe2(input, O_CLOEXEC) != 0)
        return;
    if (pipe2(output, O_CLOEXEC) != 0)
    {
        close(input[0]);
        close(input[1]);
        return;
    }
    const char* source = std::getenv("TARVIK_SOURCE_DIR");
    std::vector<std::string> all = {"python3", std::string(source ? source : ".") + "/tools/testserver/" + script};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the child's ends at once, so closing m_input later is what gives the
    // server the end of its input.
    close(input[0]);
    close(output[1]);
    if (spawned != 0)
    {
        close(input[1]);
        close(output[0]);
        return;
    }
    m_pid = pid;
    m_input = input[1];

    std::string line;
    pollfd wait{output[0], POLLIN, 0};
    // Reads until a newline arrives, the pipe ends or 20 seconds pass with nothing to read;
    // anything after the first line is dropped with the closed pipe.
    while (line.find('\n') == std::string::npos && poll(&wait, 1, 20000) > 0)
    {
        char buffer[64];
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        line.append(buffer, static_cast<size_t>(got));
    }
    close(output[0]);
    // For "PORT 41234\n" atoi starts after the five-character prefix and stops at the newline,
    // giving 41234; any other first line leaves the port at 0.
    if (line.rfind("PORT ", 0) == 0)
        m_port = std::atoi(line.c_str() + 5);
}

ScriptServerProcess::~ScriptServerProcess()
{
    if (m_input >= 0)
        close(m_input);
    if (m_pid <= 0)
        return;
    // Closing its input ends the server; stop it by its id if it lingers.
    for (int i = 0; i < 100; ++i)
    {
        // Up to 100 checks 20 ms apart, about 2 seconds, before the server is killed and then
        // waited for without a limit.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

} // namespace testsupport
