/*
 * Keeps the log lines in memory, optionally echoing them to stdout, and writes them all at once on
 * Save.
 */
#include "launcher/UpdateLog.h"

#include <cstdio>
#include <fstream>

namespace launcher {

void UpdateLog::AddLine(const std::string& line)
{
    m_lines.push_back(line);
    if (m_echo)
        std::printf("%s\n", line.c_str());
}

void UpdateLog::AppendToLastLine(const std::string& text)
{
    if (m_lines.empty())
        m_lines.emplace_back();
    m_lines.back() += text;
    if (m_echo)
        std::printf("%s\n", m_lines.back().c_str());
}

bool UpdateLog::Save(const std::string& programFolder) const
{
    const std::string path = programFolder + "updatelog.txt";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : m_lines)
        out << line << "\r\n";
    // Closing first flushes the stream, so a failed final write also shows in the stream state.
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "Cannot write \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace launcher
