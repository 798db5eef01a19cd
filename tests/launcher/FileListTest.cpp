/*
 * Checks the launcher's file list. This covers the word checksum over blocks, pieces and files,
 * and the list checksum. It also covers which names are synchronised, excluded or safe, how an
 * installed list is compared with a server list, and the compressed list format in memory and on
 * disk. The last tests build real folders under the test folder to check DescribeFolder's walk,
 * including linked folders. Expected values come from local helpers: a long-hand reference
 * checksum and zlib compression at level 9.
 */
#include "launcher/FileList.h"

#include "tests/launcher/RecordingProgress.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>

namespace {

using launcher::FileDescriptor;
using launcher::FileDescriptorArray;

// Lets binary layouts be written inline; values above 127 wrap through char.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// skip counts the leading 32-bit words left out of the sum.
uint32_t Checksum(const std::string& bytes, uint32_t skip = 0)
{
    return launcher::BlockChecksum(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), skip);
}

/// The rule written out the long way: a zero-filled buffer of (L OR 4) bytes summed as words.
uint32_t ReferenceChecksum(const std::string& bytes)
{
    std::vector<uint8_t> buffer(bytes.size() | 4, 0);
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    uint32_t sum = 0;
    // The loop stops before a partial last word, so only complete words of the (L | 4)-byte buffer
    // count.
    for (size_t i = 0; i + 4 <= buffer.size(); i += 4)
        sum += static_cast<uint32_t>(buffer[i]) | static_cast<uint32_t>(buffer[i + 1]) << 8 |
               static_cast<uint32_t>(buffer[i + 2]) << 16 | static_cast<uint32_t>(buffer[i + 3]) << 24;
    return sum;
}

std::string Compress9(const std::string& body)
{
    // compressBound gives the largest possible output, and the string is then cut to the size
    // compress2 reports.
    uLongf size = compressBound(body.size());
    std::string out(size, '\0');
    // Level 9 is used because SerializeList's output is compared byte for byte with this helper's
    // output.
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(body.data()),
                        body.size(), 9),
              Z_OK);
    out.resize(size);
    return out;
}

TEST(FileListTest, ChecksumFollowsTheWordRuleIncludingShortTails)
{
    struct Case
    {
        std::string bytes;
        uint32_t skip;
        uint32_t expected;
    };
    // Each case pins one edge. For example, 9 bytes give 9 | 4 = 13, so three words 1, 2 and 3
    // (padded) sum to 6. 13 bytes stay at 13, so the single byte of the fourth word drops out.
    const Case cases[] = {
        {"", 0, 0},                                                            // one zero word
        {"abc", 0, 0x00636261},                                                // padded word
        {Bytes({1, 2, 3, 4, 5, 6}), 0, 0x04030201},                            // 6 | 4 = 6: one word only
        {Bytes({1, 2, 3, 4, 0xFF}), 0, 0x04030201},                            // the fifth byte is not counted
        {Bytes({1, 0, 0, 0, 2, 0, 0, 0}), 0, 3},                               // 8 | 4 = 12: plus a zero word
        {Bytes({1, 0, 0, 0, 2, 0, 0, 0, 3}), 0, 6},                            // 9 | 4 = 13: three words
        {Bytes({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}), 0, 6},                // 13: the 13th byte drops out
        {Bytes({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}), 0, 10},     // 16 | 4 = 20
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0}), 0, 1},                   // wraps at 32 bits
        {Bytes({1, 0, 0, 0, 2, 0, 0, 0}), 1, 2},                               // first word skipped
    };
    for (const Case& c : cases)
        EXPECT_EQ(Checksum(c.bytes, c.skip), c.expected) << "length " << c.bytes.size();
}

