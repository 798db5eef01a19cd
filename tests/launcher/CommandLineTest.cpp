/*
 * Checks the launcher's command line: switches start with - or /, match case-insensitively by
 * whole name from argument 1 on, and folder paths get a trailing '/'.
 */
#include "launcher/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineTest, SwitchesBeginWithDashOrSlashAndIgnoreCase)
{
    const std::vector<std::string> arguments = {"/opt/game/tarvik", "-MK", "/tmp/out", "/SSync", "nafrm", "-showlog"};
    const launcher::LauncherSwitches switches = launcher::ParseSwitches(arguments);
    EXPECT_TRUE(switches.mk);
    EXPECT_TRUE(switches.ssync);
    EXPECT_TRUE(switches.showlog);
    EXPECT_FALSE(switches.nafrm) << "without a leading - or / it is a plain argument";
    EXPECT_FALSE(switches.compare);
    EXPECT_FALSE(switches.nodetectip);
    EXPECT_FALSE(switches.localhost);
    // Argument 0 is never searched, and -mkx does not match mk because the whole name must match.
    EXPECT_FALSE(launcher::FindCmdLineSwitch({"-mk"}, "mk")) << "argument 0 is the program";
    EXPECT_FALSE(launcher::FindCmdLineSwitch({"tarvik", "-mkx"}, "mk"));
    EXPECT_EQ(launcher::ArgumentAt(arguments, 2), "/tmp/out");
    // An index past the end gives an empty string.
    EXPECT_EQ(launcher::ArgumentAt(arguments, 9), "");
}

TEST(CommandLineTest, ProgramFolderIsThePathUpToItsLastSeparator)
{
    EXPECT_EQ(launcher::FolderOf("/opt/Game Folder/tarvik"), "/opt/Game Folder/");
    // A bare name without a separator gives "./".
    EXPECT_EQ(launcher::FolderOf("tarvik"), "./");
    EXPECT_EQ(launcher::WithTrailingSeparator("/tmp/Out"), "/tmp/Out/");
    EXPECT_EQ(launcher::WithTrailingSeparator("/tmp/out/"), "/tmp/out/");
    // An empty path stays empty rather than becoming "/".
    EXPECT_EQ(launcher::WithTrailingSeparator(""), "");
}

} // namespace
