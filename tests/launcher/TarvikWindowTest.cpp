// Runs the real launcher window under Xvfb against the local web host, update server and
// authorization server, driven by a form script as a person would click it.
#include "launcher/FileList.h"
#include "launcher/Maintenance.h"
#include "platform/os/Process.h"
#include "tests/launcher/RecordingProgress.h"
#include "tests/launcher/XvfbProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadTextFile;
using testsupport::ScriptedServer;
using testsupport::WriteTextFile;

// Build folder of the launcher and of the tarvik_client_standin program, taken from
// TARVIK_BIN_DIR.
std::string BinDir()
{
    return std::getenv("TARVIK_BIN_DIR");
}

// Width and height from a PNG's header; false when it is no PNG.
bool PngSize(const std::string& path, unsigned& width, unsigned& height)
{
    const std::string png = ReadTextFile(path);
    // 24 bytes cover the 8-byte PNG signature, the first chunk's length and type, and the width
    // and height that start IHDR's data.
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || png.compare(12, 4, "IHDR") != 0)
        return false;
    // Reads a big-endian 32-bit number: bytes 00 00 03 2D at offset 16 give a width of 813.
    auto word = [&png](std::size_t at) {
        return unsigned(static_cast<unsigned char>(png[at])) << 24 | unsigned(static_cast<unsigned char>(png[at + 1])) << 16 |
               unsigned(static_cast<unsigned char>(png[at + 2])) << 8 | unsigned(static_cast<unsigned char>(png[at + 3]));
    };
    width = word(16);
    height = word(20);
    return true;
}

// The pixels of an 8-bit RGB or RGBA PNG as 0xRRGGBB, rows top to bottom; empty when it is none.
// Read here with zlib and the PNG filters, independently of the launcher's own writer.
std::vector<std::uint32_t> PngPixels(const std::string& path, unsigned& width, unsigned& height)
{
    const std::string png = ReadTextFile(path);
    // 33 bytes hold the whole IHDR chunk (8 signature, 8 length and type, 13 data, 4 CRC); byte 24
    // is the bit depth and byte 25 the colour type, 2 for RGB and 6 for RGBA.
    if (!PngSize(path, width, height) || png.size() < 33 || png[24] != 8 || (png[25] != 2 && png[25] != 6))
        return {};
    const std::size_t channels = png[25] == 6 ? 4 : 3;
    std::string packed;
    // Walks the chunks (4 bytes length, 4 type, the data, 4 CRC, hence 12 plus length) and joins
    // the data of every IDAT, since the compressed stream may be split over several of them; the
    // walk stops when fewer than 12 bytes are left.
    for (std::size_t at = 8; at + 12 <= png.size();)
    {
        const std::size_t length = std::size_t(static_cast<unsigned char>(png[at])) << 24 |
                                   std::size_t(static_cast<unsigned char>(png[at + 1])) << 16 |
                                   std::size_t(static_cast<unsigned char>(png[at + 2])) << 8 |
                                   std::size_t(static_cast<unsigned char>(png[at + 3]));
        if (png.compare(at + 4, 4, "IDAT") == 0)
            packed += png.substr(at + 8, length);
        at += 12 + length;
    }
    const std::size_t stride = width * channels;
    // Each row is preceded by one filter byte: a 226 by 224 RGBA image needs (904 + 1) * 224 =
    // 202720 bytes.
    std::vector<unsigned char> raw((stride + 1) * height);
    uLongf rawSize = raw.size();
    // A stream that does not inflate to exactly this size gives an empty result.
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK ||
        rawSize != raw.size())
        return {};
    // The row above the first row counts as all zeros, as PNG's filters assume.
    std::vector<unsigned char> previous(stride, 0);
    std::vector<std::uint32_t> pixels;
    for (unsigned y = 0; y < height; ++y)
    {
        unsigned char* line = &raw[y * (stride + 1) + 1];
        const int filter = line[-1];
        for (std::size_t x = 0; x < stride; ++x)
        {
            // a is the byte one pixel to the left (already decoded), b the byte above and c the
            // byte above and to the left; at 8 bits one pixel is channels bytes, and bytes beyond
            // the left edge count as 0.
            const int a = x >= channels ? line[x - channels] : 0;
            const int b = previous[x];
            const int c = x >= channels ? previous[x - channels] : 0;
            const int p = a + b - c;
            // Filter 1 is Sub, 2 Up, 3 Average and 4 Paeth, while 0 or any other value adds
            // nothing; Paeth picks whichever of a, b and c is nearest to a + b - c, preferring a,
            // then b, on ties.
            const int predictor = filter == 1   ? a
                                  : filter == 2 ? b
                                  : filter == 3 ? (a + b) / 2
                                  : filter == 4 ? (std::abs(p - a) <= std::abs(p - b) && std::abs(p - a) <= std::abs(p - c)
                                                       ? a
                                                       : std::abs(p - b) <= std::abs(p - c) ? b : c)
                                                : 0;
            // The cast keeps the sum modulo 256: a stored 250 with a predictor of 10 decodes to 4.
            line[x] = static_cast<unsigned char>(line[x] + predictor);
        }
        // Only the first three bytes of each pixel are kept, so the alpha of RGBA is dropped.
        for (unsigned x = 0; x < width; ++x)
            pixels.push_back(std::uint32_t(line[x * channels]) << 16 | std::uint32_t(line[x * channels + 1]) << 8 |
                             line[x * channels + 2]);
        // The row was decoded in place, so it serves as the decoded row above for the next one.
        previous.assign(line, line + stride);
    }
    return pixels;
}

