#pragma once

#include <string>
#include <vector>

namespace launcher {

/// The launcher's log: the lines every step appends, saved as "updatelog.txt" in the program folder
/// when the program ends (lines ended by "\r\n").
class UpdateLog
{
public:
    void AddLine(const std::string& line);
    /// Appends `text` to the last line (a first line when there is none).
    void AppendToLastLine(const std::string& text);
    /// When on, every new or lengthened line is also printed on the standard output (the
    /// maintenance modes, which are run from a command line).
    void SetEcho(bool echo) { m_echo = echo; }
    [[nodiscard]] const std::vector<std::string>& Lines() const { return m_lines; }

    /// Writes the lines to `programFolder` + "updatelog.txt". False (logged) when it cannot be written.
    [[nodiscard]] bool Save(const std::string& programFolder) const;

private:
    std::vector<std::string> m_lines;
    bool m_echo = false;
};

} // namespace launcher
