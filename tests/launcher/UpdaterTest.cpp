/*
 * Tests the launcher's Updater end to end against the Python update server. SetUp writes a new
 * installation and packs it with PackInstallation into a server folder. It also writes an older
 * installation with changed, missing, extra and identical files. Each test starts an
 * UpdateServerProcess on the server folder, builds an Updater whose Settings point at the old
 * folder, and calls CheckForUpdates and then Update. Results are checked through Snapshot maps of
 * folders and the RecordingProgress log. The parameterised cases inject server faults and require
 * the old installation to stay byte-for-byte unchanged.
 */
#include "launcher/Updater.h"

#include "launcher/FileList.h"
#include "launcher/Maintenance.h"
#include "tests/launcher/RecordingProgress.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UpdateServerProcess.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <random>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadTextFile;
using testsupport::RecordingProgress;
using testsupport::UpdateServerProcess;
using testsupport::WriteTextFile;

// A seeded mt19937 gives the same bytes for the same seed, so a file can be written identically in
// both installations by reusing its `fresh` value.
std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

/// Every regular file below `folder` with its content, by path relative to it.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    // Keys are paths relative to `folder` in a sorted map, so two snapshots compare equal
    // regardless of directory iteration order.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadTextFile(entry.path().string());
        else if (entry.is_directory())
            files[fs::relative(entry.path(), folder).string() + "/"] = "<folder>";
    return files;
}

/// A new installation, its packed copy for the server, and an older installation to update.
class UpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_new = testsupport::TestFolder() + "/new/";
        m_server = testsupport::TestFolder() + "/server/";
        m_old = testsupport::TestFolder() + "/old/";
        // The names cover nested folders, names with spaces, a mixed-case name
        // ("data/Fonts/Main.PNG") and two config.xml files in different folders.
        const std::map<std::string, std::string> fresh = {
            {"core", RandomBytes(3001, 1)},
            {"tarvik", RandomBytes(2003, 2)},
            {"data/gui/gamescreen.xml", "<screen name=\"battle\" version=\"2\"/>\n"},
            {"data/textures/big.png", RandomBytes(150001, 3)},
            {"data/sounds/shot.ogg", RandomBytes(4099, 4)},
            {"data/Fonts/Main.PNG", RandomBytes(777, 5)},
            {"data/new folder/added file.xml", "<added/>"},
            {"data/new folder/deeper/second.xml", "<second/>"},
            {"data/config.xml", "<config server=\"new\"/>"},
            {"data/sub/config.xml", "<config server=\"sub\"/>"},
            {"data/same.dds", RandomBytes(64, 6)},
        };
        for (const auto& [path, content] : fresh)
            ASSERT_TRUE(WriteTextFile(m_new + path, content));
        // Against `fresh`, "core", "gamescreen.xml", "big.png" and "Main.PNG" differ, while
        // "tarvik" and "same.dds" are identical. "retired.wav", "notes.txt" and "plugin.dll" exist
        // only here, and several new files are missing.
        const std::map<std::string, std::string> older = {
            {"core", RandomBytes(2500, 11)},
            {"tarvik", fresh.at("tarvik")},
            {"data/gui/gamescreen.xml", "<screen name=\"battle\" version=\"1\"/>\n"},
            {"data/textures/big.png", RandomBytes(150001, 13)},
            {"data/Fonts/Main.PNG", RandomBytes(700, 15)},
            {"data/config.xml", "<config server=\"mine\"/>"},
            {"data/same.dds", fresh.at("data/same.dds")},
            {"data/retired.wav", RandomBytes(100, 17)},
            {"data/notes.txt", "kept: not a synchronised file"},
            {"plugin.dll", "kept: outside data"},
        };
        for (const auto& [path, content] : older)
            ASSERT_TRUE(WriteTextFile(m_old + path, content));
        RecordingProgress packing;
        // Packing writes the list "syn.dat" and one ".z" file per entry into m_server, which each
        // test then serves.
        ASSERT_TRUE(launcher::PackInstallation(m_new, m_server, packing));
    }

    // The launcher path points at the old installation's "tarvik", which LauncherReplaced is
    // checked against.
    launcher::UpdateSettings Settings(const UpdateServerProcess& server) const
    {
        launcher::UpdateSettings settings;
        settings.webHost = server.WebHost();
        settings.installFolder = m_old;
        settings.launcherPath = m_old + "tarvik";
        return settings;
    }

    std::string m_new;
    std::string m_server;
    std::string m_old;
};