// The file's text once it holds `needle` (servers record on their own threads). The bound only ends
// a wait that is stuck: far beyond what a busy machine needs.
std::string WaitForText(const std::string& path, const std::string& needle)
{
    // Returns the last text read even when the needle never came, so a failing comparison shows
    // what the file held; 30000 reads 10 ms apart come to about 300 seconds.
    std::string text;
    for (int i = 0; i < 30000; ++i)
    {
        text = ReadTextFile(path);
        if (text.find(needle) != std::string::npos)
            break;
        usleep(10000);
    }
    return text;
}

// Runs the launcher of `install` on the Xvfb display with `arguments`, driven by the form script
// `steps`; its output goes to `folder`/tarvik-output.txt. Its exit code, -1 when it could not run.
int RunLauncher(const testsupport::XvfbProcess& xvfb, const std::string& folder, const std::string& install,
                const std::vector<std::string>& arguments, const std::string& steps)
{
    // The script is written to the same path on every call, replacing that of an earlier run.
    const std::string script = folder + "/script.txt";
    if (!WriteTextFile(script, steps))
        return -1;
    // DISPLAY and TARVIK_FORM_SCRIPT stay set in this test process after the call, so later spawns
    // here inherit them.
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("TARVIK_FORM_SCRIPT", script.c_str(), 1);
    int pid = 0;
    int exitCode = -1;
    if (!platform::SpawnProcess(install + "tarvik", arguments, &pid, folder + "/tarvik-output.txt") ||
        !platform::WaitProcess(pid, exitCode))
        return -1;
    return exitCode;
}

