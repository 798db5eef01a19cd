#include "launcher/ConsoleProgress.h"

#include <cstdio>

namespace launcher {

void ConsoleProgress::AddLogLine(const std::string& line)
{
    m_log.AddLine(line);
    std::printf("%s\n", line.c_str());
}

void ConsoleProgress::AppendToLastLogLine(const std::string& text)
{
    m_log.AppendToLastLine(text);
    std::printf("%s\n", m_log.Lines().back().c_str());
}

void ConsoleProgress::ShowError(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
}

} // namespace launcher