// Only the owner's execute bit is tested.
bool Executable(const std::string& path)
{
    return (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

TEST_F(UpdaterTest, PackedInstallationUpdatesAnOlderCopyToIdenticalFiles)
{
    // Unusual permissions are set before the update so that the checks after Update show that
    // replaced files keep them.
    fs::permissions(m_old + "core", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::permissions(m_old + "data/gui/gamescreen.xml", fs::perms::owner_read | fs::perms::owner_write);
    const std::string requests = testsupport::TestFolder() + "/requests.log";
    UpdateServerProcess server(m_server, {}, {"--request-log", requests});
    ASSERT_TRUE(server.Running());
    RecordingProgress progress;
    launcher::Updater updater(Settings(server), progress);
    ASSERT_EQ(updater.CheckForUpdates(), launcher::UpdateCheckResult::Checked);
    EXPECT_EQ(updater.UpdateBaseAddress(), server.UpdateBase());
    EXPECT_TRUE(progress.Logged("UpdateServer route detected: " + server.UpdateBase()));
    EXPECT_TRUE(updater.IsUpdateNeeded());
    // List names are lower-cased, use "\\" separators and are sorted. "tarvik" and "data/same.dds"
    // are left out because they already match. "data/config.xml" is left out because the player's
    // copy exists, while the missing "data/sub/config.xml" is included.
    EXPECT_EQ(updater.LoadList(),
              (std::vector<std::string>{"core", "data\\fonts\\main.png", "data\\gui\\gamescreen.xml",
                                        "data\\new folder\\added file.xml", "data\\new folder\\deeper\\second.xml",
                                        "data\\sounds\\shot.ogg",
                                        "data\\sub\\config.xml", "data\\textures\\big.png"}));
    // "data/notes.txt" and "plugin.dll" are in neither list, although they also exist only in the
    // old installation.
    EXPECT_EQ(updater.RemoveList(), std::vector<std::string>{"data\\retired.wav"});
    EXPECT_TRUE(progress.Logged("* files to remove: 1"));
    EXPECT_TRUE(progress.Logged("* files to load: 8"));
    // LocalPath maps a list name to its path under the server folder. The sum of the ".z" sizes is
    // the byte total the progress texts are expected to report.
    double packedTotal = 0;
    for (const std::string& name : updater.LoadList())
        packedTotal += fs::file_size(launcher::LocalPath(m_server, name) + ".z");
    // The file count passed is 9, one more than the load list holds.
    EXPECT_EQ(progress.updateInfo, launcher::Updater::FormatUpdateInfo(packedTotal, 9));
    // The check must not leave the downloaded list or address file behind under these temporary
    // names.
    EXPECT_FALSE(fs::exists(m_old + "syn.dat.tmp"));
    EXPECT_FALSE(fs::exists(m_old + "ip.$$$"));

    ASSERT_TRUE(updater.Update());
    EXPECT_FALSE(updater.IsUpdateNeeded());
    EXPECT_FALSE(updater.LauncherReplaced());
    EXPECT_EQ(fs::status(m_old + "core").permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(fs::status(m_old + "data/gui/gamescreen.xml").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(progress.errors.empty());
    EXPECT_TRUE(progress.Logged("Downloading file: added file.xml ..."));
    EXPECT_TRUE(progress.Logged("- loading " + m_old + "data/textures/big.png.z - OK"));
    // Total position and maximum both equal the packed total, so progress counts transferred
    // packed bytes.
    EXPECT_EQ(progress.totalPosition, static_cast<int64_t>(packedTotal));
    EXPECT_EQ(progress.totalMaximum, static_cast<int64_t>(packedTotal));
    ASSERT_FALSE(progress.totalTasks.empty());
    // rfind with position 0 is a prefix test: the last total-progress text must begin with the
    // 100% form.
    EXPECT_EQ(progress.totalTasks.back().rfind("Downloading files: 100% (", 0), 0u) << progress.totalTasks.back();

    // The expected result is the new installation's snapshot with the files the update must leave
    // alone put back.
    auto expected = Snapshot(m_new);
    expected.erase("server.ver");                               // written by "mk" beside the source
    expected["data/config.xml"] = "<config server=\"mine\"/>";  // the player's own settings stay
    expected["data/notes.txt"] = "kept: not a synchronised file";
    expected["plugin.dll"] = "kept: outside data";
    // "data/Fonts/Main.PNG" is replaced where it is, under its own spelling.
    EXPECT_EQ(Snapshot(m_old), expected);

    // Addresses keep the list's "\\" separators; only bytes an address cannot carry are escaped.
    const std::string asked = ReadTextFile(requests);
    // The request log holds one requested path per line, so each search ends with "\n" to match a
    // whole path.
    EXPECT_NE(asked.find("/update/data\\textures\\big.png.z\n"), std::string::npos) << asked;
    EXPECT_NE(asked.find("/update/data\\new%20folder\\added%20file.xml.z\n"), std::string::npos) << asked;
    EXPECT_NE(asked.find("/tarvik/updateserverip.txt\n"), std::string::npos) << asked;

    // A second Updater against the same server and folder must find nothing left to do.
    RecordingProgress again;
    launcher::Updater second(Settings(server), again);
    ASSERT_EQ(second.CheckForUpdates(), launcher::UpdateCheckResult::Checked);
    EXPECT_FALSE(second.IsUpdateNeeded());
    EXPECT_EQ(again.updateInfo, "0K in 0 file(s)");
}

TEST_F(UpdaterTest, MissingFilesAreLoadedAndTheWebHostIsOnlyASetting)
{
    // Removing "data/config.xml" shows that a settings file is loaded when the player has no copy
    // of it.
    fs::remove(m_old + "data/config.xml");
    fs::remove(m_old + "core");
    UpdateServerProcess server(m_server);
    ASSERT_TRUE(server.Running());
    RecordingProgress progress;
    launcher::Updater updater(Settings(server), progress);
    ASSERT_EQ(updater.CheckForUpdates(), launcher::UpdateCheckResult::Checked);
    ASSERT_TRUE(updater.Update());
    EXPECT_EQ(ReadTextFile(m_old + "data/config.xml"), "<config server=\"new\"/>");
    // A newly created program file gets the owner execute bit, but a data file does not.
    EXPECT_TRUE(Executable(m_old + "core")) << "a new program file can be started";
    EXPECT_FALSE(Executable(m_old + "data/config.xml"));

    launcher::UpdateSettings settings = Settings(server);
    // With discovery off and the base address set directly, the check must still succeed. Because
    // the first update already ran, nothing is left to load.
    settings.detectUpdateServer = false;
    settings.updateBaseAddress = server.UpdateBase();
    RecordingProgress direct;
    launcher::Updater noDiscovery(settings, direct);
    ASSERT_EQ(noDiscovery.CheckForUpdates(), launcher::UpdateCheckResult::Checked);
    EXPECT_FALSE(noDiscovery.IsUpdateNeeded());
}

struct FaultCase
{
    const char* name;
    const char* fault;
    // For Checked, the test goes on to require that Update fails.
    launcher::UpdateCheckResult check;  ///< how the check ends; Checked means the update itself fails
    const char* error;                  ///< the box shown by the check, if any
};

// gtest calls PrintTo to show a parameter in failure messages, here as its name and fault
// argument.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name << " (" << c.fault << ")";
}

const char* const kListNotLoaded =
    "Cannot load synchronization data from UpdateServer\nServer is possibly under maintenance, please try again later.";

class UpdaterFaultTest : public UpdaterTest, public ::testing::WithParamInterface<FaultCase>
{
};

// Every case must end with the old installation unchanged. When the check passes, Update must fail
// and leave the update still needed.
TEST_P(UpdaterFaultTest, InjectedFaultLeavesTheInstallationUnchanged)
{
    const FaultCase& c = GetParam();
    const auto before = Snapshot(m_old);
    UpdateServerProcess server(m_server, {c.fault});
    ASSERT_TRUE(server.Running());
    RecordingProgress progress;
    launcher::Updater updater(Settings(server), progress);
    const launcher::UpdateCheckResult result = updater.CheckForUpdates();
    EXPECT_EQ(result, c.check);
    if (c.error)
        EXPECT_EQ(progress.errors, std::vector<std::string>{c.error});
    else
        EXPECT_TRUE(progress.errors.empty());
    if (result == launcher::UpdateCheckResult::Checked)
    {
        EXPECT_FALSE(updater.Update());
        EXPECT_TRUE(updater.IsUpdateNeeded());
    }
    EXPECT_EQ(Snapshot(m_old), before);
}

// The name generator uses each case's `name` as the test-name suffix, so every name must be a
// valid gtest identifier and unique.
INSTANTIATE_TEST_SUITE_P(
    Faults, UpdaterFaultTest,
    ::testing::Values(
        FaultCase{"AddressFileMissing", "notfound:updateserverip", launcher::UpdateCheckResult::RouteNotDetected,
                  "Cannot detect route to UpdateServer"},
        FaultCase{"ListMissing", "notfound:syn.dat", launcher::UpdateCheckResult::Fatal, kListNotLoaded},
        FaultCase{"ListCutShort", "short:syn.dat", launcher::UpdateCheckResult::Fatal, kListNotLoaded},
        FaultCase{"ListCutWithoutLength", "truncate:syn.dat", launcher::UpdateCheckResult::Fatal,
                  "Synchronization data is corrupt"},
        FaultCase{"ListBadMagic", "badmagic", launcher::UpdateCheckResult::Fatal, "Synchronization data is corrupt"},
        // The last file of the load list fails, after the others arrived: none may be put in place.
        FaultCase{"FileMissing", "notfound:big.png", launcher::UpdateCheckResult::Checked, nullptr},
        FaultCase{"FileCutShort", "short:big.png", launcher::UpdateCheckResult::Checked, nullptr},
        FaultCase{"FileCutWithoutLength", "truncate:big.png", launcher::UpdateCheckResult::Checked, nullptr}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(UpdaterTest, RedirectsAreFollowed)
{
    // The fault argument "redirect:" has an empty target after the colon.
    UpdateServerProcess server(m_server, {"redirect:"});
    ASSERT_TRUE(server.Running());
    RecordingProgress progress;
    launcher::Updater updater(Settings(server), progress);
    ASSERT_EQ(updater.CheckForUpdates(), launcher::UpdateCheckResult::Checked);
    ASSERT_TRUE(updater.Update());
    EXPECT_EQ(ReadTextFile(m_old + "data/textures/big.png"), ReadTextFile(m_new + "data/textures/big.png"));
}

TEST_F(UpdaterTest, PackedFileNotMatchingTheListIsNotInstalled)
{
    // A whole, well-formed stream with other content of the same size: only the checksum tells.
    std::string other = ReadTextFile(m_new + "data/sounds/shot.ogg");
    // Flipping the first byte keeps the size, and level 9 still gives a valid stream, so the
    // list's size check passes and only the checksum can reject the file.
    other[0] = static_cast<char>(other[0] ^ 0x5A);
    uLongf size = compressBound(other.size());
    std::string packed(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                        reinterpret_cast<const Bytef*>(other.data()), other.size(), 9),
              Z_OK);
    packed.resize(size);
    // The server's ".z" file is replaced, while "syn.dat" still carries the original file's
    // checksum.
    ASSERT_TRUE(WriteTextFile(m_server + "data/sounds/shot.ogg.z", packed));

    const auto before = Snapshot(m_old);
    UpdateServerProcess server(m_server);
    ASSERT_TRUE(server.Running());
    RecordingProgress progress;
    launcher::Updater updater(Settings(server), progress);
    ASSERT_EQ(updater.CheckForUpdates(), launcher::UpdateCheckResult::Checked);
    EXPECT_FALSE(updater.Update());
    EXPECT_EQ(Snapshot(m_old), before);
}

TEST_F(UpdaterTest, ListWithAClimbingPathIsRefused)
{
    launcher::FileDescriptorArray list;
    ASSERT_TRUE(launcher::ReadList(m_server + "syn.dat", list));
    ASSERT_FALSE(list.empty());
    // "data\\..\\..\\escaped.xml" climbs out of the installation. The matching ".z" is placed one
    // folder above m_server, so the server can deliver it if asked.
    list.front().name = "data\\..\\..\\escaped.xml";
    ASSERT_TRUE(WriteTextFile(m_server + "../escaped.xml.z", "x"));
    // Written with the plain writer: the server side does not check names.
    ASSERT_TRUE(launcher::WriteList(m_server + "syn.dat", list));

    const auto before = Snapshot(m_old);
    UpdateServerProcess server(m_server);
    ASSERT_TRUE(server.Running());
    RecordingProgress progress;
    launcher::Updater updater(Settings(server), progress);
    EXPECT_EQ(updater.CheckForUpdates(), launcher::UpdateCheckResult::Fatal);
    EXPECT_EQ(progress.errors, std::vector<std::string>{"Synchronization data is corrupt"});
    EXPECT_TRUE(progress.Logged("Synchronization data refused: file name not allowed: \"data\\..\\..\\escaped.xml\""));
    EXPECT_EQ(Snapshot(m_old), before);
    // The climbing name would resolve to the test folder itself, so this check shows nothing was
    // written outside the installation.
    EXPECT_FALSE(fs::exists(testsupport::TestFolder() + "/escaped.xml"));
}

TEST_F(UpdaterTest, SlowTransferReportsProgressAndStopsWhenClosing)
{
    // Only "big.png" is sent slowly, in 8192-byte pieces with a 2 ms pause between them.
    UpdateServerProcess server(m_server, {"slow:big.png"}, {"--slow-piece", "8192", "--slow-pause", "0.002"});
    ASSERT_TRUE(server.Running());
    const auto before = Snapshot(m_old);
    {
        RecordingProgress progress;
        launcher::Updater updater(Settings(server), progress);
        ASSERT_EQ(updater.CheckForUpdates(), launcher::UpdateCheckResult::Checked);
        // Closing is asked for a few chunks into the downloads.
        progress.closeAfterSteps = progress.messageSteps + 4;
        EXPECT_FALSE(updater.Update());
        EXPECT_EQ(Snapshot(m_old), before);
    }
    RecordingProgress progress;
    launcher::Updater updater(Settings(server), progress);
    ASSERT_EQ(updater.CheckForUpdates(), launcher::UpdateCheckResult::Checked);
    const int stepsBefore = progress.messageSteps;
    ASSERT_TRUE(updater.Update());
    // The big file alone comes in many pieces, each reported. However the server's pieces bunch
    // up on a busy machine, the transfer hands over at most 16 KiB (curl's largest write) at a time.
    const auto packedSize = static_cast<int64_t>(fs::file_size(m_server + "data/textures/big.png.z"));
    constexpr int64_t kLargestWrite = 16384;
    // Rounding up gives the smallest number of writes of at most 16 KiB. For example, a
    // 150100-byte stream needs at least 10.
    EXPECT_GE(progress.messageSteps - stepsBefore, (packedSize + kLargestWrite - 1) / kLargestWrite);
    // The current maximum ends at the big file's packed size, so it is set per file from that
    // file's size.
    EXPECT_EQ(progress.currentMaximum, packedSize);
    EXPECT_EQ(ReadTextFile(m_old + "data/textures/big.png"), ReadTextFile(m_new + "data/textures/big.png"));
}

// "core" is first in the load list, and 256-byte pieces with 10 ms pauses spread its roughly 3 KB
// stream over about 12 pieces.
TEST_F(UpdaterTest, FilesArrivingOutOfOrderAreLoggedInTheListsOrder)
{
    // The first file of the list comes slowly, so the others arrive before it.
    UpdateServerProcess server(m_server, {"slow:core"}, {"--slow-piece", "256", "--slow-pause", "0.01"});
    ASSERT_TRUE(server.Running());
    RecordingProgress progress;
    launcher::Updater updater(Settings(server), progress);
    ASSERT_EQ(updater.CheckForUpdates(), launcher::UpdateCheckResult::Checked);
    const size_t logStart = progress.log.size();
    ASSERT_TRUE(updater.Update());
    std::vector<std::string> expected;
    std::vector<std::string> captions;
    for (const std::string& name : updater.LoadList())
    {
        // The caption uses the part after the last "\\". For "core", find_last_of returns npos,
        // npos + 1 wraps to 0, and the whole name is used.
        const std::string caption = "Downloading file: " + name.substr(name.find_last_of('\\') + 1) + " ...";
        expected.push_back(caption);
        expected.push_back("- loading " + launcher::LocalPath(m_old, name) + ".z - OK");
        captions.push_back(caption);
    }
    // "data/Fonts/Main.PNG" keeps its spelling on disk.
    for (std::string& line : expected)
        if (line.rfind("- loading ", 0) == 0 && line.find("main.png") != std::string::npos)
            line = "- loading " + m_old + "data/Fonts/Main.PNG.z - OK";
    // Only lines logged after the check are compared, and they must follow the load list's order,
    // a caption and then its result for each file.
    EXPECT_EQ(std::vector<std::string>(progress.log.begin() + static_cast<std::ptrdiff_t>(logStart), progress.log.end()),
              expected);
    // The last caption and maximum come from "big.png", the last entry of the load list.
    EXPECT_EQ(progress.currentTasks.back(), captions.back());
    EXPECT_EQ(progress.currentMaximum, static_cast<int64_t>(fs::file_size(m_server + "data/textures/big.png.z")));
    EXPECT_EQ(ReadTextFile(m_old + "core"), ReadTextFile(m_new + "core"));
}

TEST_F(UpdaterTest, FileThatCannotBeReplacedIsLeftBesideWithDash)
{
    // A folder in the way stands in for a file that is in use.
    ASSERT_TRUE(WriteTextFile(m_old + "data/sounds/shot.ogg/busy", "x"));
    // The repack gives "tarvik" new content, so the launcher is on the load list. The folder then
    // put in place of the old "tarvik" blocks its replacement.
    ASSERT_TRUE(WriteTextFile(m_new + "tarvik", RandomBytes(2100, 21)));
    RecordingProgress packing;
    ASSERT_TRUE(launcher::PackInstallation(m_new, m_server, packing));
    fs::remove(m_old + "tarvik");
    ASSERT_TRUE(WriteTextFile(m_old + "tarvik/busy", "x"));

    UpdateServerProcess server(m_server);
    ASSERT_TRUE(server.Running());
    RecordingProgress progress;
    launcher::Updater updater(Settings(server), progress);
    ASSERT_EQ(updater.CheckForUpdates(), launcher::UpdateCheckResult::Checked);
    ASSERT_TRUE(updater.Update());
    EXPECT_TRUE(updater.LauncherReplaced());
    // A file that cannot be replaced gets its new content beside it under the name with "-" added,
    // and Update still reports success.
    EXPECT_EQ(ReadTextFile(m_old + "data/sounds/shot.ogg-"), ReadTextFile(m_new + "data/sounds/shot.ogg"));
    EXPECT_EQ(ReadTextFile(m_old + "tarvik-"), ReadTextFile(m_new + "tarvik"));
    // The blocked files must not stop the other files from being replaced.
    EXPECT_EQ(ReadTextFile(m_old + "core"), ReadTextFile(m_new + "core"));
}

TEST(UpdaterEmptyTest, EmptyListAndEmptyInstallationNeedNoUpdate)
{
    const std::string server = testsupport::TestFolder() + "/server/";
    const std::string install = testsupport::TestFolder() + "/install/";
    fs::create_directories(install);
    ASSERT_TRUE(WriteTextFile(install + "data/readme.txt", "not synchronised"));
    fs::create_directories(server);
    // An empty list is written with the same writer the launcher reads, and no launcher path is
    // set.
    ASSERT_TRUE(launcher::WriteList(server + "syn.dat", {}));
    UpdateServerProcess process(server);
    ASSERT_TRUE(process.Running());
    RecordingProgress progress;
    launcher::UpdateSettings settings;
    settings.webHost = process.WebHost();
    settings.installFolder = install;
    launcher::Updater updater(settings, progress);
    ASSERT_EQ(updater.CheckForUpdates(), launcher::UpdateCheckResult::Checked);
    EXPECT_FALSE(updater.IsUpdateNeeded());
    // With nothing listed, the "data/readme.txt" outside the list must not produce work or errors.
    EXPECT_EQ(progress.updateInfo, "0K in 0 file(s)");
    EXPECT_TRUE(progress.errors.empty());
}

TEST(UpdaterFormatTest, ProgressTextsFollowTheirFormats)
{
    using launcher::Updater;
    // With nothing transferred yet, the speed shows 0.0K/s and the estimate is all zeros.
    EXPECT_EQ(Updater::FormatTotalProgress(0, 2048, 0),
              "Downloading files: 0% (0K of 2K, 0.0K/s, Estimated time: 00:00:00)");
    // 1000 bytes or fewer: no estimate yet.
    EXPECT_EQ(Updater::FormatTotalProgress(1000, 4096, 5),
              "Downloading files: 24% (1K of 4K, 1.0K/s, Estimated time: 00:00:00)");
    // Half of 200K after 10 s: 10 s remain, 10K/s.
    EXPECT_EQ(Updater::FormatTotalProgress(102400, 204800, 10),
              "Downloading files: 50% (100K of 200K, 10.0K/s, Estimated time: 00:00:10)");
    // Under one second the speed is the amount itself.
    EXPECT_EQ(Updater::FormatTotalProgress(2048, 1024 * 1024, 0.5),
              "Downloading files: 0% (2K of 1024K, 2.0K/s, Estimated time: 00:04:15)");
    // 1% after an hour: 99 hours remain, shown as a time of day (3 hours).
    EXPECT_EQ(Updater::FormatTotalProgress(10240, 1024000, 3600),
              "Downloading files: 1% (10K of 1000K, 0.0K/s, Estimated time: 03:00:00)");
    // A total of 0 bytes counts as 100% done.
    EXPECT_EQ(Updater::FormatTotalProgress(0, 0, 0),
              "Downloading files: 100% (0K of 0K, 0.0K/s, Estimated time: 00:00:00)");
    // Halves round to even.
    EXPECT_EQ(Updater::FormatUpdateInfo(1536, 3), "2K in 3 file(s)");
    EXPECT_EQ(Updater::FormatUpdateInfo(2560, 1), "2K in 1 file(s)");
}

} // namespace
