#pragma once

#include <string>

namespace platform {

/// Sends a text to the system's debugger output: standard error here, written as it is, unbuffered.
void WriteDebugString(const std::string& text);

} // namespace platform
