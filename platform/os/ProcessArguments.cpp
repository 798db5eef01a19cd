/*
 * Splits the kernel's zero-separated argument record into strings; an unreadable record yields an
 * empty list.
 */
#include "platform/os/ProcessArguments.h"

#include <fstream>
#include <iterator>

namespace platform {

std::vector<std::string> GetProcessArguments()
{
    // The kernel's record: every argument followed by a zero byte.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    size_t start = 0;
    while (start < raw.size())
    {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        arguments.push_back(raw.substr(start, end - start));
        // The record ends in a zero byte, so stepping past it ends the loop without adding an
        // empty last argument.
        start = end + 1;
    }
    return arguments;
}

} // namespace platform
