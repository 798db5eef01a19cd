/*
 * Tests the start page loader against the scripted web host: a page is fetched in the background,
 * handed over by TakePage exactly once, and a missing or abandoned page comes back as an empty
 * string.
 */
#include "launcher/StartPageLoader.h"

#include "tests/support/ScriptedServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using testsupport::ScriptedServer;

// Asks for the page until the fetch ended; false when it never did. The bound only ends a fetch that
// is stuck, far beyond what a busy machine needs.
bool WaitForPage(launcher::StartPageLoader& loader, std::string& page)
{
    // 30000 tries 10 ms apart bound the wait at about 300 seconds.
    for (int i = 0; i < 30000; ++i)
    {
        if (loader.TakePage(page))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(StartPageLoaderTest, PageArrivesOnceAndAMissingOneIsEmpty)
{
    const std::string root = testsupport::TestFolder() + "/web";
    ASSERT_TRUE(testsupport::WriteTextFile(root + "/tarvik/loader/index.html", "<html>news</html>"));
    ScriptedServer web("webhost.py", {"--root", root});
    ASSERT_TRUE(web.Running());

    launcher::StartPageLoader loader;
    std::string page;
    EXPECT_FALSE(loader.TakePage(page)) << "nothing before a start";
    loader.Start(web.Address() + "/tarvik/loader/");
    ASSERT_TRUE(WaitForPage(loader, page));
    EXPECT_EQ(page, "<html>news</html>");
    EXPECT_FALSE(loader.TakePage(page)) << "the page is handed over once";

    loader.Start(web.Address() + "/tarvik/loader/missing.html");
    // A stale value in page shows that TakePage overwrites it with the empty result of the missing
    // page.
    page = "old";
    ASSERT_TRUE(WaitForPage(loader, page));
    EXPECT_EQ(page, "");
}

TEST(StartPageLoaderTest, StopAbandonsAPageThatNeverFinishes)
{
    ScriptedServer web("webhost.py", {"--root", testsupport::TestFolder(), "--hold-start-page"});
    ASSERT_TRUE(web.Running());
    launcher::StartPageLoader loader;
    loader.Start(web.Address() + "/tarvik/loader/");
    std::string page;
    EXPECT_FALSE(loader.TakePage(page));
    // Stop ends the held fetch at once, after which TakePage reports it finished with an empty
    // page.
    loader.Stop();
    EXPECT_TRUE(loader.TakePage(page));
    EXPECT_EQ(page, "");
}

} // namespace
