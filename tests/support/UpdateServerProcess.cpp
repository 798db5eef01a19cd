/*
 * Starts the update test server through ScriptedServer and builds the addresses that tests point
 * the program at. RunProgram spawns a helper program with its output sent to /dev/null and waits
 * for its exit status.
 */
#include "tests/support/UpdateServerProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

UpdateServerProcess::UpdateServerProcess(const std::string& root, const std::vector<std::string>& faults,
                                         const std::vector<std::string>& extraArguments)
{
    // Arguments go in this order: the root, then one "--fault <value>" pair per fault, then the
    // extra arguments unchanged. For example, faults {"notfound:x"} give --root R --fault
    // notfound:x.
    std::vector<std::string> arguments = {"--root", root};
    for (const std::string& fault : faults)
    {
        arguments.push_back("--fault");
        arguments.push_back(fault);
    }
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    // A "--tls-cert" anywhere among the extra arguments switches WebHost to https; the server
    // still receives the argument as passed.
    for (const std::string& argument : extraArguments)
        if (argument == "--tls-cert")
            m_scheme = "https";
    m_started = m_server.Start("updateserver.py", arguments);
}

std::string UpdateServerProcess::WebHost() const
{
    return m_scheme + "://127.0.0.1:" + std::to_string(m_server.Port());
}

bool RunProgram(const std::vector<std::string>& arguments)
{
    // posix_spawnp needs mutable char pointers, so argv points into a local copy that lives until
    // the spawn returns.
    std::vector<std::string> copy = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copy)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are reopened on /dev/null in the child only; standard input stays
    // inherited.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // Death by a signal counts as failure, and so does a nonzero status.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace testsupport
