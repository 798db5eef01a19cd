/*
 * These tests check that cpuinfo-style and meminfo-style text is parsed into processor and memory
 * descriptions. They then check the live SystemInfo singleton's formatted strings against the same
 * layouts, and that WriteSystemInfo sends exactly five header lines to a log target.
 */
#include "engine/core/SystemInfo.h"

#include "platform/os/SystemInformation.h"
#include "tests/engine/core/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(SystemInfoTest, ProcessorTextFromCpuInfo)
{
    const std::string cpuinfo =
        "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel name\t: Intel(R) Core(TM) i5 CPU @ 3.20GHz\n"
        "cpu MHz\t\t: 3192.614\n\nprocessor\t: 1\nvendor_id\t: Other\ncpu MHz\t\t: 800.000\n";
    // Only the first processor block is used. Its MHz is truncated (3192.614 gives 3192), and the
    // second block's 800 is ignored.
    const platform::ProcessorDescription processor = platform::ParseProcessor(cpuinfo);
    EXPECT_EQ(processor.vendor, "GenuineIntel");
    EXPECT_EQ(processor.identifier, "Intel(R) Core(TM) i5 CPU @ 3.20GHz");
    EXPECT_EQ(processor.megahertz, 3192u);

    const platform::ProcessorDescription none = platform::ParseProcessor("");
    // Empty input gives empty strings and zero MHz. The joined layout mirrors the live processor
    // string checked next.
    EXPECT_EQ(none.vendor + ", " + none.identifier + ", ~" + std::to_string(none.megahertz) + " Mhz", ", , ~0 Mhz");

    const std::string live = SystemInfo::Instance().GetProcessor();
    EXPECT_NE(live.find(", ~"), std::string::npos) << live;
    EXPECT_EQ(live.substr(live.size() - 4), " Mhz") << live;
}

TEST(SystemInfoTest, MemoryFromMemInfo)
{
    const std::string meminfo = "MemTotal:        2048 kB\nMemFree:          100 kB\nMemAvailable:    1024 kB\n"
                                "SwapTotal:       1024 kB\nSwapFree:         512 kB\n";
    const platform::MemoryDescription memory = platform::ParseMemory(meminfo);
    // Sizes in kB are multiplied by 1024. Virtual memory adds swap to physical: total 2048+1024 =
    // 3072 kB, available MemAvailable+SwapFree = 1024+512 = 1536 kB. MemFree is not used.
    EXPECT_EQ(memory.totalPhysical, 2048u * 1024);
    EXPECT_EQ(memory.availablePhysical, 1024u * 1024);
    EXPECT_EQ(memory.totalVirtual, 3072u * 1024);
    EXPECT_EQ(memory.availableVirtual, 1536u * 1024);

    const std::string status = SystemInfo::Instance().GetMemoryStatus();
    double values[4] = {};
    int consumed = 0;
    // The %n directive records how many characters were consumed, so the next check proves nothing
    // follows the last field.
    EXPECT_EQ(std::sscanf(status.c_str(), "physical %lf mb (available %lf mb), virtual %lf mb (available %lf mb)%n",
                          &values[0], &values[1], &values[2], &values[3], &consumed),
              4)
        << status;
    EXPECT_EQ(static_cast<size_t>(consumed), status.size()) << status;
    EXPECT_GT(values[0], 0.0);
    // Virtual memory includes swap, so it is never below physical here.
    EXPECT_GE(values[2], values[0]);
}

TEST(SystemInfoTest, WritesFiveHeaderLines)
{
    IntrusivePtr<testsupport::RecordingLogTarget> target = MakeIntrusive<testsupport::RecordingLogTarget>();
    SystemInfo& info = SystemInfo::Instance();
    // In this environment the version check reports true.
    EXPECT_TRUE(info.IsVistaOrLater());
    EXPECT_FALSE(info.GetOSDescription().empty());
    EXPECT_EQ(info.GetLanguage(), "C"); // the test environment sets LANG=C
    info.WriteSystemInfo(*target);
    ASSERT_EQ(target->m_lines.size(), 5u);
    const std::string prefixes[] = {"[ OS: " + info.GetOSDescription() + " ]", "[ Computer: " + info.GetComputerName() + " ]",
                                    "[ Language: C ]", "[ Processor: ", "[ Memory status: physical "};
    // Each line must contain ": " followed by its expected prefix. The lines must also appear in
    // this fixed order.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NE(target->m_lines[i].find(": " + prefixes[i]), std::string::npos) << target->m_lines[i];
}