TEST(TarvikWindowTest, UpdatesLogsInAndStartsTheClientUnderXvfb)
{
    testsupport::XvfbProcess xvfb;
    if (!xvfb.Running())
        GTEST_SKIP() << "no X server: Xvfb is not installed or did not start";

    const std::string folder = testsupport::TestFolder();
    // The update: a small installation packed by the maintenance mode, served over HTTP.
    const std::string source = folder + "/source/";
    ASSERT_TRUE(WriteTextFile(source + "data/gui/main.xml", "<main version=\"2\"/>"));
    ASSERT_TRUE(WriteTextFile(source + "data/sound/click.wav", std::string(3000, 'w')));
    testsupport::RecordingProgress packing;
    // The progress of packing is only recorded and never read; the packed folder is what the
    // update server serves.
    ASSERT_TRUE(launcher::PackInstallation(source, folder + "/update/", packing));
    ScriptedServer update("updateserver.py", {"--root", folder + "/update"});
    ASSERT_TRUE(update.Running());

    // The authorization server hands out the given ticket and game port; both come back in the
    // client's arguments checked at the end.
    ScriptedServer auth("authserver.py", {"--record", folder + "/auth.jsonl", "--ticket",
                                               "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", "--game-port", "12201"});
    ASSERT_TRUE(auth.Running());

    const std::string web = folder + "/web/tarvik/";
    // The web host serves these files under tarvik/: the update server's address, and the
    // authorization server's host and port on two lines, each ending in \r\n.
    ASSERT_TRUE(WriteTextFile(web + "updateserverip.txt", update.Address() + "/update/\r\n"));
    ASSERT_TRUE(WriteTextFile(web + "authserverip.txt", "127.0.0.1\r\n" + std::to_string(auth.Port()) + "\r\n"));
    ASSERT_TRUE(WriteTextFile(web + "loader/index.html",
                              "<html><body><h2>Tarvik</h2><p>News of the <b>local</b> web host.</p></body></html>"));
    ScriptedServer webHost("webhost.py", {"--root", folder + "/web"});
    ASSERT_TRUE(webHost.Running());

    // The installation: the launcher, a stand-in client and an old data file.
    const std::string install = folder + "/install/";
    fs::create_directories(install);
    fs::copy_file(BinDir() + "/tarvik", install + "tarvik");
    // The client is reached through the name core in the installation; tarvik_client_standin there
    // records its arguments in the file named by STANDIN_RECORD.
    fs::create_symlink(BinDir() + "/tarvik_client_standin", install + "core");
    // Version 1 here against version 2 in the update, so the update must replace this file and add
    // click.wav.
    ASSERT_TRUE(WriteTextFile(install + "data/gui/main.xml", "<main version=\"1\"/>"));
    // tarvik.cfg gives the launcher the address of the web host that serves the files written
    // above.
    ASSERT_TRUE(WriteTextFile(install + "tarvik.cfg", "webhost=" + webHost.Address() + "\n"));

    const std::string shots = BinDir() + "/../screenshots/";
    fs::create_directories(shots);
    const std::string script = folder + "/script.txt";
    // Waits for the update panel, screenshots it, starts the update, waits for the login panel,
    // fills in name and password, screenshots again and enters.
    ASSERT_TRUE(WriteTextFile(script, "wait update\n"
                                      "shot " + shots + "tarvik-update.png\n"
                                      "click update\n"
                                      "wait login\n"
                                      "login tester secret1\n"
                                      "shot " + shots + "tarvik-login.png\n"
                                      "click enter\n"));
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("TARVIK_FORM_SCRIPT", script.c_str(), 1);
    setenv("STANDIN_RECORD", (folder + "/client-args.txt").c_str(), 1);

    int pid = 0;
    ASSERT_TRUE(platform::SpawnProcess(install + "tarvik", {"-showlog"}, &pid, folder + "/tarvik-output.txt"));
    int exitCode = -1;
    ASSERT_TRUE(platform::WaitProcess(pid, exitCode));
    EXPECT_EQ(exitCode, 0) << ReadTextFile(folder + "/tarvik-output.txt");

    // Only the size of each screenshot is checked, read from its PNG header.
    for (const char* name : {"tarvik-update.png", "tarvik-login.png"})
    {
        unsigned width = 0;
        unsigned height = 0;
        ASSERT_TRUE(PngSize(shots + name, width, height)) << name;
        EXPECT_EQ(width, 813u);
        EXPECT_EQ(height, 630u);
    }
    EXPECT_EQ(ReadTextFile(install + "data/gui/main.xml"), "<main version=\"2\"/>");
    EXPECT_EQ(ReadTextFile(install + "data/sound/click.wav"), std::string(3000, 'w'));
    const std::string log = ReadTextFile(install + "updatelog.txt");
    // The log names the authorization server found through authserverip.txt, with host and port as
    // written there.
    EXPECT_NE(log.find("AuthorizationServer IP detected: 127.0.0.1:" + std::to_string(auth.Port())), std::string::npos)
        << log;
    // The client stand-in waits for the launcher's end no longer than its own start: it may still run.
    EXPECT_EQ(WaitForText(folder + "/client-args.txt", "0F1E2D3C"), "block-held=0\ncount=5\n-g\n127.0.0.1\n12201\ntester\n0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0\n");
}

