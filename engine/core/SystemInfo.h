#pragma once

#include "engine/core/Singleton.h"

#include <string>

class LogTarget;

/// Describes the machine for the log banners. Holds nothing: every value is read fresh on each call.
class SystemInfo : public Singleton<SystemInfo>
{
public:
    /// True: the storage folder search treats this system like Windows Vista and later.
    [[nodiscard]] bool IsVistaOrLater() const;
    /// Operating system name, release, version and machine; "Unknown" when they cannot be read.
    [[nodiscard]] std::string GetOSDescription() const;
    [[nodiscard]] std::string GetComputerName() const;
    /// The locale that names the user's language ("C" when none is set).
    [[nodiscard]] std::string GetLanguage() const;
    /// vendor + ", " + identifier + ", ~" + clock + " Mhz".
    [[nodiscard]] std::string GetProcessor() const;
    /// "physical %.1f mb (available %.1f mb), virtual %.1f mb (available %.1f mb)".
    [[nodiscard]] std::string GetMemoryStatus() const;
    /// Writes the lines "OS: ", "Computer: ", "Language: ", "Processor: ", "Memory status: " to the
    /// target as headers with indent 0.
    void WriteSystemInfo(LogTarget& target) const;

private:
    friend Singleton<SystemInfo>;
    SystemInfo() = default;
};
