/*
 * Gathers machine facts for the log banners from uname, gethostname, the locale variables and the
 * /proc/cpuinfo and /proc/meminfo texts. Each reader fetches its raw text and passes it to a
 * public parser. Tests can therefore feed ParseProcessor and ParseMemory fixed texts without
 * touching /proc. Both parsers walk the lines through ForEachField, which splits each line at its
 * first colon and trims both sides. No state is kept between calls.
 */
#include "platform/os/SystemInformation.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// A missing or unreadable file yields an empty text, which the parsers turn into empty fields and
// zeros.
std::string ReadWholeFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::string Trim(const std::string& text)
{
    // Spaces, tabs, CR and LF are cut from both ends: "  ab \r" gives "ab", and an all-blank text
    // gives an empty one.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Splits "key<tabs> : value" lines; calls `visit` for each until it returns false.
template <class Visit>
void ForEachField(const std::string& text, Visit visit)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
        {
            // Lines without a colon, including the blank lines that separate /proc/cpuinfo blocks,
            // reach the visitor as an empty key and value. The visitor then decides whether the
            // scan goes on.
            if (!visit(std::string(), std::string()))
                return;
            continue;
        }
        if (!visit(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))))
            return;
    }
}

uint64_t KilobytesField(const std::string& value)
{
    // strtoull stops at the unit, so "16384 kB" gives 16384 * 1024 = 16777216 bytes.
    return std::strtoull(value.c_str(), nullptr, 10) * 1024;
}

} // namespace

std::string OperatingSystemDescription()
{
    utsname names{};
    if (uname(&names) != 0)
        return "Unknown";
    return std::string(names.sysname) + " " + names.release + " " + names.version + " " + names.machine;
}

int OperatingSystemMajorVersion()
{
    utsname names{};
    if (uname(&names) != 0)
        return 0;
    // atoi stops at the first non-digit, so the release "6.1.0-18-amd64" gives 6.
    return std::atoi(names.release);
}

std::string ComputerName()
{
    char name[256] = {};
    // The buffer starts zeroed and one byte is held back, so the name stays terminated even when
    // gethostname truncates it.
    if (gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

std::string LanguageLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "C";
}

ProcessorDescription ParseProcessor(const std::string& cpuinfo)
{
    ProcessorDescription result;
    // Blank lines before any field are passed over instead of ending the scan, because the visitor
    // only stops once a field has been seen.
    bool seenProcessor = false;
    ForEachField(cpuinfo, [&](const std::string& key, const std::string& value) {
        if (key.empty())
            return !seenProcessor; // A blank line ends the first processor's block.
        seenProcessor = true;
        // A vendor_id line always sets the vendor, while a CPU implementer line only fills it when
        // nothing set it yet. The cpu MHz value is truncated, so "2400.000" gives 2400.
        if (key == "vendor_id" || (key == "CPU implementer" && result.vendor.empty()))
            result.vendor = value;
        else if (key == "model name")
            result.identifier = value;
        else if (key == "cpu MHz")
            result.megahertz = static_cast<uint32_t>(std::strtod(value.c_str(), nullptr));
        return true;
    });
    return result;
}

ProcessorDescription Processor()
{
    return ParseProcessor(ReadWholeFile("/proc/cpuinfo"));
}

MemoryDescription ParseMemory(const std::string& meminfo)
{
    uint64_t total = 0, available = 0, swapTotal = 0, swapFree = 0;
    ForEachField(meminfo, [&](const std::string& key, const std::string& value) {
        if (key == "MemTotal")
            total = KilobytesField(value);
        else if (key == "MemAvailable")
            available = KilobytesField(value);
        else if (key == "SwapTotal")
            swapTotal = KilobytesField(value);
        else if (key == "SwapFree")
            swapFree = KilobytesField(value);
        return true;
    });
    // Swap is added on top of physical memory, so 8 GiB MemTotal with 2 GiB SwapTotal gives a
    // totalVirtual of 10 GiB. A key that never appears stays 0.
    return MemoryDescription{total, available, total + swapTotal, available + swapFree};
}

MemoryDescription Memory()
{
    return ParseMemory(ReadWholeFile("/proc/meminfo"));
}

} // namespace platform