TEST(TarvikWindowTest, BuiltInNewAccountFormSendsItsPresetsUnderXvfb)
{
    testsupport::XvfbProcess xvfb;
    if (!xvfb.Running())
        GTEST_SKIP() << "no X server: Xvfb is not installed or did not start";

    const std::string folder = testsupport::TestFolder();
    // The server is given the password the form is expected to send, and records every request it
    // receives.
    ScriptedServer auth("authserver.py", {"--record", folder + "/auth.jsonl", "--password", "907314"});
    ASSERT_TRUE(auth.Running());
    const std::string web = folder + "/web/tarvik/";
    ASSERT_TRUE(WriteTextFile(web + "authserverip.txt", "127.0.0.1\r\n" + std::to_string(auth.Port()) + "\r\n"));
    ScriptedServer webHost("webhost.py", {"--root", folder + "/web"});
    ASSERT_TRUE(webHost.Running());

    const std::string install = folder + "/install/";
    fs::create_directories(install);
    fs::copy_file(BinDir() + "/tarvik", install + "tarvik");
    // The e-mail preset of the form comes from newaccount.email in the settings.
    ASSERT_TRUE(WriteTextFile(install + "tarvik.cfg",
                              "webhost=" + webHost.Address() + "\nnewaccount.email=player@mail.example\n"));

    const std::string shots = BinDir() + "/../screenshots/";
    fs::create_directories(shots);
    const std::string script = folder + "/script.txt";
    // shot-newaccount screenshots the new-account form, whose size is checked below; quit ends the
    // script after the Create click.
    ASSERT_TRUE(WriteTextFile(script, "wait login\n"
                                      "click newaccount\n"
                                      "shot-newaccount " + shots + "tarvik-new-account.png\n"
                                      "click create\n"
                                      "quit\n"));
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("TARVIK_FORM_SCRIPT", script.c_str(), 1);

    // "ssync": no update check; the login panel comes at once.
    int pid = 0;
    ASSERT_TRUE(platform::SpawnProcess(install + "tarvik", {"-ssync", "/NAFRM"}, &pid, folder + "/tarvik-output.txt"));
    int exitCode = -1;
    ASSERT_TRUE(platform::WaitProcess(pid, exitCode));
    EXPECT_EQ(exitCode, 0) << ReadTextFile(folder + "/tarvik-output.txt");

    unsigned width = 0;
    unsigned height = 0;
    const std::vector<std::uint32_t> pixels = PngPixels(shots + "tarvik-new-account.png", width, height);
    ASSERT_EQ(width, 226u);
    ASSERT_EQ(height, 224u);
    ASSERT_EQ(pixels.size(), std::size_t{226 * 224});
    // Each caption is drawn (dark text on the form) and each edit box is a white field holding its
    // preset's dark text: counted in the rectangles the form gives them.
    const auto count = [&pixels](int left, int top, int right, int bottom, bool dark) {
        int found = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
            {
                // Rows are 226 pixels long, the width asserted above.
                const std::uint32_t rgb = pixels[static_cast<std::size_t>(y * 226 + x)];
                const unsigned luma = ((rgb >> 16 & 0xFF) * 3 + (rgb >> 8 & 0xFF) * 6 + (rgb & 0xFF)) / 10;
                // Dark means below 0x60 and bright above 0xF0; the comparison adds 1 or 0.
                found += dark ? luma < 0x60 : luma > 0xF0;
            }
        return found;
    };
    struct Field
    {
        const char* caption;
        int top;
        int right;
    } fields[] = {{"Nick", 10, 218}, {"Password", 40, 218}, {"e-mail", 70, 218}, {"Birthday", 100, 218}};
    for (const Field& field : fields)
    {
        EXPECT_GT(count(4, field.top, 74, field.top + 24, true), 20) << field.caption << ": no caption drawn";
        // For Nick the sampled box spans x 82 to 216 and rows 12 to 32, 134 * 20 = 2680 pixels, of
        // which more than 200 must be white.
        EXPECT_GT(count(82, field.top + 2, field.right - 2, field.top + 22, false), 200) << field.caption << ": no white field";
        EXPECT_GT(count(82, field.top + 2, field.right - 2, field.top + 22, true), 20) << field.caption << ": no text in it";
    }
    EXPECT_GT(count(63, 180, 163, 210, true), 30) << "the Create button's caption";
    // nick "user", password "907314" (recorded as "*"), e-mail from the settings, male, 1980-01-01.
    const std::string record = WaitForText(folder + "/auth.jsonl", "\"id\": 1");
    // Compares the request body in the hexadecimal form the server records.
    EXPECT_NE(record.find("\"id\": 1, \"body\": \"04007573657206002a2a2a2a2a2a1300706c61796572406d61696c2e6578616d706c6501"
                          "bc0701000100\""),
              std::string::npos)
        << record;
    // password_ok shows that the server got the password it was started with.
    EXPECT_NE(record.find("\"password_ok\": true"), std::string::npos) << record;
    const std::string log = ReadTextFile(install + "updatelog.txt");
    // With -ssync no update server is looked up, so the log never mentions one.
    EXPECT_EQ(log.find("UpdateServer"), std::string::npos) << log;
}

