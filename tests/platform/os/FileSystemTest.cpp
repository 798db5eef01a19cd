/*
 * Tests three file-system helpers: the name order used for listings, lookup of paths whatever
 * their letter case, and the file API of open modes, seek, write, size, close and error text. When
 * several entries match a path ignoring case, the lookup returns the first one in listing order.
 * All files are made under testsupport::TestFolder().
 */
#include "platform/os/FileSystem.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(FileSystemTest, ListingOrderIgnoresCaseThenFallsBackToBytes)
{
    std::vector<std::string> names = {"b", "B", "a", "_", "A1", "a0", "ab", "Z", "[", "aB"};
    // Ties after folding are settled by raw bytes: "aB" and "ab" fold alike, and 'B' (0x42) is
    // below 'b' (0x62), so "aB" comes first; "B" comes before "b" for the same reason.
    std::sort(names.begin(), names.end(), platform::ListingNameLess);
    // Upper-case letters compare as lower-case ones, so "[" (0x5B) and "_" (0x5F) come before letters.
    const std::vector<std::string> expected = {"[", "_", "a", "a0", "A1", "aB", "ab", "B", "b", "Z"};
    EXPECT_EQ(names, expected);
}

TEST(FileSystemTest, PathsAreFoundWhateverTheirLetterCase)
{
    const std::string root = testsupport::TestFolder();
    // Two files whose names differ only in case, so an ambiguous query has to choose between them.
    ASSERT_TRUE(testsupport::WriteTextFile(root + "/Data/Prototype/Items.XML", "x"));
    ASSERT_TRUE(testsupport::WriteTextFile(root + "/Data/Prototype/items.xml", "y"));

    struct Case
    {
        std::string asked;
        std::string found; // empty: not found
    };
    // A case-blind query comes back with the stored spelling; a trailing slash is kept, a doubled
    // slash collapses, and a miss at any level gives no value.
    const Case cases[] = {
        {"/Data/Prototype/Items.XML", "/Data/Prototype/Items.XML"},
        {"/Data/Prototype/items.xml", "/Data/Prototype/items.xml"},
        {"/data/PROTOTYPE/ITEMS.xml", "/Data/Prototype/Items.XML"}, // the first in listing order
        {"/data/prototype/", "/Data/Prototype/"},
        {"/data//prototype", "/Data/Prototype"},
        {"/data/prototype/missing.xml", ""},
        {"/nothing/items.xml", ""},
    };
    for (const Case& c : cases)
    {
        const std::optional<std::string> found = platform::FindPathIgnoringCase(root + c.asked);
        if (c.found.empty())
            EXPECT_FALSE(found.has_value()) << c.asked;
        else
            EXPECT_EQ(found.value_or("<none>"), root + c.found) << c.asked;
    }
    // GetPathKind also ignores case while telling directories, files and absent paths apart.
    EXPECT_EQ(platform::GetPathKind(root + "/DATA/prototype"), platform::PathKind::Directory);
    EXPECT_EQ(platform::GetPathKind(root + "/data/prototype/ITEMS.xml"), platform::PathKind::File);
    EXPECT_EQ(platform::GetPathKind(root + "/data/none"), platform::PathKind::Missing);
}

TEST(FileSystemTest, OpenAlwaysKeepsContentsAndCreateTruncates)
{
    const std::string path = testsupport::TestFolder() + "/f.bin";
    // Read mode does not create the file, so the open fails and the last error code reads as the
    // system's text for a missing file.
    platform::FileHandle handle = platform::OpenFile(path, platform::FileOpenMode::Read);
    EXPECT_EQ(handle, platform::kInvalidFile);
    EXPECT_EQ(platform::ErrorDescription(platform::LastErrorCode()), "No such file or directory");

    // OpenAlways creates the file when it is missing.
    handle = platform::OpenFile(path, platform::FileOpenMode::OpenAlways);
    ASSERT_NE(handle, platform::kInvalidFile);
    EXPECT_EQ(platform::WriteFile(handle, "abcd", 4), 4);
    EXPECT_TRUE(platform::CloseFile(handle));

    // Reopening with OpenAlways keeps the four bytes; a seek of -1 from the end lands at 3, so
    // "XY" overwrites 'd' and extends the file to "abcXY".
    handle = platform::OpenFile(path, platform::FileOpenMode::OpenAlways);
    ASSERT_NE(handle, platform::kInvalidFile);
    EXPECT_EQ(platform::GetFileSize(handle), 4);
    EXPECT_EQ(platform::SeekFile(handle, -1, platform::FileSeekOrigin::End), 3);
    EXPECT_EQ(platform::WriteFile(handle, "XY", 2), 2);
    EXPECT_TRUE(platform::CloseFile(handle));
    EXPECT_EQ(testsupport::ReadTextFile(path), "abcXY");

    // Create truncates the existing file, so its size reads 0.
    handle = platform::OpenFile(path, platform::FileOpenMode::Create);
    ASSERT_NE(handle, platform::kInvalidFile);
    EXPECT_EQ(platform::GetFileSize(handle), 0);
    EXPECT_TRUE(platform::CloseFile(handle));
}
