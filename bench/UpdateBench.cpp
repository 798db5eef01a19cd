// Updating an installation of about 50 MB of mixed files from the local update server, against the
// curl program downloading the same packed files from the same server, each update paired with a
// curl run just before it. The counter "vs_curl" is the update's time divided by curl's (its
// throughput relative to curl's is the inverse): what unpacking, checking and the progress reports
// cost on top of the transfer. Set TARVIK_BENCH_UPDATE_MB to change the size.
#include "launcher/FileList.h"
#include "launcher/Maintenance.h"
#include "launcher/UpdateProgress.h"
#include "launcher/Updater.h"
#include "tests/support/UpdateServerProcess.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

class QuietProgress : public launcher::UpdateProgress
{
public:
    void SetCurrentTask(const std::string&) override {}
    void SetCurrentProgress(int64_t, int64_t) override {}
    void SetTotalTask(const std::string&) override {}
    void SetTotalProgress(int64_t, int64_t) override {}
    void SetUpdateInfo(const std::string&) override {}
    void AddLogLine(const std::string&) override {}
    void AppendToLastLogLine(const std::string&) override {}
    void ShowError(const std::string& message) override { errors += message + "\n"; }
    bool ProcessMessages() override { return true; }
    std::string errors;
};

struct Fixture
{
    std::string root;
    std::string source;
    std::string server;
    std::string curlConfig;
    std::unique_ptr<testsupport::UpdateServerProcess> process;
    bool ready = false;
};

void WriteFile(const std::string& path, const std::string& content)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

/// A mixed installation: text layouts that pack well, images and sounds that hardly pack at all.
Fixture& Shared()
{
    static Fixture fixture;
    if (fixture.ready)
        return fixture;
    const char* sizeText = std::getenv("TARVIK_BENCH_UPDATE_MB");
    const size_t megabytes = sizeText ? static_cast<size_t>(std::atoi(sizeText)) : 50;
    fixture.root = (fs::temp_directory_path() / ("tarvik-update-bench-" + std::to_string(std::random_device{}()))).string() + "/";
    fixture.source = fixture.root + "source/";
    fixture.server = fixture.root + "server/";
    std::mt19937 random(42);
    size_t written = 0;
    for (int i = 0; written < megabytes * 1024 * 1024; ++i)
    {
        std::string content;
        std::string name;
        if (i % 3 == 0)
        {
            name = "data/gui/layout" + std::to_string(i) + ".xml";
            while (content.size() < 60000)
                content += "<control name=\"button" + std::to_string(random() % 1000) + "\" x=\"" +
                           std::to_string(random() % 800) + "\" y=\"" + std::to_string(random() % 600) + "\"/>\n";
        }
        else
        {
            name = (i % 3 == 1 ? "data/textures/tex" : "data/sounds/snd") + std::to_string(i) +
                   (i % 3 == 1 ? ".png" : ".ogg");
            content.resize(300000 + random() % 400000);
            for (char& c : content)
                c = static_cast<char>(random());
        }
        WriteFile(fixture.source + name, content);
        written += content.size();
    }
    QuietProgress progress;
    if (!launcher::PackInstallation(fixture.source, fixture.server, progress))
        return fixture;
    fixture.process = std::make_unique<testsupport::UpdateServerProcess>(fixture.server);
    if (!fixture.process->Running())
        return fixture;

    launcher::FileDescriptorArray list;
    if (!launcher::ReadList(fixture.server + "syn.dat", list))
        return fixture;
    fixture.curlConfig = fixture.root + "curl.cfg";
    std::ofstream config(fixture.curlConfig);
    for (const launcher::FileDescriptor& entry : list)
    {
        // Quoted texts of curl's configuration take "\\" as an escape: double it.
        std::string name;
        for (char c : entry.name)
            name += c == '\\' ? std::string("\\\\") : std::string(1, c);
        config << "url = \"" << fixture.process->UpdateBase() << name << ".z\"\n";
        config << "output = \"" << launcher::LocalPath(fixture.root + "curl/", entry.name) << ".z\"\n";
    }
    fixture.ready = true;
    return fixture;
}

/// Runs curl over the same packed files; false when it failed. Adds its time to `seconds`.
bool RunCurl(const Fixture& fixture, double& seconds)
{
    fs::remove_all(fixture.root + "curl/");
    const auto start = std::chrono::steady_clock::now();
    if (!testsupport::RunProgram({"curl", "--silent", "--fail", "--create-dirs", "--config", fixture.curlConfig}))
        return false;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
}

void BM_CurlBaseline(benchmark::State& state)
{
    Fixture& fixture = Shared();
    if (!fixture.ready)
    {
        state.SkipWithError("the local update server did not start");
        return;
    }
    double seconds = 0;
    for (auto _ : state)
    {
        if (!RunCurl(fixture, seconds))
        {
            state.SkipWithError("curl failed");
            return;
        }
    }
}
BENCHMARK(BM_CurlBaseline)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Each iteration runs curl (outside the measured time) and then the update, so that "vs_curl"
/// compares the two under the same load of a shared machine.
void BM_UpdateEmptyInstallation(benchmark::State& state)
{
    Fixture& fixture = Shared();
    if (!fixture.ready)
    {
        state.SkipWithError("the local update server did not start");
        return;
    }
    const std::string install = fixture.root + "install/";
    double total = 0;
    double curlSeconds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!RunCurl(fixture, curlSeconds))
        {
            state.SkipWithError("curl failed");
            return;
        }
        fs::remove_all(install);
        fs::create_directories(install);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        QuietProgress progress;
        launcher::UpdateSettings settings;
        settings.webHost = fixture.process->WebHost();
        settings.installFolder = install;
        launcher::Updater updater(settings, progress);
        if (updater.CheckForUpdates() != launcher::UpdateCheckResult::Checked || !updater.Update())
        {
            state.SkipWithError(("update failed: " + progress.errors).c_str());
            return;
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (curlSeconds > 0)
        state.counters["vs_curl"] = total / curlSeconds;
}
BENCHMARK(BM_UpdateEmptyInstallation)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture& fixture = Shared();
    fixture.process.reset();
    std::error_code ec;
    fs::remove_all(fixture.root, ec);
    return 0;
}