TEST(TarvikWindowTest, UnconfirmedAccountOffersTheResendPageUnderXvfb)
{
    testsupport::XvfbProcess xvfb;
    if (!xvfb.Running())
        GTEST_SKIP() << "no X server: Xvfb is not installed or did not start";

    const std::string folder = testsupport::TestFolder();
    // The server answers logins with result 12 and the given date; the date comes back split into
    // year, month and day in the page address checked below.
    ScriptedServer auth("authserver.py", {"--result", "12", "--date", "2026-12-14"});
    ASSERT_TRUE(auth.Running());
    const std::string web = folder + "/web/tarvik/";
    ASSERT_TRUE(WriteTextFile(web + "authserverip.txt", "127.0.0.1\r\n" + std::to_string(auth.Port()) + "\r\n"));
    ScriptedServer webHost("webhost.py", {"--root", folder + "/web"});
    ASSERT_TRUE(webHost.Running());

    const std::string install = folder + "/install/";
    fs::create_directories(install);
    fs::copy_file(BinDir() + "/tarvik", install + "tarvik");
    fs::create_symlink(BinDir() + "/tarvik_client_standin", install + "core");
    ASSERT_TRUE(WriteTextFile(install + "tarvik.cfg", "webhost=" + webHost.Address() + "\n"));

    const std::string shots = BinDir() + "/../screenshots/";
    fs::create_directories(shots);
    const std::string script = folder + "/script.txt";
    // properties prints the window's title, icon title and class to the output, checked at the
    // end; the & in the login must be escaped in the resend address.
    ASSERT_TRUE(WriteTextFile(script, "wait login\n"
                                      "properties\n"
                                      "login new&user secret1\n"
                                      "click enter\n"
                                      "wait auth-done\n"
                                      "shot-auth " + shots + "tarvik-auth-unconfirmed.png\n"
                                      "click resend\n"
                                      "quit\n"));
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    setenv("TARVIK_FORM_SCRIPT", script.c_str(), 1);
    const std::string record = folder + "/client-args.txt";
    setenv("STANDIN_RECORD", record.c_str(), 1);

    int pid = 0;
    ASSERT_TRUE(platform::SpawnProcess(install + "tarvik", {"-ssync"}, &pid, folder + "/tarvik-output.txt"));
    int exitCode = -1;
    ASSERT_TRUE(platform::WaitProcess(pid, exitCode));
    EXPECT_EQ(exitCode, 0) << ReadTextFile(folder + "/tarvik-output.txt");

    unsigned width = 0;
    unsigned height = 0;
    ASSERT_TRUE(PngSize(shots + "tarvik-auth-unconfirmed.png", width, height));
    EXPECT_EQ(width, 362u);
    EXPECT_EQ(height, 83u);
    const std::string log = ReadTextFile(install + "updatelog.txt");
    // The login new&user appears as new%26user, so the & does not split the query.
    EXPECT_NE(log.find("Opening " + webHost.Address() +
                       "/tarvik/loader/resendactivation.php?login=new%26user&year=2026&month=12&day=14"),
              std::string::npos)
        << log;
    // The client is not started.
    EXPECT_FALSE(fs::exists(record));
    // The application's title, as the window system knows it.
    EXPECT_NE(ReadTextFile(folder + "/tarvik-output.txt")
                  .find("Window properties: title \"Tarvik Launcher v.0.5\", icon title \"Tarvik\", class \"Tarvik\""),
              std::string::npos)
        << ReadTextFile(folder + "/tarvik-output.txt");
}

TEST(TarvikWindowTest, EscapeNeitherQuitsNorStopsTheUpdateUnderXvfb)
{
    testsupport::XvfbProcess xvfb;
    if (!xvfb.Running())
        GTEST_SKIP() << "no X server: Xvfb is not installed or did not start";

    const std::string folder = testsupport::TestFolder();
    // A file that packs badly, sent slowly: the download runs for a while.
    std::mt19937 random(7);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string source = folder + "/source/";
    ASSERT_TRUE(WriteTextFile(source + "data/sound/noise.wav", noise));
    testsupport::RecordingProgress packing;
    ASSERT_TRUE(launcher::PackInstallation(source, folder + "/update/", packing));
    // Each .z file is sent in 1024-byte pieces with 0.02 s pauses: about 64 pieces, so roughly 1.3
    // s or more of download while Escape is pressed.
    ScriptedServer update("updateserver.py",
                               {"--root", folder + "/update", "--fault", "slow:.z", "--slow-piece", "1024",
                                "--slow-pause", "0.02"});
    ASSERT_TRUE(update.Running());
    const std::string web = folder + "/web/tarvik/";
    ASSERT_TRUE(WriteTextFile(web + "updateserverip.txt", update.Address() + "/update/\r\n"));
    ScriptedServer webHost("webhost.py", {"--root", folder + "/web"});
    ASSERT_TRUE(webHost.Running());

    const std::string install = folder + "/install/";
    fs::create_directories(install);
    fs::copy_file(BinDir() + "/tarvik", install + "tarvik");
    ASSERT_TRUE(WriteTextFile(install + "tarvik.cfg", "webhost=" + webHost.Address() + "\n"));

    // Escape is pressed during the download and twice at the login panel; exit code 0 means the
    // window lasted through each press.
    const int exitCode = RunLauncher(xvfb, folder, install, {},
                                     "wait update\n"
                                     "click update\n"
                                     "key escape\n"
                                     "wait login\n"
                                     "login tester secret1\n"
                                     "key escape\n"
                                     "key escape\n"
                                     "quit\n");
    // Exit code 3: the window closed before the script's end.
    EXPECT_EQ(exitCode, 0) << ReadTextFile(folder + "/tarvik-output.txt");
    // Comparing with == keeps a failure from printing 64 KiB of binary on both sides.
    EXPECT_TRUE(ReadTextFile(install + "data/sound/noise.wav") == noise) << "the update did not complete";
}

