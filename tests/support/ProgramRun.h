#pragma once

#include <string>
#include <vector>

namespace testsupport {

/// What a program run by RunProgram left.
struct ProgramResult
{
    int exitCode = -1;   ///< the exit status, 128 + the signal when it was killed, -1 when it did not start
    std::string output;  ///< its standard output
    std::string errors;  ///< its standard error
};

/// Runs `program` with `arguments` (argument 0 is added) in `workingFolder` with standard input
/// from /dev/null, and waits for it. A program still running after two minutes is killed: a guard
/// against a broken program hanging the suite, never a measure of speed.
[[nodiscard]] ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                                       const std::string& workingFolder);

} // namespace testsupport
