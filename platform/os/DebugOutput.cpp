#include "platform/os/DebugOutput.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

void WriteDebugString(const std::string& text)
{
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0)
    {
        const ssize_t written = write(STDERR_FILENO, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return; // Nowhere else to report it: the debugger output is the last resort.
        data += written;
        left -= static_cast<size_t>(written);
    }
}

} // namespace platform