TEST(TarvikWindowTest, StuckStartPageNeitherFreezesTheWindowNorKeepsItFromClosingUnderXvfb)
{
    testsupport::XvfbProcess xvfb;
    if (!xvfb.Running())
        GTEST_SKIP() << "no X server: Xvfb is not installed or did not start";

    // The installation is up to date; the web host never finishes sending the start page.
    const std::string folder = testsupport::TestFolder();
    const std::string install = folder + "/install/";
    ASSERT_TRUE(WriteTextFile(install + "data/gui/main.xml", "<main/>"));
    testsupport::RecordingProgress packing;
    // The installation is packed as its own update before the launcher is copied in, so the list
    // holds only main.xml and nothing is to be loaded.
    ASSERT_TRUE(launcher::PackInstallation(install, folder + "/update/", packing));
    ScriptedServer update("updateserver.py", {"--root", folder + "/update"});
    ASSERT_TRUE(update.Running());
    const std::string web = folder + "/web/tarvik/";
    ASSERT_TRUE(WriteTextFile(web + "updateserverip.txt", update.Address() + "/update/\r\n"));
    ScriptedServer webHost("webhost.py", {"--root", folder + "/web", "--hold-start-page"});
    ASSERT_TRUE(webHost.Running());
    ASSERT_TRUE(WriteTextFile(install + "tarvik.cfg", "webhost=" + webHost.Address() + "\n"));
    fs::copy_file(BinDir() + "/tarvik", install + "tarvik");

    // The update check runs and shows the login panel while the page still loads; the window
    // then closes at once.
    EXPECT_EQ(RunLauncher(xvfb, folder, install, {}, "wait login\nlogin tester secret1\nquit\n"), 0)
        << ReadTextFile(folder + "/tarvik-output.txt");
    // The log shows that the update check ran to its comparison while the page was held.
    const std::string log = ReadTextFile(install + "updatelog.txt");
    EXPECT_NE(log.find("* files to load: 0"), std::string::npos) << log;
}

TEST(TarvikWindowTest, FormScriptTimeoutStepSetsTheLimitOfLaterWaitsUnderXvfb)
{
    testsupport::XvfbProcess xvfb;
    if (!xvfb.Running())
        GTEST_SKIP() << "no X server: Xvfb is not installed or did not start";

    // Up to date: the login panel comes, the update panel never does.
    const std::string folder = testsupport::TestFolder();
    const std::string install = folder + "/install/";
    ASSERT_TRUE(WriteTextFile(install + "data/gui/main.xml", "<main/>"));
    testsupport::RecordingProgress packing;
    ASSERT_TRUE(launcher::PackInstallation(install, folder + "/update/", packing));
    ScriptedServer update("updateserver.py", {"--root", folder + "/update"});
    ASSERT_TRUE(update.Running());
    const std::string web = folder + "/web/tarvik/";
    ASSERT_TRUE(WriteTextFile(web + "updateserverip.txt", update.Address() + "/update/\r\n"));
    ScriptedServer webHost("webhost.py", {"--root", folder + "/web"});
    ASSERT_TRUE(webHost.Running());
    ASSERT_TRUE(WriteTextFile(install + "tarvik.cfg", "webhost=" + webHost.Address() + "\n"));
    fs::copy_file(BinDir() + "/tarvik", install + "tarvik");

    // Each script must end the launcher with exit code 3 and name its failure in the output: a
    // wait that outlasts a one-second limit, a limit of 0 and a limit with a unit.
    const struct
    {
        const char* script;
        const char* failure;
    } cases[] = {
        {"wait login\ntimeout 1\nwait update\n", "Form script failed: gave up waiting at \"wait update\""},
        {"timeout 0\nwait login\n", "Form script failed: the timeout \"0\" is no number of seconds"},
        {"timeout 2s\nwait login\n", "Form script failed: the timeout \"2s\" is no number of seconds"},
    };
    for (const auto& c : cases)
    {
        // Every run rewrites script.txt and tarvik-output.txt, so each case reads only its own
        // output.
        EXPECT_EQ(RunLauncher(xvfb, folder, install, {}, c.script), 3) << c.script;
        const std::string output = ReadTextFile(folder + "/tarvik-output.txt");
        EXPECT_NE(output.find(c.failure), std::string::npos) << c.script << output;
    }
}

