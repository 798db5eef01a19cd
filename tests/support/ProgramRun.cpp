/*
 * Runs a test program to completion with posix_spawn, sending its standard output and error to
 * files in the test folder and reading them back afterwards. Each run takes its own file stem from
 * a counter, so earlier runs' outputs in the same test process are not overwritten. The wait polls
 * every 10 ms and kills the child with SIGKILL when the guard runs out.
 */
#include "tests/support/ProgramRun.h"

#include "tests/support/TestEnvironment.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// 12000 steps of 10 ms make the two-minute guard.
constexpr int kGuardSteps = 12000;  // of 10 ms
int g_runs = 0;

} // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder)
{
    ProgramResult result;
    const std::string stem = TestFolder() + "/run-" + std::to_string(++g_runs);
    const std::string outputPath = stem + ".out";
    const std::string errorPath = stem + ".err";
    std::vector<std::string> all = {program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // argv points into the strings of all, which must stay alive until the spawn call returns.
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn returns exitCode -1 with empty texts, since neither file is read.
    if (spawned != 0)
        return result;

    int status = 0;
    pid_t ended = 0;
    for (int step = 0; step < kGuardSteps && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++step)
        usleep(10000);
    // ended stays 0 only when every step ran out; a waitpid error (-1) skips the kill.
    if (ended == 0)
    {
        kill(pid, SIGKILL);
        ended = waitpid(pid, &status, 0);
    }
    if (ended == pid)
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = ReadTextFile(outputPath);
    result.errors = ReadTextFile(errorPath);
    return result;
}

} // namespace testsupport
