#include "game/client/SelfUpdate.h"

#include "engine/core/Core.h"
#include "platform/os/AbsoluteFolders.h"
#include "platform/os/Clock.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadTextFile;
using testsupport::TestFolder;
using testsupport::WriteTextFile;

class SelfUpdateFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::AddAbsoluteFolder(TestFolder());
        m_install = TestFolder() + "/install";
        fs::create_directories(m_install);
        platform::SetSleepOverride([this](uint32_t ms) { m_sleeps.push_back(ms); });
    }
    void TearDown() override
    {
        platform::SetSleepOverride(nullptr);
        Core::DestroyInstance();
    }

    void Write(const std::string& name, const std::string& text) { ASSERT_TRUE(WriteTextFile(m_install + "/" + name, text)); }
    [[nodiscard]] std::string Read(const std::string& name) const { return ReadTextFile(m_install + "/" + name); }
    [[nodiscard]] bool Exists(const std::string& name) const { return fs::exists(fs::symlink_status(m_install + "/" + name)); }

    std::string m_install;
    std::vector<uint32_t> m_sleeps;
};

// Pending files replace their targets (existing or not) in the folder and its sub-folders, with
// one wait before the first; the launcher deep in a sub-folder still counts as the launcher.
TEST_F(SelfUpdateFolder, PendingFilesReplaceTheirTargetsAfterOneWait)
{
    Write("core", "old core");
    Write("core-", "new core");
    Write("data/gui/a.xml-", "new layout");
    Write("tools/bin/tarvik-", "new launcher");
    Write("notes.txt", "kept");
    testsupport::LogCapture log;
    EXPECT_TRUE(SelfUpdate::Apply(m_install + "/"));
    EXPECT_EQ(Read("core"), "new core");
    EXPECT_EQ(Read("data/gui/a.xml"), "new layout");
    EXPECT_EQ(Read("tools/bin/tarvik"), "new launcher");
    EXPECT_FALSE(Exists("core-"));
    EXPECT_FALSE(Exists("tools/bin/tarvik-"));
    EXPECT_EQ(Read("notes.txt"), "kept");
    EXPECT_EQ(m_sleeps, std::vector<uint32_t>{500});
    EXPECT_TRUE(log.Contains("Hint: Deleting: " + m_install + "/core, result: 0 errno:0"));
    EXPECT_TRUE(log.Contains("Hint: Renaming: " + m_install + "/core- => " + m_install + "/core, result: 0 errno:0"));
    // A target that did not exist: the delete fails, is logged, and the rename goes on.
    EXPECT_TRUE(log.Contains("Hint: Deleting: " + m_install + "/data/gui/a.xml, result: -1 errno:2"));
    EXPECT_TRUE(log.Contains("Warning: Loader updated: need restart."));
}

TEST_F(SelfUpdateFolder, NothingPendingMeansNoWaitAndOnlyTheLauncherItselfCounts)
{
    Write("core", "core");
    EXPECT_FALSE(SelfUpdate::Apply(m_install));
    EXPECT_TRUE(m_sleeps.empty());

    Write("mytarvik-", "not the launcher");
    Write("TARVIK-", "the launcher, any case");
    EXPECT_TRUE(SelfUpdate::Apply(m_install));
    EXPECT_EQ(Read("mytarvik"), "not the launcher");
}

// Links never let the update reach outside the installation: a linked pending file and the files
// of a linked folder stay as they are.
TEST_F(SelfUpdateFolder, LinksAreNotFollowed)
{
    const std::string outside = TestFolder() + "/outside";
    ASSERT_TRUE(WriteTextFile(outside + "/victim", "outside file"));
    ASSERT_TRUE(WriteTextFile(outside + "/victim-", "outside update"));
    fs::create_symlink(outside + "/victim-", m_install + "/linked-");
    fs::create_directory_symlink(outside, m_install + "/linkeddir");
    testsupport::LogCapture log;
    EXPECT_FALSE(SelfUpdate::Apply(m_install));
    EXPECT_EQ(ReadTextFile(outside + "/victim"), "outside file");
    EXPECT_EQ(ReadTextFile(outside + "/victim-"), "outside update");
    EXPECT_TRUE(Exists("linked-"));
    EXPECT_FALSE(Exists("linked"));
    EXPECT_TRUE(log.Contains("not a plain file of the installation folder"));
}

} // namespace