// Packs `folder`/source/ as the update, serves it (with `faults`), lets the launcher in
// `folder`/install/ (prepared by the caller, a stand-in client beside it) find it, and clicks
// "UPDATE" as a person would. The launcher's exit code.
int RunUpdateInWindow(const testsupport::XvfbProcess& xvfb, const std::string& folder,
                      const std::vector<std::string>& faults)
{
    testsupport::RecordingProgress packing;
    if (!launcher::PackInstallation(folder + "/source/", folder + "/update/", packing))
        return -1;
    std::vector<std::string> arguments = {"--root", folder + "/update"};
    for (const std::string& fault : faults)
        arguments.insert(arguments.end(), {"--fault", fault});
    // The servers are locals, so they run until the launcher has exited and this function returns.
    ScriptedServer update("updateserver.py", arguments);
    const std::string web = folder + "/web/tarvik/";
    // -1 when the servers or their files could not be set up; RunLauncher also answers -1 when the
    // launcher could not run.
    if (!update.Running() || !WriteTextFile(web + "updateserverip.txt", update.Address() + "/update/\r\n"))
        return -1;
    ScriptedServer webHost("webhost.py", {"--root", folder + "/web"});
    const std::string install = folder + "/install/";
    if (!webHost.Running() || !WriteTextFile(install + "tarvik.cfg", "webhost=" + webHost.Address() + "\n"))
        return -1;
    setenv("STANDIN_RECORD", (folder + "/client-args.txt").c_str(), 1);
    // The script ends after clicking UPDATE; no login step follows.
    return RunLauncher(xvfb, folder, install, {}, "wait update\nclick update\n");
}

// Copies the launcher into install and links core to tarvik_client_standin, as the first test does
// step by step.
void InstallLauncherAndClient(const std::string& install)
{
    fs::create_directories(install);
    fs::copy_file(BinDir() + "/tarvik", install + "tarvik");
    fs::create_symlink(BinDir() + "/tarvik_client_standin", install + "core");
}

TEST(TarvikWindowTest, FailedUpdateEndsTheLauncherWithItsErrorBoxUnderXvfb)
{
    testsupport::XvfbProcess xvfb;
    if (!xvfb.Running())
        GTEST_SKIP() << "no X server: Xvfb is not installed or did not start";
    const std::string folder = testsupport::TestFolder();
    ASSERT_TRUE(WriteTextFile(folder + "/source/data/gui/main.xml", "<main version=\"2\"/>"));
    ASSERT_TRUE(WriteTextFile(folder + "/source/data/gui/other.xml", "<other/>"));
    const std::string install = folder + "/install/";
    InstallLauncherAndClient(install);
    ASSERT_TRUE(WriteTextFile(install + "data/gui/main.xml", "<main version=\"1\"/>"));

    // The update server answers the packed other.xml as not found, and the launcher exits with 1.
    EXPECT_EQ(RunUpdateInWindow(xvfb, folder, {"notfound:other.xml"}), 1);
    const std::string output = ReadTextFile(folder + "/tarvik-output.txt");
    EXPECT_NE(output.find("Error box: Updating failed. See updatelog.txt for details"), std::string::npos) << output;
    const std::string log = ReadTextFile(install + "updatelog.txt");
    EXPECT_NE(log.find("other.xml.z - failed"), std::string::npos) << log;
    // Nothing was replaced, and no client was started.
    EXPECT_EQ(ReadTextFile(install + "data/gui/main.xml"), "<main version=\"1\"/>");
    EXPECT_FALSE(fs::exists(folder + "/client-args.txt"));
}

