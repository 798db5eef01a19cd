#pragma once

#include "bench/HeadlessEnvironment.h"
#include "engine/core/BaseFile.h"
#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "tests/support/BuildPath.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

// How the benchmarks over the data set start the engine and end it: the game's singletons go first
// (each benchmark knows its own), then the engine's in the order the client ends them.

/// The headless environment below the temporary folder's `name`, the core's storage there, the
/// data set beside the programs (`TARVIK_BIN_DIR`) as the working folder, a window under the dummy
/// driver and the short strings of the game's messages.
inline void StartBenchEngine(const char* name)
{
    const std::filesystem::path home = PrepareHeadlessEnvironment(name);
    Core::Instance().SetStoragePath(home.string() + "/");
    std::filesystem::current_path(TARVIK_BIN_DIR);
    EngineConfig::Instance().GetSettings().fullscreen = 0;
    BaseFile::SetShortStringLengths(true);
    (void)Application::Instance();
}

/// The engine's singletons, the sounds and the scene before the window, the core last. Those never
/// made are skipped.
inline void DestroyEngineSingletons()
{
    SoundManager::DestroyInstance();
    NodeManager::DestroyInstance();
    InputManager::DestroyInstance();
    LanguageManager::DestroyInstance();
    IconManager::DestroyInstance();
    Application::DestroyInstance();
    EngineConfig::DestroyInstance();
    Core::DestroyInstance();
}

/// A benchmark program's main: runs the benchmarks the command line names, then `teardown` before
/// the exit-time list would end the singletons in creation order. 1 on an unknown argument.
inline int RunBenchmarksThenTeardown(int argc, char** argv, void (*teardown)())
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    teardown();
    return 0;
}
