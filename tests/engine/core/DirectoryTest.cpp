/*
 * Checks Directory and ListFilesWithExtension against real folders built under the test folder:
 * listing order, entry types, failures to open, and the two-line report written when a directory
 * that is not open is used. SetUp registers the test folder as an absolute folder and TearDown
 * clears that list, so each test builds its own tree under m_root. Entries are walked with
 * FindFirstEntry, then FindNextEntry until it returns false, with the name and type of the current
 * entry read in between.
 */
#include "engine/core/Directory.h"

#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testsupport::LogCapture;

namespace {

class DirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // m_root is created only by the helpers below; tests that need an empty root call
        // MakeFolder with an empty name.
        m_root = testsupport::TestFolder() + "/tree";
        platform::AddAbsoluteFolder(testsupport::TestFolder());
    }
    void TearDown() override { platform::ClearAddedAbsoluteFolders(); }

    void MakeFile(const std::string& relative) const
    {
        // Each file holds its own relative path as text; only names and places matter to the
        // listings.
        ASSERT_TRUE(testsupport::WriteTextFile(m_root + "/" + relative, relative));
    }
    void MakeFolder(const std::string& relative) const
    {
        std::filesystem::create_directories(m_root + "/" + relative);
    }

    // Every entry of a folder as "name:type".
    static std::vector<std::string> Enumerate(Directory& directory)
    {
        std::vector<std::string> entries;
        // The expectations use type 0 for files and 1 for folders.
        for (bool found = directory.FindFirstEntry(); found; found = directory.FindNextEntry())
            entries.push_back(directory.GetEntryName() + ":" + std::to_string(directory.GetEntryType()));
        return entries;
    }

    std::string m_root;
};

} // namespace

TEST_F(DirectoryTest, EntriesAreSortedByNameIgnoringCase)
{
    for (const char* name : {"b.xml", "A.xml", "a.txt", "C", "_x", "B.XML"})
        MakeFile(name);
    MakeFolder("sub");
    Directory directory(m_root);
    ASSERT_TRUE(directory.IsOpened());
    EXPECT_FALSE(directory.IsAtEnd());
    // Case is ignored when sorting: "a.txt" comes before "A.xml" because "a.t" precedes "a.x", and
    // the folder "sub" sorts among the files, after "C".
    const std::vector<std::string> expected = {"_x:0", "a.txt:0", "A.xml:0", "B.XML:0", "b.xml:0", "C:0", "sub:1"};
    EXPECT_EQ(Enumerate(directory), expected);
    EXPECT_TRUE(directory.IsAtEnd());

    // FindFirstEntry starts over after the end was reached, and the full name joins the folder
    // path and entry name with a slash.
    ASSERT_TRUE(directory.FindFirstEntry());
    EXPECT_EQ(directory.GetEntryFullName(), m_root + "/_x");
}

TEST_F(DirectoryTest, EmptyFolderHasNoFirstEntry)
{
    MakeFolder("empty");
    Directory directory(m_root + "/empty");
    ASSERT_TRUE(directory.IsOpened());
    EXPECT_TRUE(directory.IsAtEnd());
    EXPECT_FALSE(directory.FindFirstEntry());
    EXPECT_FALSE(directory.FindNextEntry());
    std::vector<std::string> list = {"kept"};
    // The listing appends to the vector it is given without clearing it, so the entry already
    // there remains.
    ListFilesWithExtension(m_root + "/empty", ".xml", list, true);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});
}

TEST_F(DirectoryTest, OpenRefusesMissingPathsLoudlyAndFilesQuietly)
{
    LogCapture capture;
    MakeFile("plain.txt");
    // A path naming a file fails to open but writes nothing, while a missing path logs two error
    // lines.
    Directory file(m_root + "/plain.txt");
    EXPECT_FALSE(file.IsOpened());
    EXPECT_TRUE(capture.Messages().empty());

    Directory missing(m_root + "/nowhere");
    EXPECT_FALSE(missing.IsOpened());
    const std::vector<std::string> expected = {
        "Error: Failed to get attributes of directory \"" + m_root + "/nowhere\" \n",
        "Error: {WinAPI reports: No such file or directory}\n",
    };
    EXPECT_EQ(capture.Messages(), expected);
}

TEST_F(DirectoryTest, MisuseNamesThePlaceAndTheFolder)
{
    LogCapture capture;
    MakeFolder("");
    Directory closed(m_root);
    ASSERT_TRUE(closed.IsOpened());
    // After Close, each of the five calls below fails or returns EntryNone or an empty string, and
    // each writes its own error line.
    EXPECT_TRUE(closed.Close());
    EXPECT_FALSE(closed.FindFirstEntry());
    EXPECT_FALSE(closed.FindNextEntry());
    EXPECT_EQ(closed.GetEntryType(), BaseDirectory::EntryNone);
    EXPECT_EQ(closed.GetEntryName(), "");
    EXPECT_EQ(closed.GetEntryFullName(), "");

    std::vector<std::string> errors;
    for (const std::string& line : capture.Messages())
        if (line.rfind("  Error: ", 0) == 0)
            errors.push_back(line);
    EXPECT_EQ(errors.size(), 5u);
    for (const std::string& error : errors)
        EXPECT_EQ(error, "  Error: Directory \"" + m_root + "\" is not opened.\n");
    // Besides the error lines, the capture holds place headers naming the source file.
    EXPECT_TRUE(capture.Contains("Directory.cpp("));
}

