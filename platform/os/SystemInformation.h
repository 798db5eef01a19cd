#pragma once

#include <cstdint>
#include <string>

// Facts about the machine for the log banners, read fresh on each call from uname and /proc.

namespace platform {

/// Operating system name, release, version and machine ("Linux 6.1.0-18-amd64 #1 SMP ... x86_64");
/// "Unknown" when uname fails.
[[nodiscard]] std::string OperatingSystemDescription();

/// The system's major version number (the first number of the release); 0 when unknown.
[[nodiscard]] int OperatingSystemMajorVersion();

/// The machine's network name; empty when unknown.
[[nodiscard]] std::string ComputerName();

/// The locale that names the user's language (LC_ALL, LC_MESSAGES, then LANG); "C" when none is set.
[[nodiscard]] std::string LanguageLocaleName();

/// Processor vendor, identifier and clock in MHz.
struct ProcessorDescription
{
    std::string vendor;
    std::string identifier;
    uint32_t megahertz = 0;
};

/// The first processor of /proc/cpuinfo; empty texts and 0 when it cannot be read.
[[nodiscard]] ProcessorDescription Processor();
/// The first processor described by a /proc/cpuinfo text.
[[nodiscard]] ProcessorDescription ParseProcessor(const std::string& cpuinfo);

/// Memory amounts in bytes.
struct MemoryDescription
{
    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;
    uint64_t totalVirtual = 0;     ///< physical memory plus swap: what can be committed
    uint64_t availableVirtual = 0; ///< available physical memory plus free swap
};

/// From /proc/meminfo; zeros when it cannot be read.
[[nodiscard]] MemoryDescription Memory();
/// From a /proc/meminfo text.
[[nodiscard]] MemoryDescription ParseMemory(const std::string& meminfo);

} // namespace platform
