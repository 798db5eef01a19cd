/*
 * Formats log lines and writes the banners that open and close a target. FormatLine builds each
 * line from the local time, the indent, and either a bracketed header name or the source, level
 * prefix and text. The banner helpers send every line through the target's own Write at the header
 * level with indent 0, so banners come out in FormatLine's header form.
 */
#include "engine/core/LogTarget.h"

#include "engine/core/SystemInfo.h"
#include "platform/os/LocalTime.h"

#include <cstdio>

namespace {

const std::string kDashLine(68, '-');
constexpr const char* kFrameworkVersion = "2.0.0-velmit";

// Any value outside 1..4, the header and None levels included, gets no prefix.
const char* LevelPrefix(LogLevel level)
{
    switch (level.value)
    {
    case 1:
        return "Hint: ";
    case 2:
        return "Warning: ";
    case 3:
        return "Error: ";
    case 4:
        return "Fatal: ";
    default:
        return "";
    }
}

} // namespace

std::string LogTarget::FormatLine(LogLevel level, int32_t indent, const std::string& name, const std::string& source,
                                  const std::string& text) const
{
    const platform::LocalDateTime now = platform::GetLocalDateTime();
    char stamp[40];
    // The year is reduced modulo 100 to two digits; snprintf truncates instead of overrunning the
    // 40-byte buffer if a field comes out wider than expected.
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d %02d:%02d:%02d: ", now.month, now.day, now.year % 100,
                  now.hour, now.minute, now.second);
    std::string line = stamp;
    if (indent > 0)
        line.append(static_cast<size_t>(indent) * 2, ' ');
    if (level == LogLevel::Header)
    {
        line += "[ ";
        line += name;
        line += " ]";
    }
    else
    {
        if (!source.empty())
        {
            line += source;
            line += ": ";
        }
        line += LevelPrefix(level);
        line += text;
    }
    line += "\n";
    return line;
}

void LogTarget::WriteBannerLine(const std::string& text)
{
    // The banner text travels as the name, which is the part FormatLine prints for a header line.
    Write(LogLevel::Header, 0, text, std::string(), std::string());
}

void LogTarget::WriteOpeningBanner(const std::string& createdLine)
{
    WriteBannerLine(kDashLine);
    // The system information goes through this same target, between the first dashed line and the
    // creation line.
    SystemInfo::Instance().WriteSystemInfo(*this);
    WriteBannerLine(createdLine);
    WriteBannerLine(std::string("Framework version: ") + kFrameworkVersion + " compiled at " + __DATE__);
    WriteBannerLine(kDashLine);
}

void LogTarget::WriteClosingBanner()
{
    WriteBannerLine(kDashLine);
    WriteBannerLine("Log target closed");
    WriteBannerLine(kDashLine);
}