TEST(FileListTest, FileChecksumMatchesTheRuleAcrossReadPieces)
{
    // A fixed seed keeps the data stable. The lengths cover empty input, short tails, 65535 and
    // lengths past 65536.
    std::mt19937 random(7);
    for (size_t length : {0u, 6u, 8u, 65535u, 65536u + 5u, 200003u})
    {
        std::string bytes(length, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        const std::string path = testsupport::TestFolder() + "/f" + std::to_string(length);
        ASSERT_TRUE(testsupport::WriteTextFile(path, bytes));
        // Starting from 1 shows the checksum is overwritten, not added to.
        uint32_t checksum = 1;
        ASSERT_TRUE(launcher::FileChecksum(path, 0, checksum));
        EXPECT_EQ(checksum, ReferenceChecksum(bytes)) << "length " << length;
    }
    uint32_t checksum = 1;
    // A missing file reports failure.
    EXPECT_FALSE(launcher::FileChecksum(testsupport::TestFolder() + "/missing", 0, checksum));
}

TEST(FileListTest, RunningChecksumOverAnyPiecesMatchesTheWholeBlock)
{
    std::mt19937 random(11);
    for (size_t length : {0u, 1u, 5u, 7u, 8u, 13u, 1000u, 4099u})
    {
        std::string bytes(length, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        for (uint32_t skip : {0u, 1u, 3u})
        {
            // Pieces of 1 to 9 bytes start at every alignment within a word.
            uint32_t sum = 0;
            size_t offset = 0;
            while (offset < length)
            {
                // Random pieces of 1 to 9 bytes, clipped at the end, start at every offset within
                // a word. AddToChecksum is given each piece's offset and the total length, and the
                // running sum must equal the whole-block result.
                const size_t size = std::min<size_t>(1 + random() % 9, length - offset);
                sum = launcher::AddToChecksum(sum, reinterpret_cast<const uint8_t*>(bytes.data()) + offset, size, offset,
                                              length, skip);
                offset += size;
            }
            // For skip 0 the long-hand reference is the expectation. With a skip, the whole-block
            // BlockChecksum is.
            const uint32_t expected = skip == 0 ? ReferenceChecksum(bytes) : Checksum(bytes, skip);
            EXPECT_EQ(sum, expected) << "length " << length << " skip " << skip;
        }
    }
}

TEST(FileListTest, ListChecksumLeavesOutConfigXml)
{
    FileDescriptorArray list = {
        {"core", 5, 0x11223344, 0},
        {"data\\a.xml", 0x100, 0x0F, 0},
        {"data\\config.xml", 7, 0xABCDEF, 0},
    };
    // ListChecksum XORs size ^ checksum of each entry but leaves out data\config.xml. An empty
    // list gives 0.
    EXPECT_EQ(launcher::ListChecksum(list), (5u ^ 0x11223344u) ^ (0x100u ^ 0x0Fu));
    EXPECT_EQ(launcher::ListChecksum({}), 0u);
}

TEST(FileListTest, SynchronisedAndExcludedNames)
{
    struct Case
    {
        const char* name;
        bool synchronised;
    };
    // The listed extensions and the names core and tarvik match case-insensitively. The extension
    // must end the name, so a.xml.z and a.xmll fail. A leading '-' fails, and syn.dat and core.bak
    // are not synchronised.
    const Case cases[] = {
        {"a.xml", true},   {"B.PNG", true},  {"c.jpg", true},   {"d.dds", true},  {"e.wav", true},
        {"f.ogg", true},   {"g.it", true},   {"h.exe", true},   {"i.dll", true},  {"core", true},
        {"tarvik", true},  {"Tarvik", true}, {"a.txt", false},  {"a.xml.z", false}, {"-a.xml", false},
        {"syn.dat", false}, {"core.bak", false}, {"xml", false}, {"a.xmll", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launcher::IsSynchronisedFile(c.name), c.synchronised) << c.name;

    // Matching ignores case and compares whole components: data\Config.XML is excluded, but
    // myconfig.xml and a path that only passes through config.xml are not.
    EXPECT_TRUE(launcher::IsExcludedName("config.xml"));
    EXPECT_TRUE(launcher::IsExcludedName("data\\Config.XML"));
    EXPECT_FALSE(launcher::IsExcludedName("data\\myconfig.xml"));
    EXPECT_FALSE(launcher::IsExcludedName("config.xml\\a.xml"));
}

TEST(FileListTest, UnsafeListNamesAreRecognised)
{
    // Both separators are allowed, and dots inside a component are fine; only a whole ".." counts
    // as climbing.
    for (const char* safe : {"core", "data\\gui\\a.xml", "data/a.xml", "a..b.xml", "..a.xml"})
        EXPECT_TRUE(launcher::IsSafeListName(safe)) << safe;
    // These are refused: an empty name, climbing and "." components, leading separators, and drive
    // prefixes with or without a separator. Empty components from doubled or trailing separators,
    // and control bytes, are refused too.
    for (const char* unsafe : {"", "..\\evil.xml", "data\\..\\..\\evil.xml", "data/../x.xml", "\\etc\\a.xml",
                               "/etc/a.xml", "c:\\a.xml", "C:a.xml", "data\\\\a.xml", "data\\", ".\\a.xml",
                               "data\\..", "a\x01.xml", "a\n.xml"})
        EXPECT_FALSE(launcher::IsSafeListName(unsafe)) << unsafe;
}

TEST(FileListTest, LocalPathLowerCasesOnlyTheListName)
{
    // The root is used as given, while the list name is lower-cased and its backslashes become
    // '/'.
    EXPECT_EQ(launcher::LocalPath("/Home/User/Game/", "Data\\GUI\\A.xml"), "/Home/User/Game/data/gui/a.xml");
}

TEST(FileListTest, DifferenceKeepsOrderAndExcludesConfig)
{
    const FileDescriptorArray installed = {
        {"core", 10, 1, 0},
        {"data\\config.xml", 3, 3, 0},
        {"data\\gone.xml", 4, 4, 0},
        {"data\\same.png", 5, 5, 0},
        {"data\\size.png", 6, 6, 0},
        {"data\\sum.png", 7, 7, 0},
        {"old.dll", 8, 8, 0},
    };
    const FileDescriptorArray server = {
        {"data\\new.xml", 1, 1, 0},    {"data\\sum.png", 7, 70, 0}, {"data\\config.xml", 99, 99, 0},
        {"data\\same.png", 5, 5, 0},   {"data\\size.png", 60, 6, 0}, {"core", 10, 2, 0},
        {"data\\config2.xml", 1, 1, 0}, {"data\\sub\\config.xml", 2, 2, 0},
    };
    std::vector<std::string> load;
    std::vector<std::string> remove;
    launcher::Difference(installed, server, load, remove);
    // Load holds, in server order, the server entries that are new or differ in size or checksum.
    // data\config.xml is held back though it changed, while data\config2.xml and
    // data\sub\config.xml load like any other file.
    EXPECT_EQ(load, (std::vector<std::string>{"data\\new.xml", "data\\sum.png", "data\\size.png", "core",
                                              "data\\config2.xml", "data\\sub\\config.xml"}));
    // Remove holds, in installed order, the installed entries the server no longer lists, again
    // without data\config.xml.
    EXPECT_EQ(remove, (std::vector<std::string>{"data\\gone.xml", "old.dll"}));

    // Lookup ignores case and returns the index, or -1 when the name is absent.
    EXPECT_EQ(launcher::FindByName("DATA\\Same.PNG", installed), 3);
    EXPECT_EQ(launcher::FindByName("data\\none.png", installed), -1);
}

TEST(FileListTest, SerializedListMatchesTheHandBuiltLayout)
{
    const FileDescriptorArray list = {{"data\\a.xml", 5, 0x11223344, 9}, {"core", 0x01020304, 0xA0B0C0D0, 0x0708}};
    // Each entry is a one-byte name length, the name, and three little-endian 32-bit numbers:
    // size, the fourth field, then checksum.
    const std::string body = Bytes({10}) + "data\\a.xml" + Bytes({5, 0, 0, 0, 9, 0, 0, 0, 0x44, 0x33, 0x22, 0x11}) +
                             Bytes({4}) + "core" +
                             Bytes({4, 3, 2, 1, 0x08, 0x07, 0, 0, 0xD0, 0xC0, 0xB0, 0xA0});
    const uint32_t listChecksum = (5u ^ 0x11223344u) ^ (0x01020304u ^ 0xA0B0C0D0u);
    // The 12-byte header holds four fixed magic bytes, the list checksum little-endian, and the
    // entry count 2. The level-9 compressed body follows it.
    const std::string header = Bytes({0x55, 0x0A, 0xAC, 0x03}) +
                               Bytes({static_cast<int>(listChecksum & 0xFF), static_cast<int>((listChecksum >> 8) & 0xFF),
                                      static_cast<int>((listChecksum >> 16) & 0xFF),
                                      static_cast<int>(listChecksum >> 24)}) +
                               Bytes({2, 0, 0, 0});
    EXPECT_EQ(launcher::SerializeList(list), header + Compress9(body));

    FileDescriptorArray read;
    ASSERT_TRUE(launcher::ParseList(header + Compress9(body), read));
    EXPECT_EQ(read, list);
}

TEST(FileListTest, WriteAndReadRoundTripThroughAFile)
{
    FileDescriptorArray list;
    for (int i = 0; i < 300; ++i)
        list.push_back({"data\\f" + std::to_string(i) + ".png", static_cast<uint32_t>(i * 977),
                        static_cast<uint32_t>(i * 0x9E3779B9u), static_cast<uint32_t>(i)});
    // 255 characters is the longest name a one-byte length can carry.
    list.push_back({std::string(255, 'n'), 1, 2, 3});
    const std::string path = testsupport::TestFolder() + "/syn.dat";
    ASSERT_TRUE(launcher::WriteList(path, list));
    // Writing leaves no file at the list path plus '-'.
    EXPECT_FALSE(std::filesystem::exists(path + "-"));
    FileDescriptorArray read;
    ASSERT_TRUE(launcher::ReadList(path, read));
    EXPECT_EQ(read, list);

    ASSERT_TRUE(launcher::WriteList(path, {}));
    ASSERT_TRUE(launcher::ReadList(path, read));
    EXPECT_TRUE(read.empty());
}

TEST(FileListTest, DamagedOrUnsafeListsAreRefused)
{
    // Builds a one-entry list whose three numbers are filler 0x01 bytes, under a zero checksum and
    // the given count. Each refusal case then bends one part of it.
    auto listBytes = [](const std::string& name, uint32_t count, const std::string& extra = "") {
        const std::string body = Bytes({static_cast<int>(name.size())}) + name + std::string(12, '\1') + extra;
        return Bytes({0x55, 0x0A, 0xAC, 0x03, 0, 0, 0, 0, static_cast<int>(count), 0, 0, 0}) + Compress9(body);
    };
    FileDescriptorArray read;
    ASSERT_TRUE(launcher::ParseList(listBytes("data\\a.xml", 1), read));
    ASSERT_EQ(read.size(), 1u);

    std::string wrongChecksum = listBytes("data\\a.xml", 1);
    wrongChecksum[4] = 0x7F;
    EXPECT_TRUE(launcher::ParseList(wrongChecksum, read)) << "the stored list checksum is not checked";

    std::string badMagic = listBytes("data\\a.xml", 1);
    badMagic[0] = 0x56;
    const std::string good = listBytes("data\\a.xml", 1);
    const struct
    {
        const char* what;
        std::string bytes;
    } refused[] = {
        {"bad magic", badMagic},
        {"header only", good.substr(0, 12)},
        {"short header", good.substr(0, 8)},
        {"stream cut short", good.substr(0, good.size() - 3)},
        {"data after the stream", good + "xx"},
        {"count larger than the entries", listBytes("data\\a.xml", 2)},
        {"entries beyond the count", listBytes("data\\a.xml", 1, Bytes({1, 'b'}) + std::string(12, '\0'))},
        {"climbing name", listBytes("..\\..\\evil.xml", 1)},
        {"absolute name", listBytes("/etc/evil.xml", 1)},
        {"drive name", listBytes("c:\\evil.xml", 1)},
        {"empty name", listBytes("", 1)},
        {"control byte", listBytes("data\\a\r.xml", 1)},
    };
    for (const auto& c : refused)
    {
        // Seeding a stale entry shows that every refusal leaves the output list empty.
        read = {{"stale", 1, 1, 1}};
        EXPECT_FALSE(launcher::ParseList(c.bytes, read)) << c.what;
        EXPECT_TRUE(read.empty()) << c.what;
    }
    EXPECT_FALSE(launcher::ReadList(testsupport::TestFolder() + "/missing.dat", read));
}

TEST(FileListTest, DescribeFolderListsSynchronisedFilesSortedWithLowerCaseNames)
{
    const std::string root = testsupport::TestFolder() + "/install/";
    // Each file starts with 8 fixed bytes followed by its own path, so every checksum differs.
    for (const char* file : {"core", "tarvik", "Data/GUI/Screen.XML", "data/a.png", "data/b.txt", "data/.hidden.xml",
                             "data/-pending.xml", "data/-folder/x.xml", "data/.git/y.xml", "data/sub/z.ogg",
                             "syn.dat", "data/a.png.z"})
        ASSERT_TRUE(testsupport::WriteTextFile(root + file, std::string("12345678") + file));
    testsupport::RecordingProgress progress;
    FileDescriptorArray list;
    std::vector<std::string> paths;
    ASSERT_TRUE(launcher::DescribeFolder(root, list, progress, &paths));
    std::vector<std::string> names;
    for (const FileDescriptor& entry : list)
        names.push_back(entry.name);
    // Names are lower-cased, joined with backslashes and sorted. Text files, syn.dat, .z files,
    // and files or folders starting with '.' or '-' are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"core", "data\\a.png", "data\\gui\\screen.xml", "data\\sub\\z.ogg",
                                               "tarvik"}));
    // The optional paths keep the on-disk spelling, index for index with the list.
    EXPECT_EQ(paths[2], "Data/GUI/Screen.XML");
    const std::string content = std::string("12345678") + "Data/GUI/Screen.XML";
    EXPECT_EQ(list[2].size, content.size());
    EXPECT_EQ(list[2].checksum, ReferenceChecksum(content));
    EXPECT_EQ(progress.currentTasks, std::vector<std::string>{"Analyzing..."});
    EXPECT_EQ(progress.currentMaximum, 4);
    EXPECT_EQ(progress.currentPosition, 4);
}

