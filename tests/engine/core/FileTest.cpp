/*
 * Exercises File against real files in a fresh per-test folder, which SetUp registers as an
 * absolute folder and TearDown unregisters. Tests write through the stream operators and
 * WriteString, then reopen the file to read the data back. They check how the open modes create,
 * keep or truncate content, and what each call returns and logs on a closed file. They also check
 * how resource names resolve under a data folder whatever their slashes and letter case.
 * LogCapture swaps in a recording log, so a test can assert that an operation logged nothing, or
 * exactly the expected error lines.
 */
#include "engine/core/File.h"

#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using testsupport::LogCapture;

namespace {

class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = testsupport::TestFolder();
        // Registering the folder is what lets File open the full paths that Path builds. TearDown
        // clears it again, so the next test starts with no added folders.
        platform::AddAbsoluteFolder(m_folder);
    }
    void TearDown() override { platform::ClearAddedAbsoluteFolders(); }

    // For example, Path("a.bin") gives m_folder + "/a.bin".
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    std::string m_folder;
};

// Reads GetSize bytes from the current position and shrinks the string to the count Read actually
// returned. For a 3-byte file just opened, the buffer has 3 chars, Read returns 3, and the whole
// text comes back.
std::string ReadAll(File& file)
{
    std::string text(static_cast<size_t>(file.GetSize()), '\0');
    // A negative return from Read is taken as zero bytes, so resize never receives a huge size_t.
    text.resize(static_cast<size_t>(std::max(file.Read(text.data(), file.GetSize()), 0)));
    return text;
}

} // namespace

TEST_F(FileTest, WriteThenReadBack)
{
    LogCapture capture;
    {
        File file;
        ASSERT_TRUE(file.Open(Path("a.bin"), File::ModeCreate));
        EXPECT_EQ(file.GetName(), Path("a.bin"));
        file << uint32_t{7};
        WriteString(file, "hello");
        // The 13 bytes are the 4-byte number plus 4 more bytes ahead of the 5 characters of the
        // string; operator>> reads both parts back.
        EXPECT_EQ(file.GetSize(), 8 + 5);
        // After writing, the position is at the end, so IsEOF holds even on a file opened for
        // writing.
        EXPECT_TRUE(file.IsEOF());
    }
    // The inner block's File has been destroyed by now, so its bytes are on disk before this
    // constructor opens the file for reading.
    File file(Path("a.bin"), File::ModeRead);
    ASSERT_TRUE(file.IsOpened());
    EXPECT_EQ(file.GetSize(), 13);
    uint32_t number = 0;
    std::string text;
    file >> number >> text;
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(text, "hello");
    EXPECT_TRUE(file.IsEOF());
    char extra[4];
    // Reading at the end returns 0 bytes and logs nothing, unlike reading from a closed file.
    EXPECT_EQ(file.Read(extra, 4), 0);
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(capture.Messages().empty());
}

// ModeOpenAlways keeps an existing file's content and creates a missing file empty. ModeCreate
// empties an existing file.
TEST_F(FileTest, ModesCreateTruncateOrKeep)
{
    ASSERT_TRUE(testsupport::WriteTextFile(Path("m.txt"), "0123456789"));
    {
        File file;
        ASSERT_TRUE(file.Open(Path("m.txt"), File::ModeOpenAlways));
        EXPECT_EQ(file.GetSize(), 10);
        // Seek returns the new absolute position: offset 0 from End of a 10-byte file gives 10.
        EXPECT_EQ(file.Seek(0, BaseFile::End), 10);
        file.Write("ab", 2);
        EXPECT_EQ(file.GetSize(), 12);
        EXPECT_EQ(file.Seek(2, BaseFile::Begin), 2);
        // Writing at position 2 overwrites "23" in place rather than inserting, which gives
        // "01XY456789ab".
        file.Write("XY", 2);
    }
    EXPECT_EQ(testsupport::ReadTextFile(Path("m.txt")), "01XY456789ab");
    {
        File file;
        ASSERT_TRUE(file.Open(Path("new.txt"), File::ModeOpenAlways));
        EXPECT_EQ(file.GetSize(), 0);
    }
    EXPECT_EQ(testsupport::ReadTextFile(Path("new.txt")), "");
    {
        File file;
        ASSERT_TRUE(file.Open(Path("m.txt"), File::ModeCreate));
        EXPECT_EQ(file.GetSize(), 0);
        file.Write("z", 1);
    }
    EXPECT_EQ(testsupport::ReadTextFile(Path("m.txt")), "z");
}

// Open reports failure only through its return value. The constructor that opens a file also logs
// an error line that quotes the path.
TEST_F(FileTest, MissingFileFailsQuietlyUnlessOpenedByTheConstructor)
{
    LogCapture capture;
    File quiet;
    EXPECT_FALSE(quiet.Open(Path("missing.txt"), File::ModeRead));
    EXPECT_FALSE(quiet.IsOpened());
    // Open also fails on a path that names a folder, and it stays quiet there too.
    EXPECT_FALSE(quiet.Open(m_folder, File::ModeRead)); // a folder is not a file
    EXPECT_TRUE(capture.Messages().empty());

    File loud(Path("missing.txt"), File::ModeRead);
    EXPECT_FALSE(loud.IsOpened());
    EXPECT_EQ(capture.Messages(),
              std::vector<std::string>{"Error: Failed to open file \"" + Path("missing.txt") + "\".\n"});
}