TEST_F(DirectoryTest, EachMisuseSectionNamesTheCallThatWasMisused)
{
    MakeFolder("");
    Directory closed(m_root);
    ASSERT_TRUE(closed.Close());
    struct Misuse
    {
        const char* function;
        std::function<void()> call;
    };
    const std::vector<Misuse> misuses = {
        {"FindFirstEntry", [&] { (void)closed.FindFirstEntry(); }},
        {"FindNextEntry", [&] { (void)closed.FindNextEntry(); }},
        {"GetEntryType", [&] { (void)closed.GetEntryType(); }},
        {"GetEntryName", [&] { (void)closed.GetEntryName(); }},
        {"GetEntryFullName", [&] { (void)closed.GetEntryFullName(); }},
    };
    // Each misuse runs under a fresh capture, so its two lines can be matched to that call alone.
    for (const Misuse& misuse : misuses)
    {
        SCOPED_TRACE(misuse.function);
        LogCapture capture;
        misuse.call();
        const std::vector<std::string> lines = capture.Messages();
        ASSERT_EQ(lines.size(), 2u);
        // The header names the place: "[ <file>(<line>) <signature>: ]".
        EXPECT_EQ(lines[0].rfind("  [ ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(std::string("Directory::") + misuse.function + "("), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1], "  Error: Directory \"" + m_root + "\" is not opened.\n");
    }
}

TEST_F(DirectoryTest, ListingAPlainFileSaysTheDirectoryIsNotOpened)
{
    MakeFile("plain.xml");
    LogCapture capture;
    std::vector<std::string> list;
    // Listing a plain file reaches FindFirstEntry on a directory that never opened, which produces
    // the two misuse lines and adds nothing.
    ListFilesWithExtension(m_root + "/plain.xml", ".xml", list, true);
    EXPECT_TRUE(list.empty());
    const std::vector<std::string> lines = capture.Messages();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Directory::FindFirstEntry("), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "  Error: Directory \"" + m_root + "/plain.xml\" is not opened.\n");
}

TEST_F(DirectoryTest, ListFilesWithExtensionMatchesNamesOnlyAndRecursesInOrder)
{
    for (const char* name : {"b.xml", "a.xml", "notes.txt", "-", "x.xml-", "Sub/c.xml", "Sub/deeper/d.xml",
                             "folder.xml/inner.txt", "z.xml"})
        MakeFile(name);

    std::vector<std::string> flat;
    // Only file names ending in the extension count: "notes.txt" and "x.xml-" do not, and the
    // folder "folder.xml" is not listed; without recursion "Sub" is not entered.
    ListFilesWithExtension(m_root, ".xml", flat, false);
    EXPECT_EQ(flat, (std::vector<std::string>{m_root + "/a.xml", m_root + "/b.xml", m_root + "/z.xml"}));

    std::vector<std::string> deep;
    ListFilesWithExtension(m_root, ".xml", deep, true);
    // Recursion enters each folder where it falls in sorted order, so the files under "Sub" come
    // between "b.xml" and "z.xml".
    const std::vector<std::string> expected = {m_root + "/a.xml", m_root + "/b.xml", m_root + "/Sub/c.xml",
                                               m_root + "/Sub/deeper/d.xml", m_root + "/z.xml"};
    EXPECT_EQ(deep, expected);

    std::vector<std::string> dashes;
    // The extension is matched as a plain suffix, so "-" picks up both the file "-" and "x.xml-".
    ListFilesWithExtension(m_root, "-", dashes, false);
    EXPECT_EQ(dashes, (std::vector<std::string>{m_root + "/-", m_root + "/x.xml-"}));
}

TEST_F(DirectoryTest, MissingFolderAddsNothing)
{
    LogCapture capture;
    std::vector<std::string> list;
    ListFilesWithExtension(m_root + "/nowhere", ".xml", list, true);
    EXPECT_TRUE(list.empty());
    // The attribute failure, then the listing's own use of the directory that did not open.
    const std::vector<std::string> messages = capture.Messages();
    // Four lines: the two attribute errors, then the place header and the not-opened line from
    // FindFirstEntry.
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].rfind("Error: Failed to get attributes of directory", 0), 0u);
    EXPECT_EQ(messages[1].rfind("Error: {WinAPI reports: ", 0), 0u);
    EXPECT_EQ(messages[3], "  Error: Directory \"" + m_root + "/nowhere\" is not opened.\n");
}

TEST_F(DirectoryTest, FolderNamesIgnoreLetterCaseAndKeepTheGivenSpelling)
{
    MakeFile("Language/English.xml");
    std::vector<std::string> list;
    // The folder is opened through a lower-case spelling; the listed path keeps that spelling
    // while the file name keeps its own case.
    ListFilesWithExtension(m_root + "/language", ".xml", list, false);
    EXPECT_EQ(list, std::vector<std::string>{m_root + "/language/English.xml"});
}
