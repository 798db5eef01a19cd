/*
 * Builds the machine description for log banners by asking the platform layer for each value on
 * every call and writing five labelled header lines to a log target.
 */
#include "engine/core/SystemInfo.h"

#include "engine/core/LogTarget.h"
#include "platform/os/SystemInformation.h"

#include <cstdio>

namespace {

// Binary megabytes: 1048576 bytes print as 1.0 mb.
constexpr double kBytesPerMegabyte = 1048576.0;

} // namespace

bool SystemInfo::IsVistaOrLater() const
{
    // Every supported system has per-user application-data folders, as Vista introduced them.
    return true;
}

std::string SystemInfo::GetOSDescription() const
{
    return platform::OperatingSystemDescription();
}

std::string SystemInfo::GetComputerName() const
{
    return platform::ComputerName();
}

std::string SystemInfo::GetLanguage() const
{
    return platform::LanguageLocaleName();
}

std::string SystemInfo::GetProcessor() const
{
    const platform::ProcessorDescription processor = platform::Processor();
    // A clock of 3200 gives a text ending in ", ~3200 Mhz".
    return processor.vendor + ", " + processor.identifier + ", ~" + std::to_string(processor.megahertz) + " Mhz";
}

std::string SystemInfo::GetMemoryStatus() const
{
    const platform::MemoryDescription memory = platform::Memory();
    // snprintf cuts a longer result to fit the 160 bytes rather than overrunning the buffer.
    char text[160];
    std::snprintf(text, sizeof text, "physical %.1f mb (available %.1f mb), virtual %.1f mb (available %.1f mb)",
                  static_cast<double>(memory.totalPhysical) / kBytesPerMegabyte,
                  static_cast<double>(memory.availablePhysical) / kBytesPerMegabyte,
                  static_cast<double>(memory.totalVirtual) / kBytesPerMegabyte,
                  static_cast<double>(memory.availableVirtual) / kBytesPerMegabyte);
    return text;
}

void SystemInfo::WriteSystemInfo(LogTarget& target) const
{
    // All five values are read before the first line is written.
    const std::string lines[] = {
        "OS: " + GetOSDescription(),
        "Computer: " + GetComputerName(),
        "Language: " + GetLanguage(),
        "Processor: " + GetProcessor(),
        "Memory status: " + GetMemoryStatus(),
    };
    for (const std::string& line : lines)
        target.Write(LogLevel::Header, 0, line, std::string(), std::string());
}
