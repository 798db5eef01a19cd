/*
 * Sends each log line, formatted by the base class's FormatLine, to the platform's debugger
 * output, and writes opening and closing banners around the target's life.
 */
#include "engine/core/DebuggerLogTarget.h"

#include "platform/os/DebugOutput.h"

DebuggerLogTarget::DebuggerLogTarget()
{
    WriteOpeningBanner("Log target created (system debugger)");
}

DebuggerLogTarget::~DebuggerLogTarget()
{
    WriteClosingBanner();
}

void DebuggerLogTarget::Write(LogLevel level, int32_t indent, const std::string& name, const std::string& source,
                              const std::string& text)
{
    platform::WriteDebugString(FormatLine(level, indent, name, source, text));
}
