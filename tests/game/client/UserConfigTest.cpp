/*
 * Checks how UserConfig loads and saves user.cfg. The singleton reads the file when Instance first
 * creates it and writes it when DestroyInstance ends it, so each DestroyInstance then Instance
 * pair stands for one run ending and the next starting. The fixture points Core's storage path at
 * a test folder and makes a separate work folder the current one. This lets the tests tell the
 * stored copy from the working folder's copy.
 */
#include "game/client/UserConfig.h"

#include "engine/core/Core.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using testsupport::ReadTextFile;
using testsupport::TestFolder;
using testsupport::WriteTextFile;

class UserConfigFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Destroyed before the storage path changes, so a UserConfig left over from elsewhere
        // saves to its own path and the first Instance here loads afresh.
        UserConfig::DestroyInstance();
        platform::AddAbsoluteFolder(TestFolder());
        Core::Instance().SetStoragePath(TestFolder() + "/storage/");
        std::filesystem::create_directories(TestFolder() + "/storage");
        m_previousFolder = std::filesystem::current_path();
        // The current folder is the fallback read when storage holds no user.cfg; TearDown puts
        // the previous folder back.
        std::filesystem::create_directories(TestFolder() + "/work");
        std::filesystem::current_path(TestFolder() + "/work");
    }
    void TearDown() override
    {
        // UserConfig is destroyed before Core because its save goes to the storage path set on
        // Core.
        UserConfig::DestroyInstance();
        Core::DestroyInstance();
        std::filesystem::current_path(m_previousFolder);
    }

    static std::string StoredFile() { return TestFolder() + "/storage/user.cfg"; }

    std::filesystem::path m_previousFolder;
};

// The file as written at exit, byte for byte.
TEST_F(UserConfigFile, DefaultsAreWrittenInTheFileLayout)
{
    // With no file, the defaults are loaded with a warning, and DestroyInstance then writes them
    // out.
    testsupport::LogCapture log;
    (void)UserConfig::Instance();
    EXPECT_TRUE(log.Contains("Warning: Game configuration file is empty: default settings loaded"));
    UserConfig::DestroyInstance();
    // Four-space indent, one element per line, a trailing newline, and the field order
    // lastusername, gametitle, gametype, timeout.
    EXPECT_EQ(ReadTextFile(StoredFile()), "<userconfig>\n"
                                          "    <lastusername>user</lastusername>\n"
                                          "    <gametitle>new game</gametitle>\n"
                                          "    <gametype>0</gametype>\n"
                                          "    <timeout>120000</timeout>\n"
                                          "</userconfig>\n");
}

// Values changed in one run come back in the next, also names with XML's special characters.
TEST_F(UserConfigFile, ValuesSurviveARoundTrip)
{
    UserConfigData& data = UserConfig::Instance().GetData();
    // The characters &, < and > must be escaped on save and restored on load, and a negative
    // gametype must survive the trip.
    data.lastusername = "R&D <tester>";
    data.gametitle = "a \"quoted\" game";
    data.gametype = -3;
    data.timeout = 45000;
    UserConfig::DestroyInstance();
    EXPECT_NE(ReadTextFile(StoredFile()).find("<lastusername>R&amp;D &lt;tester&gt;</lastusername>"),
              std::string::npos);

    testsupport::LogCapture log;
    const UserConfigData& loaded = UserConfig::Instance().GetData();
    EXPECT_EQ(loaded.lastusername, "R&D <tester>");
    EXPECT_EQ(loaded.gametitle, "a \"quoted\" game");
    EXPECT_EQ(loaded.gametype, -3);
    EXPECT_EQ(loaded.timeout, 45000);
    // A well-formed file loads without any log line.
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(UserConfigFile, UnknownTagsWarnOnceAndLaterElementsWin)
{
    // colour is unknown, gametype comes twice and the later 5 is kept, and the missing timeout
    // keeps its default 120000; the one warning is the only log line.
    ASSERT_TRUE(WriteTextFile(StoredFile(), "<userconfig><colour>red</colour><gametype>2</gametype>"
                                            "<gametype>5</gametype><lastusername>zed</lastusername></userconfig>"));
    testsupport::LogCapture log;
    const UserConfigData& data = UserConfig::Instance().GetData();
    EXPECT_EQ(data.gametype, 5);
    EXPECT_EQ(data.lastusername, "zed");
    EXPECT_EQ(data.timeout, 120000);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains("Warning: Unknown tag in user.cfg: <colour>"));
}

TEST_F(UserConfigFile, EmptyRootKeepsDefaultsSilentlyAndAWrongRootIsAnError)
{
    // An empty root keeps the defaults without the missing-file warning.
    ASSERT_TRUE(WriteTextFile(StoredFile(), "<userconfig></userconfig>"));
    {
        testsupport::LogCapture log;
        EXPECT_EQ(UserConfig::Instance().GetData().lastusername, "user");
        EXPECT_TRUE(log.Messages().empty());
    }
    UserConfig::DestroyInstance();
    // A different root tag keeps the defaults and logs an error, even though a known element is
    // inside.
    ASSERT_TRUE(WriteTextFile(StoredFile(), "<config><lastusername>x</lastusername></config>"));
    testsupport::LogCapture log;
    EXPECT_EQ(UserConfig::Instance().GetData().lastusername, "user");
    EXPECT_TRUE(log.Contains("Error: Configuration file is corrupt: root tag must be <userconfig>"));
}

// Without a file in the storage folder, the working folder's is read; the save goes to storage.
TEST_F(UserConfigFile, FallsBackToTheWorkingFolderForReadingOnly)
{
    // Only the work folder has a file. The value read from it is saved to storage/user.cfg at
    // destruction.
    ASSERT_TRUE(WriteTextFile(TestFolder() + "/work/user.cfg",
                              "<userconfig><gametitle>from work</gametitle></userconfig>"));
    EXPECT_EQ(UserConfig::Instance().GetData().gametitle, "from work");
    UserConfig::DestroyInstance();
    EXPECT_NE(ReadTextFile(StoredFile()).find("<gametitle>from work</gametitle>"), std::string::npos);
}

} // namespace