// Marks a file immutable for the life of this object: not even its owner may rename over it.
class ImmutableFile
{
public:
    // m_set records whether the flag was set, so the destructor clears only a flag this object
    // set; an immutable file could not otherwise be deleted with the test folder.
    explicit ImmutableFile(const std::string& path) : m_path(path) { m_set = SetFlag(true); }
    ~ImmutableFile()
    {
        if (m_set)
            SetFlag(false);
    }
    [[nodiscard]] bool IsSet() const { return m_set; }

private:
    // Reads the file's attribute flags, changes only the immutable bit and writes them back; false
    // when the file cannot be opened or either ioctl fails, as without the right to set the flag
    // or on a file system without it.
    bool SetFlag(bool on)
    {
        const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        // If reading fails, ok stays false and the write is skipped.
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return ok;
    }

    std::string m_path;
    bool m_set = false;
};

TEST(TarvikWindowTest, LauncherThatCannotBeReplacedHandsOverToTheClientUnderXvfb)
{
    testsupport::XvfbProcess xvfb;
    if (!xvfb.Running())
        GTEST_SKIP() << "no X server: Xvfb is not installed or did not start";
    const std::string folder = testsupport::TestFolder();
    // The update brings a new launcher file in place of tarvik.
    ASSERT_TRUE(WriteTextFile(folder + "/source/tarvik", "the next launcher"));
    const std::string install = folder + "/install/";
    InstallLauncherAndClient(install);
    // The running launcher's file cannot be renamed over (as a program in use cannot elsewhere).
    ImmutableFile locked(install + "tarvik");
    if (!locked.IsSet())
        GTEST_SKIP() << "the file system or the user cannot mark a file immutable here";

    EXPECT_EQ(RunUpdateInWindow(xvfb, folder, {}), 0) << ReadTextFile(folder + "/tarvik-output.txt");
    // The new launcher is left beside the locked one under the name tarvik-.
    EXPECT_EQ(ReadTextFile(install + "tarvik-"), "the next launcher");
    // The client starts without arguments: it puts the new launcher in place and starts it.
    EXPECT_EQ(WaitForText(folder + "/client-args.txt", "count="), "block-held=0\ncount=0\n");
}

// At a display the maintenance modes run in the window, and still print their log lines, the same
// lines that "updatelog.txt" gets, as they do without one.
TEST(TarvikWindowTest, MaintenanceModesPrintTheirLogLinesAtADisplayUnderXvfb)
{
    testsupport::XvfbProcess xvfb;
    if (!xvfb.Running())
        GTEST_SKIP() << "no X server: Xvfb is not installed or did not start";
    const std::string folder = testsupport::TestFolder() + "/";
    const std::string install = folder + "install/";
    ASSERT_TRUE(WriteTextFile(install + "data/gui/main.xml", "<main/>"));
    fs::copy_file(BinDir() + "/tarvik", install + "tarvik");
    setenv("DISPLAY", xvfb.Display().c_str(), 1);

    const testsupport::ProgramResult mk = testsupport::RunProgram(install + "tarvik", {"-mk", folder + "update"}, folder);
    EXPECT_EQ(mk.exitCode, 0) << mk.errors;
    // Two files: main.xml and the copied launcher.
    EXPECT_EQ(mk.output, "Packed 2 files into " + folder + "update/\n");
    EXPECT_EQ(ReadTextFile(install + "updatelog.txt"), "Packed 2 files into " + folder + "update/\r\n");

    const std::string list = folder + "update/syn.dat";
    // A list compared with itself has nothing to remove or load, so only the header lines and
    // "Done." are printed.
    const testsupport::ProgramResult compare = testsupport::RunProgram(install + "tarvik", {"-compare", list, list}, folder);
    EXPECT_EQ(compare.exitCode, 0) << compare.errors;
    const std::string lines = "Comparing synchronisation files: \nOLD: " + list + "\nNEW: " + list + "\nDone.\n";
    EXPECT_EQ(compare.output, lines);
    std::string saved = lines;
    // Puts \r before every \n; at += 2 steps past the inserted \r and the \n, so "a\nb\n" becomes
    // "a\r\nb\r\n".
    for (size_t at = 0; (at = saved.find('\n', at)) != std::string::npos; at += 2)
        saved.insert(at, "\r");
    EXPECT_EQ(ReadTextFile(install + "updatelog.txt"), saved);
}

} // namespace
