/*
 * Passes log lines to the kept UpdateLog, which echoes them because the constructor turns echo on;
 * errors go straight to standard error.
 */
#include "launcher/ConsoleProgress.h"

#include <cstdio>

namespace launcher {

void ConsoleProgress::AddLogLine(const std::string& line)
{
    m_log.AddLine(line);
}

void ConsoleProgress::AppendToLastLogLine(const std::string& text)
{
    m_log.AppendToLastLine(text);
}

void ConsoleProgress::ShowError(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
}

} // namespace launcher