// Every call on a closed file logs one line naming the file and returns a failure value. Close
// itself fails the second time.
TEST_F(FileTest, ClosedFileReportsEveryUse)
{
    LogCapture capture;
    File file;
    ASSERT_TRUE(file.Open(Path("c.txt"), File::ModeCreate));
    ASSERT_TRUE(file.Close());
    char buffer[2];
    EXPECT_EQ(file.Read(buffer, 2), 0);
    EXPECT_EQ(file.Write("ab", 2), 0);
    // Seek signals failure with 2147483647, the largest int32 value, rather than a position.
    EXPECT_EQ(file.Seek(0, BaseFile::Begin), 2147483647);
    EXPECT_FALSE(file.Close());
    // The name survives Close, so the error lines still quote the path.
    const std::string name = std::string("\"").append(Path("c.txt")).append("\"");
    const std::vector<std::string> expected = {
        "Error: Trying to read from file " + name + " that is not opened.\n",
        "Error: Trying to write to file " + name + " that is not opened.\n",
        "Error: Trying to seek on file " + name + " that is not opened.\n",
        "Error: Trying to close file " + name + " that is not opened.\n",
    };
    EXPECT_EQ(capture.Messages(), expected);
}

TEST_F(FileTest, SeekBeforeTheStartFails)
{
    ASSERT_TRUE(testsupport::WriteTextFile(Path("s.txt"), "abcdef"));
    File file;
    ASSERT_TRUE(file.Open(Path("s.txt"), File::ModeRead));
    // A target before the start fails with the same value. The following seeks show that the
    // position is unaffected.
    EXPECT_EQ(file.Seek(-1, BaseFile::Begin), 2147483647);
    // Offsets from End count backwards: 6 - 2 = 4, so the next read gives 'e' and leaves the
    // position at 5.
    EXPECT_EQ(file.Seek(2, BaseFile::End), 4);
    char c = 0;
    EXPECT_EQ(file.Read(&c, 1), 1);
    EXPECT_EQ(c, 'e');
    // From position 5, -3 relative to Current gives 2, which is 'c'.
    EXPECT_EQ(file.Seek(-3, BaseFile::Current), 2);
    EXPECT_EQ(file.Read(&c, 1), 1);
    EXPECT_EQ(c, 'c');
}

// A name with a leading slash or backslash, or one starting with "data", is looked up under the
// data folder of the current directory. The match ignores letter case and either slash, while
// GetName keeps the spelling that was passed.
TEST_F(FileTest, ResourceNamesLieUnderDataAndIgnoreLetterCase)
{
    ASSERT_TRUE(testsupport::WriteTextFile(Path("data/Texture/Wall.PNG"), "png"));
    ASSERT_TRUE(testsupport::WriteTextFile(Path("data/Texture/exact.png"), "lower"));
    // Two files that differ only in case, so that the lookup must choose between them.
    ASSERT_TRUE(testsupport::WriteTextFile(Path("data/Texture/EXACT.png"), "upper"));
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // Relative resource names resolve against the working directory, so the test moves into the
    // test folder and moves back at the end.
    ASSERT_EQ(chdir(m_folder.c_str()), 0);

    const char* names[] = {"\\texture\\wall.png", "/TEXTURE/WALL.png", "data/texture/Wall.png", "data\\Texture\\Wall.PNG"};
    for (const char* name : names)
    {
        File file;
        EXPECT_TRUE(file.Open(name, File::ModeRead)) << name;
        EXPECT_EQ(ReadAll(file), "png") << name;
        EXPECT_EQ(file.GetName(), name);
    }
    // The exact spelling wins over other spellings.
    File exact;
    // When a spelling matches a file exactly, that file is opened even though another file matches
    // it when case is ignored.
    EXPECT_TRUE(exact.Open("\\Texture\\EXACT.png", File::ModeRead));
    EXPECT_EQ(ReadAll(exact), "upper");
    EXPECT_TRUE(exact.Open("\\Texture\\exact.png", File::ModeRead));
    EXPECT_EQ(ReadAll(exact), "lower");
    // An existing file is rewritten under its own spelling rather than duplicated.
    {
        File write;
        // ModeCreate with a differently cased name truncates and writes the existing Wall.PNG and
        // does not create a new file.
        ASSERT_TRUE(write.Open("/texture/WALL.png", File::ModeCreate));
        write.Write("new", 3);
    }
    EXPECT_EQ(testsupport::ReadTextFile(Path("data/Texture/Wall.PNG")), "new");

    ASSERT_EQ(chdir(previous), 0);
}
