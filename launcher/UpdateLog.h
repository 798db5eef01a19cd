#pragma once

#include <string>
#include <vector>

namespace launcher {

/// The launcher's log: the lines every step appends, saved as "updatelog.txt" in the program folder
/// when the program ends (lines ended by "\r\n").
class UpdateLog
{
public:
    void AddLine(const std::string& line) { m_lines.push_back(line); }
    /// Appends `text` to the last line (a first line when there is none).
    void AppendToLastLine(const std::string& text);
    [[nodiscard]] const std::vector<std::string>& Lines() const { return m_lines; }

    /// Writes the lines to `programFolder` + "updatelog.txt". False (logged) when it cannot be written.
    [[nodiscard]] bool Save(const std::string& programFolder) const;

private:
    std::vector<std::string> m_lines;
};

} // namespace launcher
