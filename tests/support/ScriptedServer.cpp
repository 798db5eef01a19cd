/*
 * Starts a Python test server script as a child process joined to this one by two pipes, one
 * feeding its standard input and one carrying its standard output back. Start waits for the
 * script's first output line, which must read "PORT n", and keeps n as the port. Wait collects the
 * exit status. Stop runs from the destructor, at the start of Start and on every failure path; it
 * closes the input pipe, ends the child with SIGTERM and then SIGKILL, closes the output pipe, and
 * resets each handle to -1 so a second call does nothing.
 */
#include "tests/support/ScriptedServer.h"

#include "tests/support/BuildPath.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

// Waits up to `timeoutMs` for the child to end. True (with its wait status) when it did.
bool WaitForChild(pid_t pid, int timeoutMs, int& status)
{
    // Polls every 5 ms instead of blocking so the wait can end at the deadline; a waitpid error
    // ends it at once with false.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true)
    {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return true;
        if (done < 0 || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

// The constructor does not report a failed start; Start leaves the port at 0 in that case.
ScriptedServer::ScriptedServer(const std::string& script, const std::vector<std::string>& arguments)
{
    (void)Start(script, arguments);
}

ScriptedServer::~ScriptedServer()
{
    Stop();
}

bool ScriptedServer::Start(const std::string& script, const std::vector<std::string>& arguments)
{
    // Stopping first lets Start be called again on a server that is already running.
    Stop();
    m_port = 0;
    // Both pipes close on exec: a second server must not hold the first one's input open.
    int inputEnds[2];
    int outputEnds[2];
    if (pipe2(inputEnds, O_CLOEXEC) != 0)
        return false;
    if (pipe2(outputEnds, O_CLOEXEC) != 0)
    {
        close(inputEnds[0]);
        close(inputEnds[1]);
        return false;
    }

    // The build knows where the servers are; the environment may point elsewhere.
    const char* sourceDir = std::getenv("TARVIK_SOURCE_DIR");
    // An empty variable counts as unset and falls back to the root fixed at build time.
    const std::string root = sourceDir && *sourceDir ? std::string(sourceDir) : std::string(TARVIK_SOURCE_ROOT);
    std::vector<std::string> argumentTexts = {TARVIK_PYTHON, root + "/tools/testserver/" + script};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    // The child inherits the test's environment; no byte code lands in the source tree.
    std::vector<std::string> environmentTexts;
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "PYTHONDONTWRITEBYTECODE=", 24) != 0)
            environmentTexts.emplace_back(*entry);
    environmentTexts.emplace_back("PYTHONDONTWRITEBYTECODE=1");
    std::vector<char*> envp;
    for (std::string& text : environmentTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Copies made by dup2 lose close-on-exec, so the standard descriptors are the only pipe ends
    // that reach the script.
    posix_spawn_file_actions_adddup2(&actions, inputEnds[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputEnds[1], STDOUT_FILENO);
    const int result = posix_spawnp(&m_pid, TARVIK_PYTHON, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends at once; keeping the output pipe's write end open would
    // stop read from ever seeing end of file.
    close(inputEnds[0]);
    close(outputEnds[1]);
    m_input = inputEnds[1];
    m_output = outputEnds[0];
    if (result != 0)
    {
        // After a failed spawn m_pid names no child, so it is cleared before Stop to keep Stop
        // from signalling it.
        m_pid = -1;
        Stop();
        return false;
    }

    std::string line;
    // Python's start on a busy machine: the bound only ends a start that is stuck.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    // Reads until a newline arrives, the pipe closes or the deadline passes; a 100 ms poll keeps
    // the deadline checked.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline)
    {
        pollfd entry{m_output, POLLIN, 0};
        if (poll(&entry, 1, 100) <= 0)
            continue;
        char buffer[64];
        const ssize_t got = read(m_output, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        line.append(buffer, static_cast<size_t>(got));
    }
    unsigned port = 0;
    // Bytes after the first line are ignored by sscanf; a port of 0 or above 65535 counts as a
    // failed start.
    if (std::sscanf(line.c_str(), "PORT %u", &port) != 1 || port == 0 || port > 65535)
    {
        Stop();
        return false;
    }
    m_port = static_cast<uint16_t>(port);
    return true;
}

// Returns the exit code only for a normal exit within timeoutMs; a death by signal or a timeout
// gives -1, and after a timeout Stop ends the child.
int ScriptedServer::Wait(int timeoutMs)
{
    if (m_pid <= 0)
        return -1;
    int status = 0;
    if (WaitForChild(m_pid, timeoutMs, status))
    {
        // Clearing m_pid first keeps Stop from signalling a process already reaped, while it still
        // closes both pipes.
        m_pid = -1;
        Stop();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Stop();
    return -1;
}

void ScriptedServer::Stop()
{
    // The input closes before the signal so a script reading standard input sees end of file.
    if (m_input >= 0)
    {
        close(m_input);
        m_input = -1;
    }
    if (m_pid > 0)
    {
        int status = 0;
        kill(m_pid, SIGTERM);
        // Two seconds for a clean exit, then SIGKILL and a blocking wait so no zombie is left
        // behind.
        if (!WaitForChild(m_pid, 2000, status))
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }
    if (m_output >= 0)
    {
        close(m_output);
        m_output = -1;
    }
}

} // namespace testsupport
