/*
 * Runs the Python update test server as a child process, with one pipe to its standard input and
 * one from its standard output. The constructor reads the first output line to learn the port. The
 * write end of the input pipe stays open in m_input for the object's life. The destructor closes
 * it, waits about two seconds for the child to exit, and then kills and reaps it. If setup fails,
 * the constructor returns early and leaves m_port at 0, which Running reports as false. RunProgram
 * runs a command with its output sent to /dev/null and reports whether it exited with status 0.
 */
#include "tests/launcher/UpdateServerProcess.h"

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

namespace {

std::string ScriptPath()
{
    // TARVIK_SOURCE_DIR locates the script; without it, the path is relative to the current
    // directory.
    const char* source = std::getenv("TARVIK_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tools/testserver/updateserver.py";
}

} // namespace

UpdateServerProcess::UpdateServerProcess(const std::string& root, const std::vector<std::string>& faults,
                                         const std::vector<std::string>& extraArguments)
{
    int input[2];
    int output[2];
    // Early returns leave m_pid at -1 and m_port at 0, so the destructor does nothing and Running
    // is false.
    if (pipe(input) != 0)
        return;
    if (pipe(output) != 0)
    {
        close(input[0]);
        close(input[1]);
        return;
    }
    std::vector<std::string> arguments = {"python3", ScriptPath(), "--root", root};
    for (const std::string& fault : faults)
    {
        arguments.push_back("--fault");
        arguments.push_back(fault);
    }
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    // Only a `--tls-cert` among the extra arguments switches the scheme WebHost reports to https.
    for (const std::string& argument : extraArguments)
        if (argument == "--tls-cert")
            m_scheme = "https";
    // argv points into the strings of `arguments`, which must stay unchanged and alive until the
    // spawn call.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, stdin reads from `input` and stdout writes to `output`. The child closes its
    // copies of the parent's ends so that closing m_input later delivers end-of-file to the
    // server.
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends, so a read on output[0] sees end-of-file once the child
    // exits instead of blocking.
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
    // Each poll waits up to 20 s for data. Reading stops at the first newline, at end-of-file or
    // on a read error.
    while (line.find('\n') == std::string::npos && poll(&wait, 1, 20000) > 0)
    {
        char buffer[64];
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        line.append(buffer, static_cast<size_t>(got));
    }
    close(output[0]);
    // Only output starting with "PORT " sets the port. For example, "PORT 8123\n" gives 8123, and
    // anything else leaves 0.
    if (line.rfind("PORT ", 0) == 0)
        m_port = std::atoi(line.c_str() + 5);
}

UpdateServerProcess::~UpdateServerProcess()
{
    if (m_input >= 0)
        close(m_input);
    if (m_pid <= 0)
        return;
    // Closing its input ends the server; stop it by its id if it lingers.
    for (int i = 0; i < 100; ++i)
    {
        // With WNOHANG, waitpid returns 0 while the child is still running and the pid once it has
        // exited.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(m_pid, SIGKILL);
    // The blocking wait reaps the killed child so no zombie remains.
    waitpid(m_pid, nullptr, 0);
}

std::string UpdateServerProcess::WebHost() const
{
    return m_scheme + "://127.0.0.1:" + std::to_string(m_port);
}

bool RunProgram(const std::vector<std::string>& arguments)
{
    // The copy is needed because argv needs non-const char pointers into strings that live until
    // the spawn.
    std::vector<std::string> copy = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copy)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, descriptors 1 and 2 are reopened on /dev/null, so the program's output stays
    // out of the test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp looks up the first argument on PATH.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // A program killed by a signal counts as a failure, like any non-zero exit status.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace testsupport
