// Runs the launcher program itself where no window is needed: the maintenance modes, which whoever
// prepares an update runs, often on a machine without a display.
#include "launcher/FileList.h"
#include "platform/os/Process.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadTextFile;
using testsupport::WriteTextFile;

// Runs a copy of the launcher in `install` with `arguments` and no display; its exit code.
int RunTarvik(const std::string& install, const std::vector<std::string>& arguments, const std::string& output)
{
    unsetenv("DISPLAY");
    int pid = 0;
    if (!platform::SpawnProcess(install + "tarvik", arguments, &pid, output))
        return -1;
    int exitCode = -1;
    return platform::WaitProcess(pid, exitCode) ? exitCode : -1;
}

TEST(TarvikMainTest, MaintenanceModesRunAndWriteTheLogWithoutADisplay)
{
    const std::string folder = testsupport::TestFolder() + "/";
    const std::string install = folder + "install/";
    ASSERT_TRUE(WriteTextFile(install + "data/gui/Main.xml", "<main/>"));
    ASSERT_TRUE(WriteTextFile(install + "data/sound/click.wav", std::string(300, 'w')));
    fs::copy_file(std::string(std::getenv("TARVIK_BIN_DIR")) + "/tarvik", install + "tarvik");

    // "mk": the installation packed into the folder of argument 2.
    ASSERT_EQ(RunTarvik(install, {"-mk", folder + "update"}, folder + "mk-output.txt"), 0)
        << ReadTextFile(folder + "mk-output.txt");
    launcher::FileDescriptorArray packed;
    ASSERT_TRUE(launcher::ReadList(folder + "update/syn.dat", packed));
    std::vector<std::string> names;
    for (const launcher::FileDescriptor& entry : packed)
        names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"data\\gui\\main.xml", "data\\sound\\click.wav", "tarvik"}));
    EXPECT_TRUE(fs::exists(folder + "update/data/gui/main.xml.z"));
    EXPECT_EQ(fs::file_size(install + "server.ver"), 4u);
    EXPECT_TRUE(fs::exists(install + "updatelog.txt"));

    // "compare": what an installation described by argument 2 would change to match argument 3.
    ASSERT_TRUE(launcher::WriteList(folder + "old.dat", {{"data\\gui\\main.xml", 1, 1, 1}, {"data\\gone.xml", 2, 2, 2}}));
    ASSERT_EQ(RunTarvik(install, {"/COMPARE", folder + "old.dat", folder + "update/syn.dat"}, folder + "compare-output.txt"), 0)
        << ReadTextFile(folder + "compare-output.txt");
    EXPECT_EQ(ReadTextFile(install + "updatelog.txt"),
              "Comparing synchronisation files: \r\nOLD: " + folder + "old.dat\r\nNEW: " + folder +
                  "update/syn.dat\r\n* files to remove: 1\r\ndata\\gone.xml\r\n* files to load: 3\r\n"
                  "data\\gui\\main.xml\r\ndata\\sound\\click.wav\r\ntarvik\r\nDone.\r\n");

    // Packing that fails is reported by the exit code.
    ASSERT_TRUE(WriteTextFile(folder + "blocked", "a file where the destination folder should be"));
    EXPECT_EQ(RunTarvik(install, {"-mk", folder + "blocked"}, folder + "blocked-output.txt"), 1)
        << ReadTextFile(folder + "blocked-output.txt");
}

} // namespace
