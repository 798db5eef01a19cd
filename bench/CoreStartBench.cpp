// The game client's start, from the start of the program's start-up to its first presented frame
// ("-g" mode: single instance, storage folder, logs, language, self-update check, command line,
// window, game entry task), against a bare SDL window's first presented frame, both under SDL's
// dummy video driver, measured in the same run: the "ratio_to_bare_window" counter says what the
// client's start costs on top of opening a window at all.
#include "bench/HeadlessEnvironment.h"
#include "engine/core/BaseFile.h"
#include "engine/core/Core.h"
#include "engine/core/DatagramManager.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/Log.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/ClientStartup.h"
#include "game/client/GameClient.h"
#include "game/client/LauncherStarter.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/support/BuildPath.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

/// A private home for the client's files and blocks, and the build's data set as working folder.
void PrepareEnvironment()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    (void)PrepareHeadlessEnvironment("tarvik-bench-core-start");
    std::filesystem::current_path(TARVIK_BIN_ROOT);
}

void DestroyClient()
{
    GameClient::DestroyInstance();
    DatagramManager::DestroyInstance();
    LauncherStarter::DestroyInstance();
    ScreenManager::DestroyInstance();
    NodeManager::DestroyInstance();
    InputManager::DestroyInstance();
    LanguageManager::DestroyInstance();
    IconManager::DestroyInstance();
    SoundManager::DestroyInstance();
    Application::DestroyInstance();
    EngineConfig::DestroyInstance();
    Core::DestroyInstance();
    Log::DestroyInstance();
}

/// One start of the client up to its first presented frame; empty when it did not get there.
std::optional<Clock::duration> StartClientOnce()
{
    const std::vector<std::string> arguments = {std::string(TARVIK_BIN_ROOT) + "/core", "-g", "127.0.0.1", "1",
                                                "bench", "01234567-89AB-CDEF-0123-456789ABCDEF"};
    std::optional<Clock::duration> elapsed;
    {
        const Clock::time_point start = Clock::now();
        ClientStartup startup(arguments);
        int32_t exitCode = 0;
        if (startup.Start(exitCode))
        {
            Core::Instance().m_frameHook = [&] {
                if (!elapsed)
                    elapsed = Clock::now() - start;
                return false;
            };
            (void)hgetest::StepFrame();
            Core::Instance().m_frameHook = nullptr;
        }
    }
    DestroyClient();
    BaseFile::SetShortStringLengths(false);
    return elapsed;
}

/// A bare window with a renderer, cleared and presented once, then closed.
std::optional<Clock::duration> OpenBareWindowOnce()
{
    const Clock::time_point start = Clock::now();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::nullopt;
    std::optional<Clock::duration> elapsed;
    if (SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, 0))
    {
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE))
        {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
            elapsed = Clock::now() - start;
            SDL_DestroyRenderer(renderer);
        }
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return elapsed;
}

void BM_CoreStartToFirstFrame(benchmark::State& state)
{
    PrepareEnvironment();
    Clock::duration clientTime{};
    Clock::duration bareTime{};
    for (auto _ : state)
    {
        const std::optional<Clock::duration> client = StartClientOnce();
        const std::optional<Clock::duration> bare = OpenBareWindowOnce();
        if (!client || !bare)
        {
            state.SkipWithError(client ? "the bare window did not open" : "the client did not reach its first frame");
            return;
        }
        clientTime += *client;
        bareTime += *bare;
        state.SetIterationTime(std::chrono::duration<double>(*client).count());
    }
    state.counters["ratio_to_bare_window"] =
        static_cast<double>(clientTime.count()) / static_cast<double>(std::max<Clock::rep>(bareTime.count(), 1));
}
BENCHMARK(BM_CoreStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BareWindowFirstFrameBaseline(benchmark::State& state)
{
    PrepareEnvironment();
    for (auto _ : state)
    {
        const std::optional<Clock::duration> bare = OpenBareWindowOnce();
        if (!bare)
        {
            state.SkipWithError("the bare window did not open");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*bare).count());
    }
}
BENCHMARK(BM_BareWindowFirstFrameBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
