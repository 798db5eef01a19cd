/*
 * Tests InstanceBlock, a per-user lock file through which one process owns a name and others can
 * detect it. The owner stores its window id and process id in the block; other code can check
 * IsHeld, read the ids with ReadBlock, or call Open and get OtherRuns. Further tests cover the
 * path used without a runtime folder, refusal of a planted symbolic link, the raise request a
 * second launch leaves for the owner, and that spawned programs do not inherit the lock.
 */
#include "platform/os/InstanceBlock.h"
#include "platform/os/Process.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(InstanceBlockTest, OwnerHoldsTheBlockWithWindowAndProcessIds)
{
    const std::string name = "LauncherHalvern";
    // The block path is the name placed directly in the folder that XDG_RUNTIME_DIR names.
    EXPECT_EQ(InstanceBlock::PathFor(name), std::string(std::getenv("XDG_RUNTIME_DIR")) + "/LauncherHalvern");
    EXPECT_FALSE(InstanceBlock::IsHeld(name));
    {
        InstanceBlock block;
        ASSERT_EQ(block.Open(name), InstanceBlock::EOpenResult::Owner);
        block.SetWindowId(0x04A00007);
        EXPECT_TRUE(InstanceBlock::IsHeld(name));
        // After Open and SetWindowId the block file is exactly 32 bytes long.
        EXPECT_EQ(fs::file_size(InstanceBlock::PathFor(name)), 32u);
        std::uint32_t windowId = 0;
        std::uint32_t pid = 0;
        // ReadBlock is static and goes by name, so a process can read the owner's ids without
        // opening the block.
        ASSERT_TRUE(InstanceBlock::ReadBlock(name, windowId, pid));
        EXPECT_EQ(windowId, 0x04A00007u);
        EXPECT_EQ(pid, static_cast<std::uint32_t>(getpid()));

        InstanceBlock second;
        // A second object in the same process is refused too, so ownership is decided by each
        // open, not by the process.
        EXPECT_EQ(second.Open(name), InstanceBlock::EOpenResult::OtherRuns);
        EXPECT_FALSE(second.IsOwner());
        block.Release();
        EXPECT_FALSE(InstanceBlock::IsHeld(name));
        // The file stays behind, but an unlocked block counts as gone: a new owner takes it.
        EXPECT_EQ(second.Open(name), InstanceBlock::EOpenResult::Owner);
    }
    // Leaving the scope destroys second, which owned the block at the end, so nothing holds it any
    // more.
    EXPECT_FALSE(InstanceBlock::IsHeld(name));
}

TEST(InstanceBlockTest, WithoutRuntimeFolderTheBlockCarriesTheUserId)
{
    // Without XDG_RUNTIME_DIR the block moves to TMPDIR and its name gains "-" plus the numeric
    // user id, so users sharing that folder get separate blocks.
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(InstanceBlock::PathFor("TarvikCore"),
              std::string(std::getenv("TMPDIR")) + "/TarvikCore-" + std::to_string(getuid()));
    InstanceBlock block;
    EXPECT_EQ(block.Open("TarvikCore"), InstanceBlock::EOpenResult::Owner);
}

TEST(InstanceBlockTest, PlantedLinkIsNotFollowed)
{
    const std::string target = testsupport::TestFolder() + "/elsewhere";
    ASSERT_TRUE(testsupport::WriteTextFile(target, "keep"));
    // A symbolic link already at the block path must make Open fail rather than write through it;
    // the target keeps its text.
    fs::create_symlink(target, InstanceBlock::PathFor("LauncherHalvern"));
    InstanceBlock block;
    EXPECT_EQ(block.Open("LauncherHalvern"), InstanceBlock::EOpenResult::Failed);
    EXPECT_EQ(testsupport::ReadTextFile(target), "keep");
}

TEST(InstanceBlockTest, SecondLauncherRaisesTheFirstAndEnds)
{
    // The handler records raise requests; taking one straight away clears any request left by an
    // earlier test.
    InstanceBlock::InstallRaiseHandler();
    (void)InstanceBlock::TakeRaiseRequest();
    InstanceBlock block;
    ASSERT_EQ(block.Open("LauncherHalvern"), InstanceBlock::EOpenResult::Owner);
    // The second launcher ends before it needs a display.
    int pid = 0;
    // The child finds the block owned, leaves a raise request for the owner and exits with 0; the
    // owner then finds the request and still holds the block.
    ASSERT_TRUE(SpawnProcess(std::string(std::getenv("TARVIK_BIN_DIR")) + "/tarvik", {}, &pid));
    int exitCode = -1;
    ASSERT_TRUE(WaitProcess(pid, exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(InstanceBlock::TakeRaiseRequest());
    EXPECT_TRUE(block.IsOwner());
}

TEST(InstanceBlockTest, StartedProgramsDoNotInheritTheBlock)
{
    InstanceBlock block;
    ASSERT_EQ(block.Open("LauncherHalvern"), InstanceBlock::EOpenResult::Owner);
    int pid = 0;
    ASSERT_TRUE(SpawnProcess("sleep", {"30"}, &pid));
    // canonical resolves the block path the way the /proc descriptor links show it, so links
    // inside the runtime folder cannot hide a match.
    const std::string blockPath = fs::canonical(InstanceBlock::PathFor("LauncherHalvern")).string();
    std::error_code error;
    int openFiles = 0;
    // A lock inherited by a started program would outlive its owner.
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
    {
        ++openFiles;
        EXPECT_NE(fs::read_symlink(entry.path(), error).string(), blockPath);
    }
    TerminateProcess(pid);
    // A nonzero count proves the child's descriptor listing was read, so the check inside the loop
    // really ran.
    EXPECT_GT(openFiles, 0);
}

} // namespace
} // namespace platform
