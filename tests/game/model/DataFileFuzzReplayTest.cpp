// The data file fuzz entries over the files of our data set, which seed the fuzzers' corpora: every
// one must pass each reader's entry again without a sanitizer report.
#include "tests/game/model/fuzz/DataFileFuzzEntry.h"

#include "engine/core/Log.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects the .xml regular files under folder at any depth. Sorting keeps the run order, and so
// any failure, the same every time. A missing folder makes the iterator throw.
std::vector<fs::path> XmlFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".xml")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(DataFileFuzzCorpus, EveryDataSetFileRunsThroughItsReader)
{
    const fs::path data = fs::path(TARVIK_SOURCE_DIR) / "data";
    const fs::path previousFolder = fs::current_path();
    // The cleanup at the end destroys MapPrototypeRepository, clears the added absolute folders
    // and restores the working folder.
    testsupport::InitDataFileFuzz(data.string());

    struct Folder
    {
        testsupport::DataFileReader reader;
        fs::path folder;
    };
    // These three readers take a file's bytes unchanged.
    const Folder folders[] = {
        {testsupport::DataFileReader::MapSetting, data / "prototype/mapsetting"},
        {testsupport::DataFileReader::MapObject, data / "prototype/mapobject"},
        {testsupport::DataFileReader::Perc, data / "prototype/perc"},
    };
    size_t count = 0;
    for (const Folder& folder : folders)
        for (const fs::path& file : XmlFiles(folder.folder))
        {
            SCOPED_TRACE(file.string());
            const std::vector<uint8_t> bytes = ReadBytes(file);
            // Each run must return 0; SCOPED_TRACE names the file in any failure.
            EXPECT_EQ(testsupport::RunDataFileFuzzInput(folder.reader, bytes.data(), bytes.size()), 0);
            ++count;
        }
    // The skill reader gets the one skillactions.xml file, which is not counted.
    const std::vector<uint8_t> skills = ReadBytes(data / "preset/skillactions.xml");
    EXPECT_EQ(testsupport::RunDataFileFuzzInput(testsupport::DataFileReader::Skill, skills.data(), skills.size()), 0);

    // An item input begins with the byte that picks its kind folder (in the order of the entry's list).
    const char* kinds[] = {"armor", "weapon", "medkit", "trap", "supply", "optic", "implantant", "upgrade", "silencer",
                           "laserpointer"};
    // kind is both the prefix byte and the index into kinds, so kinds must keep the entry's order.
    // A kind with no folder in the data set is skipped, because XmlFiles would throw on it.
    for (uint8_t kind = 0; kind < 10; ++kind)
    {
        const fs::path folder = data / "prototype/stuff" / kinds[kind];
        if (!fs::exists(folder))
            continue;
        for (const fs::path& file : XmlFiles(folder))
        {
            SCOPED_TRACE(file.string());
            std::vector<uint8_t> bytes = ReadBytes(file);
            // For example, a file under weapon is sent with the byte 1 in front of its contents.
            bytes.insert(bytes.begin(), kind);
            EXPECT_EQ(testsupport::RunDataFileFuzzInput(testsupport::DataFileReader::Stuff, bytes.data(), bytes.size()),
                      0);
            ++count;
        }
    }
    // Requires at least 20 item and prototype files in all, so folders that are present but nearly
    // empty still fail.
    EXPECT_GE(count, 20u);

    MapPrototypeRepository::DestroyInstance();
    platform::ClearAddedAbsoluteFolders();
    fs::current_path(previousFolder);
}

} // namespace
