// Runs the launcher program itself where no window is needed: the maintenance modes, which whoever
// prepares an update runs, often on a machine without a display.
#include "launcher/FileList.h"
#include "platform/os/Process.h"
#include "tests/support/ProgramRun.h"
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
    // Clears DISPLAY in this test process itself, so the spawned launcher, and anything spawned
    // here later, sees no display.
    unsetenv("DISPLAY");
    int pid = 0;
    if (!platform::SpawnProcess(install + "tarvik", arguments, &pid, output))
        return -1;
    int exitCode = -1;
    // -1 both when the launcher could not be started and when waiting for it failed.
    return platform::WaitProcess(pid, exitCode) ? exitCode : -1;
}

TEST(TarvikMainTest, MaintenanceModesRunAndWriteTheLogWithoutADisplay)
{
    const std::string folder = testsupport::TestFolder() + "/";
    const std::string install = folder + "install/";
    ASSERT_TRUE(WriteTextFile(install + "data/gui/Main.xml", "<main/>"));
    ASSERT_TRUE(WriteTextFile(install + "data/sound/click.wav", std::string(300, 'w')));
    // The copied binary becomes one of the installation's files, which is why three files are
    // packed below.
    fs::copy_file(std::string(std::getenv("TARVIK_BIN_DIR")) + "/tarvik", install + "tarvik");

    // "mk": the installation packed into the folder of argument 2. What it prints is its log.
    const testsupport::ProgramResult mk = testsupport::RunProgram(install + "tarvik", {"-mk", folder + "update"}, folder);
    ASSERT_EQ(mk.exitCode, 0) << mk.output << mk.errors;
    // Standard output ends the line with \n, while updatelog.txt, checked next, gets the same text
    // with \r\n.
    EXPECT_EQ(mk.output, "Packed 3 files into " + folder + "update/\n");
    EXPECT_EQ(mk.errors, "");
    EXPECT_EQ(ReadTextFile(install + "updatelog.txt"), "Packed 3 files into " + folder + "update/\r\n");
    launcher::FileDescriptorArray packed;
    ASSERT_TRUE(launcher::ReadList(folder + "update/syn.dat", packed));
    std::vector<std::string> names;
    for (const launcher::FileDescriptor& entry : packed)
        names.push_back(entry.name);
    // Names in the list are lowercased (Main.xml is what was written) and use backslashes, and the
    // list holds them in this sorted order.
    EXPECT_EQ(names, (std::vector<std::string>{"data\\gui\\main.xml", "data\\sound\\click.wav", "tarvik"}));
    // Each packed file is stored under its lowercased path with a .z suffix.
    EXPECT_TRUE(fs::exists(folder + "update/data/gui/main.xml.z"));
    EXPECT_EQ(fs::file_size(install + "server.ver"), 4u);

    // "compare": what an installation described by argument 2 would change to match argument 3.
    ASSERT_TRUE(launcher::WriteList(folder + "old.dat", {{"data\\gui\\main.xml", 1, 1, 1}, {"data\\gone.xml", 2, 2, 2}}));
    // Written uppercase with a slash, /COMPARE is accepted like -compare. gone.xml is only in the
    // old list, so it is to be removed; main.xml is listed to load because its old entry differs
    // from the packed one.
    ASSERT_EQ(RunTarvik(install, {"/COMPARE", folder + "old.dat", folder + "update/syn.dat"}, folder + "compare-output.txt"), 0)
        << ReadTextFile(folder + "compare-output.txt");
    EXPECT_EQ(ReadTextFile(install + "updatelog.txt"),
              "Comparing synchronisation files: \r\nOLD: " + folder + "old.dat\r\nNEW: " + folder +
                  "update/syn.dat\r\n* files to remove: 1\r\ndata\\gone.xml\r\n* files to load: 3\r\n"
                  "data\\gui\\main.xml\r\ndata\\sound\\click.wav\r\ntarvik\r\nDone.\r\n");

    // Packing that fails is reported by the exit code.
    ASSERT_TRUE(WriteTextFile(folder + "blocked", "a file where the destination folder should be"));
    // The destination exists as a regular file, so packing cannot make its folder there and the
    // launcher exits with 1.
    EXPECT_EQ(RunTarvik(install, {"-mk", folder + "blocked"}, folder + "blocked-output.txt"), 1)
        << ReadTextFile(folder + "blocked-output.txt");
}

