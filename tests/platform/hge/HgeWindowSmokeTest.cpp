/*
 * Smoke tests of the engine layer on a real X display. Each HgeWindowXvfb test starts its own Xvfb
 * server and points DISPLAY at it. It then opens a window, draws with the shared helpers, and
 * checks either the captured pixels and a saved screenshot or which shared libraries stay loaded.
 * Those tests release the layer and quit video before the fixture stops the server. A last test
 * clears every display variable and checks the fallback to the offscreen driver and its single log
 * warning.
 */
#include "platform/hge/hge.h"

#include "platform/hge/HgeTestDriver.h"
#include "tests/platform/hge/HgeTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace hgetestsupport;

// A private X server for the test, when Xvfb is installed.
class XvfbServer
{
public:
    // Returns false, so that the fixture skips, when the binary is missing, when the pipe or the
    // spawn fails, or when Xvfb ends the pipe without writing a number. The -displayfd option
    // makes the server pick the display and write its number to the write end, which is why the
    // child keeps that end.
    bool Start()
    {
        if (access("/usr/bin/Xvfb", X_OK) != 0)
            return false;
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int spawned = posix_spawn(&m_pid, "/usr/bin/Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops its copy of the write end, so the read loop below ends at end-of-file
        // if Xvfb exits without writing.
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            m_pid = -1;
            return false;
        }
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        char c;
        // Reads one byte at a time until a newline or the end of the pipe. For example, the bytes
        // '9', '9', '\n' give the display ":99".
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return false;
        m_display = ":" + number;
        return true;
    }

    // Stops the server and reaps it so no zombie remains. Nothing is done when no process was
    // spawned and m_pid is still -1.
    ~XvfbServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// The tests of a real window, each on an X server of its own.
class HgeWindowXvfb : public testing::Test {
protected:
    void SetUp() override
    {
        if (!m_server.Start())
            GTEST_SKIP() << "no X server available (Xvfb not installed or not starting)";
        // SDL_VIDEODRIVER is removed so that a dummy driver set earlier by OpenWindow cannot keep
        // SDL away from this X server.
        setenv("DISPLAY", m_server.Display().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
    }

private:
    XvfbServer m_server;
};

TEST_F(HgeWindowXvfb, DrawsAFrameAndSavesAScreenshot)
{
    HGE* hge = hgeCreate(HGE_VERSION);
    hge->System_SetState(HGE_TITLE, "Window smoke test");
    ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    EXPECT_EQ(hgetest::VideoDriver(), "x11");
    hgetest::SetFrameCapture(true);

    const HTEXTURE texture = hge->Texture_Create(2, 2);
    uint32_t* pixels = hge->Texture_Lock(texture, false);
    ASSERT_NE(pixels, nullptr);
    pixels[0] = pixels[3] = 0xFFFFFF00;
    pixels[1] = pixels[2] = 0xFF00FFFF;
    hge->Texture_Unlock(texture);
    DrawFrame(hge, 0xFF202040,
              {MakeQuad(100, 100, 200, 200, texture, 0xFFFFFFFF, BLEND_ALPHABLEND),
               MakeQuad(400, 200, 100, 100, 0, 0xFFFF0000, BLEND_ALPHABLEND)});
    // Masking with 0xFFFFFF keeps only the RGB part of the ARGB pixel. (450, 250) lies inside the
    // second quad, which spans 400..500 by 200..300, so it must have that quad's colour; (10, 10)
    // lies outside both quads and must have the background's colour.
    EXPECT_EQ(FramePixel(450, 250) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(FramePixel(10, 10) & 0xFFFFFF, 0x202040u);

    const char* binDir = std::getenv("TARVIK_BIN_DIR");
    const std::filesystem::path folder = std::filesystem::path(binDir ? binDir : ".") / ".." / "screenshots";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "hge-window-smoke.png").string();
    ASSERT_TRUE(hgetest::SaveLastFrame(path));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    hge->Release();
    // Its connection to this test's X server goes before the server does.
    hgetest::QuitVideo();
}

// Collects the path of every loaded object that dl_iterate_phdr reports with a leading slash and
// skips the others. Returning 0 from the callback keeps the iteration going.
std::set<std::string> LoadedLibraries()
{
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

// Closing the display makes the OpenGL libraries drop the system's driver. Had they unloaded it, the
// driver's allocations would reach the leak check at exit as leaks of an unknown module.
TEST_F(HgeWindowXvfb, LibrariesLoadedForTheWindowStayLoadedAfterVideoQuits)
{
    HGE* hge = hgeCreate(HGE_VERSION);
    ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    DrawFrame(hge, 0xFF202040, {MakeQuad(400, 200, 100, 100, 0, 0xFFFF0000, BLEND_ALPHABLEND)});
    const std::set<std::string> withWindow = LoadedLibraries();
    hge->Release();
    hgetest::QuitVideo();

    const std::set<std::string> after = LoadedLibraries();
    std::vector<std::string> unloaded;
    // set_difference needs sorted ranges, which std::set provides. It yields the libraries loaded
    // while the window was open that are gone after QuitVideo.
    std::set_difference(withWindow.begin(), withWindow.end(), after.begin(), after.end(), std::back_inserter(unloaded));
    std::string list;
    for (const std::string& name : unloaded)
        list += " " + name;
    EXPECT_TRUE(unloaded.empty()) << "unloaded:" << list;
}

TEST(HgeWithoutDisplay, FallsBackToTheOffscreenDriverWithOneWarning)
{
    // All three variables are cleared so SDL finds no X11 or Wayland display and no forced driver,
    // which leaves only the offscreen fallback.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    // The video an earlier test of the program started would answer in place of the fallback.
    hgetest::QuitVideo();
    HGE* hge = hgeCreate(HGE_VERSION);
    const std::string log = testsupport::TestFolder() + "/hgelog.txt";
    hge->System_SetState(HGE_LOGFILE, log.c_str());
    ASSERT_TRUE(hge->System_Initiate()) << hge->System_GetErrorMessage();
    EXPECT_EQ(hgetest::VideoDriver(), "offscreen");
    hgetest::SetFrameCapture(true);
    DrawFrame(hge, 0xFF000000, {MakeQuad(0, 0, 10, 10, 0, 0xFF00FF00, BLEND_ALPHABLEND)});
    EXPECT_EQ(FramePixel(5, 5) & 0xFFFFFF, 0x00FF00u);
    const std::string text = testsupport::ReadTextFile(log);
    const size_t first = text.find("Warning: no display available");
    EXPECT_NE(first, std::string::npos);
    // Searching again from first + 1 shows the warning was logged only once.
    EXPECT_EQ(text.find("Warning: no display available", first + 1), std::string::npos);
    hge->Release();
}

} // namespace
