#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

std::string g_testFolder;

// Variables that tests set for the programs and libraries they run, as the process found them: each
// test starts from these, whatever an earlier test of the same program left.
constexpr const char* kRestoredVariables[] = {"TARVIK_FORM_SCRIPT", "CORE_STEP_SCRIPT", "STANDIN_RECORD",
                                              "SDL_RENDER_DRIVER", "WAYLAND_DISPLAY", "TZ"};
std::vector<std::pair<std::string, std::optional<std::string>>> g_startValues;

std::string SanitizeName(std::string name)
{
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            c = '_';
    return name;
}

} // namespace

// Gives every test a fresh HOME, XDG folders, TMPDIR and locale, so that no test sees another's
// files or the developer's own settings, and the variables tests set for the programs they run as
// the process began (a program runs its tests one after another as well as one at a time).
class PerTestEnvironment : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        const char* root = std::getenv("TARVIK_TEST_ROOT");
        fs::path base = root && *root ? fs::path(root) : fs::temp_directory_path() / "tarvik-tests";
        fs::path folder = base / (SanitizeName(std::string(info.test_suite_name()) + "." + info.name()) + "-" +
                                  std::to_string(getpid()));
        std::error_code ec;
        fs::remove_all(folder, ec);
        for (const char* sub : {"home", "home/.config", "home/.local/share", "home/.cache", "run", "tmp"})
            fs::create_directories(folder / sub, ec);
        fs::permissions(folder / "run", fs::perms::owner_all, ec);
        g_testFolder = folder.string();

        setenv("HOME", (folder / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "home/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home/.local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder / "home/.cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
        setenv("TMPDIR", (folder / "tmp").c_str(), 1);
        setenv("LANG", "C", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        unsetenv("DISPLAY");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("CI", "true", 1);
        for (const auto& [name, value] : g_startValues)
        {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        tzset();
    }

    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        std::error_code ec;
        if (!info.result()->Failed() || std::getenv("TARVIK_KEEP_TEST_FOLDERS") == nullptr)
            fs::remove_all(g_testFolder, ec);
        g_testFolder.clear();
    }
};

const std::string& TestFolder()
{
    return g_testFolder;
}

std::string SourceDir()
{
    const char* dir = std::getenv("TARVIK_SOURCE_DIR");
    return dir ? dir : ".";
}

bool EnterProgramFolder()
{
    const char* bin = std::getenv("TARVIK_BIN_DIR");
    if (!bin)
        return false;
    fs::current_path(bin);
    return true;
}

bool WriteTextFile(const std::string& path, const std::string& contents)
{
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << contents;
    return static_cast<bool>(out);
}

std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void InstallPerTestEnvironment()
{
    for (const char* name : kRestoredVariables)
    {
        const char* value = std::getenv(name);
        g_startValues.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestEnvironment);
}

} // namespace testsupport