// Command lines of the maintenance modes that cannot work: one line on standard error, exit code 1,
// and nothing written (no log, no list, no packed file, no folder).
TEST(TarvikMainTest, BadMaintenanceCommandLinesAreRefusedWithoutWritingAnything)
{
    const std::string folder = testsupport::TestFolder() + "/";
    const std::string install = folder + "install/";
    ASSERT_TRUE(WriteTextFile(install + "data/gui/main.xml", "<main/>"));
    fs::copy_file(std::string(std::getenv("TARVIK_BIN_DIR")) + "/tarvik", install + "tarvik");
    ASSERT_TRUE(launcher::WriteList(folder + "good.dat", {{"data\\gui\\main.xml", 1, 1, 1}}));
    ASSERT_TRUE(WriteTextFile(folder + "plain.txt", "not a list at all"));
    ASSERT_TRUE(WriteTextFile(folder + "short.dat", "abc"));

    const std::string mkUsage = "tarvik: -mk needs the folder to pack the installation into: tarvik -mk <folder>\n";
    const std::string compareUsage =
        "tarvik: -compare needs the old and the new file list: tarvik -compare <old syn.dat> <new syn.dat>\n";
    // One command line, the exact text expected on standard error and the expected exit code.
    struct Row
    {
        std::vector<std::string> arguments;
        std::string error;
        int exitCode;
    } rows[] = {
        {{"-mk"}, mkUsage, 1},
        {{"-mk", ""}, mkUsage, 1},
        {{"-showlog", "-mk", folder + "out"}, mkUsage, 1},
        {{"-mk", "."}, "tarvik: -mk: \".\" is the installation itself; pack it into another folder\n", 1},
        {{"/MK", install}, "tarvik: -mk: \"" + install + "\" is the installation itself; pack it into another folder\n", 1},
        {{"-mk", folder + "plain.txt"}, "tarvik: -mk: \"" + folder + "plain.txt\" is not a folder\n", 1},
        {{"-compare"}, compareUsage, 1},
        {{"-compare", folder + "good.dat"}, compareUsage, 1},
        {{"-compare", folder, folder},
         "tarvik: -compare: \"" + folder + "\" is not a readable file list (not a file)\n", 1},
        {{"-compare", folder + "none.dat", folder + "good.dat"},
         "tarvik: -compare: \"" + folder + "none.dat\" is not a readable file list (no such file)\n", 1},
        {{"-compare", folder + "good.dat", folder + "plain.txt"},
         "tarvik: -compare: \"" + folder + "plain.txt\" is not a readable file list (wrong magic)\n", 1},
        {{"-compare", folder + "short.dat", folder + "good.dat"},
         "tarvik: -compare: \"" + folder + "short.dat\" is not a readable file list (shorter than its header)\n", 1},
    };
    // The rows run one after another against the same installation, so each relies on the ones
    // before having left it as it was.
    for (const Row& row : rows)
    {
        std::string shown;
        // Each argument is quoted in the trace, so an empty argument shows as a pair of quotes.
        for (const std::string& argument : row.arguments)
            shown += " \"" + argument + "\"";
        SCOPED_TRACE("tarvik" + shown);
        const testsupport::ProgramResult result = testsupport::RunProgram(install + "tarvik", row.arguments, folder);
        EXPECT_EQ(result.errors, row.error);
        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_EQ(result.output, "");
        std::vector<std::string> written;
        // The installation is listed anew after every row, so a row that leaves a log, a list or
        // server.ver behind fails on that very row.
        for (const auto& entry : fs::recursive_directory_iterator(install))
            written.push_back(fs::relative(entry.path(), install).string());
        // Directory iteration has no fixed order; sorting makes the comparison independent of it.
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, (std::vector<std::string>{"data", "data/gui", "data/gui/main.xml", "tarvik"}));
        // The destination named in the -showlog row must not have been created either.
        EXPECT_FALSE(fs::exists(folder + "out"));
    }
}

} // namespace
