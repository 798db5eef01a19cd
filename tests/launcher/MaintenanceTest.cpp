/*
 * Checks two maintenance jobs on real files. PackInstallation packs each synchronised file of an
 * installation into a destination folder, writes syn.dat there, and writes a server.ver.
 * CompareLists logs what moving from one saved list to another would remove and load. Inflate
 * unpacks the packed files so they can be compared with their sources.
 */
#include "launcher/Maintenance.h"

#include "launcher/FileList.h"
#include "tests/launcher/RecordingProgress.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadTextFile;
using testsupport::RecordingProgress;
using testsupport::WriteTextFile;

// uncompress needs the original size up front, so the list's stored size is passed in. A failure
// returns a marker text, so the mismatch shows in the test output.
std::string Inflate(const std::string& packed, size_t size)
{
    std::string out(size, '\0');
    uLongf length = size;
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(packed.data()),
                   packed.size()) != Z_OK)
        return "<damaged>";
    out.resize(length);
    return out;
}

TEST(MaintenanceTest, PackWritesPackedFilesListAndVersion)
{
    const std::string source = testsupport::TestFolder() + "/Install/";
    const std::string destination = testsupport::TestFolder() + "/Out/";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"core", std::string(5000, 'c')},
        {"Data/GUI/Main.XML", "<main/>"},
        {"data/empty.ogg", ""},
        {"data/config.xml", "<config/>"},
        {"data/readme.txt", "not packed"},
    };
    for (const auto& [path, content] : files)
        ASSERT_TRUE(WriteTextFile(source + path, content));
    RecordingProgress progress;
    ASSERT_TRUE(launcher::PackInstallation(source, destination, progress));

    launcher::FileDescriptorArray list;
    ASSERT_TRUE(launcher::ReadList(destination + "syn.dat", list));
    ASSERT_EQ(list.size(), 4u);
    // The list is sorted by lower-cased name, so Data/GUI/Main.XML comes last. config.xml is
    // packed and listed, while readme.txt is neither.
    const char* names[] = {"core", "data\\config.xml", "data\\empty.ogg", "data\\gui\\main.xml"};
    const char* sources[] = {"core", "data/config.xml", "data/empty.ogg", "Data/GUI/Main.XML"};
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].name, names[i]);
        const std::string packed = ReadTextFile(launcher::LocalPath(destination, names[i]) + ".z");
        // packedSize records the size of the .z file.
        EXPECT_EQ(list[i].packedSize, packed.size()) << names[i];
        EXPECT_EQ(Inflate(packed, list[i].size), ReadTextFile(source + sources[i])) << names[i];
    }
    EXPECT_FALSE(fs::exists(destination + "data/readme.txt.z"));
    EXPECT_TRUE(fs::exists(destination + "data/gui/main.xml.z")) << "packed names are lower-cased";

    // server.ver lands in the source folder as four little-endian bytes equal to ListChecksum,
    // which leaves config.xml out.
    const std::string version = ReadTextFile(source + "server.ver");
    ASSERT_EQ(version.size(), 4u);
    const uint32_t stored = static_cast<uint8_t>(version[0]) | static_cast<uint8_t>(version[1]) << 8 |
                            static_cast<uint8_t>(version[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(version[3])) << 24;
    EXPECT_EQ(stored, launcher::ListChecksum(list));
    EXPECT_EQ(progress.totalTasks.back(), "Packing files (4 of 4)...");
    EXPECT_EQ(progress.log, (std::vector<std::string>{"Packed 4 files into " + destination}));
    EXPECT_EQ(progress.totalPosition, 3);
    EXPECT_EQ(progress.totalMaximum, 3);
}

TEST(MaintenanceTest, CompareLogsWhatAnInstallationWouldRemoveAndLoad)
{
    const std::string folder = testsupport::TestFolder() + "/";
    ASSERT_TRUE(launcher::WriteList(folder + "old.dat", {{"core", 1, 1, 1}, {"data\\gone.xml", 2, 2, 2},
                                                         {"data\\same.xml", 3, 3, 3}}));
    ASSERT_TRUE(launcher::WriteList(folder + "new.dat", {{"core", 1, 9, 1}, {"data\\same.xml", 3, 3, 3},
                                                         {"data\\added.png", 4, 4, 4}}));
    RecordingProgress progress;
    // core changed only in checksum and still counts as a load. Each section logs its count, then
    // the names in list order.
    EXPECT_TRUE(launcher::CompareLists(folder + "old.dat", folder + "new.dat", progress));
    EXPECT_EQ(progress.log, (std::vector<std::string>{"Comparing synchronisation files: ", "OLD: " + folder + "old.dat",
                                                      "NEW: " + folder + "new.dat", "* files to remove: 1",
                                                      "data\\gone.xml", "* files to load: 2", "core",
                                                      "data\\added.png", "Done."}));

    // A list that cannot be read is no empty list: comparing against one would report every file.
    RecordingProgress missing;
    // A missing file and a folder are both refused, with the reason in the log, instead of being
    // compared as empty lists.
    EXPECT_FALSE(launcher::CompareLists(folder + "none.dat", folder + "new.dat", missing));
    EXPECT_EQ(missing.log, (std::vector<std::string>{"Error: \"" + folder + "none.dat\" is not a readable file list (no such file)"}));
    RecordingProgress folderGiven;
    EXPECT_FALSE(launcher::CompareLists(folder + "old.dat", folder, folderGiven));
    EXPECT_EQ(folderGiven.log, (std::vector<std::string>{"Error: \"" + folder + "\" is not a readable file list (not a file)"}));
}

} // namespace