TEST(FileListTest, DescribeFolderFollowsLinkedFoldersInsideTheInstallationOnly)
{
    namespace fs = std::filesystem;
    const std::string root = testsupport::TestFolder() + "/install/";
    const std::string outside = testsupport::TestFolder() + "/outside/";
    for (const std::string& file : {root + "data/real/a.xml", root + "data/real/deep/b.png", outside + "c.xml"})
        ASSERT_TRUE(testsupport::WriteTextFile(file, "12345678"));
    // music points inside the installation, so its files appear under both names. Outside and
    // dangling links add nothing, and links back to the installation or to an ancestor add no
    // repeats.
    fs::create_directory_symlink("real", root + "data/music");            // inside: followed
    fs::create_directory_symlink(outside, root + "data/outside");         // outside: not followed
    fs::create_directory_symlink("../..", root + "data/real/up");         // back to the installation: a loop
    fs::create_directory_symlink("../../../data", root + "data/real/deep/again");  // an ancestor: a loop
    fs::create_directory_symlink(root + "data/missing", root + "data/dangling");
    testsupport::RecordingProgress progress;
    FileDescriptorArray list;
    ASSERT_TRUE(launcher::DescribeFolder(root, list, progress));
    std::vector<std::string> names;
    for (const FileDescriptor& entry : list)
        names.push_back(entry.name);
    // Sorting puts data\music before data\real.
    EXPECT_EQ(names, (std::vector<std::string>{"data\\music\\a.xml", "data\\music\\deep\\b.png", "data\\real\\a.xml",
                                               "data\\real\\deep\\b.png"}));
}

} // namespace
