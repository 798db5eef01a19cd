#pragma once

#include "engine/core/Log.h"
#include "engine/core/LogTarget.h"
#include "platform/os/LocalTime.h"

#include <string>
#include <vector>

namespace testsupport {

/// Keeps every formatted line it is given.
class RecordingLogTarget : public LogTarget
{
public:
    void Write(LogLevel level, int32_t indent, const std::string& name, const std::string& source,
               const std::string& text) override
    {
        m_lines.push_back(FormatLine(level, indent, name, source, text));
    }

    std::vector<std::string> m_lines;
};

/// The line prefix of the fixed clock that LogCapture installs.
inline constexpr const char* kStamp = "03/07/26 09:05:04: ";

/// Puts a fresh log with a recording target into the global cell and a fixed local time in place for
/// the life of the object; restores both afterwards.
class LogCapture
{
public:
    LogCapture()
    {
        platform::SetLocalTimeOverride([] { return platform::LocalDateTime{2026, 3, 7, 9, 5, 4}; });
        m_previous = Log::Instance();
        m_log = MakeIntrusive<Log>();
        m_target = MakeIntrusive<RecordingLogTarget>();
        m_log->AddTarget(m_target);
        Log::Instance() = m_log;
    }

    ~LogCapture()
    {
        Log::Instance() = m_previous;
        platform::SetLocalTimeOverride(nullptr);
    }

    /// Lines written so far, without the date stamp (and without the header of the "Main" section).
    [[nodiscard]] std::vector<std::string> Messages() const
    {
        std::vector<std::string> result;
        for (const std::string& line : m_target->m_lines)
        {
            std::string body = line.substr(std::string(kStamp).size());
            if (body != "[ Main ]\n")
                result.push_back(body);
        }
        return result;
    }

    /// True when some line contains `text`.
    [[nodiscard]] bool Contains(const std::string& text) const
    {
        for (const std::string& line : m_target->m_lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    /// The number of lines that contain `text`.
    [[nodiscard]] size_t Count(const std::string& text) const
    {
        size_t count = 0;
        for (const std::string& line : m_target->m_lines)
            if (line.find(text) != std::string::npos)
                ++count;
        return count;
    }

    IntrusivePtr<Log> m_previous;
    IntrusivePtr<Log> m_log;
    IntrusivePtr<RecordingLogTarget> m_target;
};

} // namespace testsupport
