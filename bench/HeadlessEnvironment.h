#pragma once

#include <cstdlib>
#include <filesystem>

/// SDL's dummy video and audio drivers, message boxes that answer themselves, and a fresh private
/// home below the temporary folder (`name`) whose config, share and run folders the XDG variables
/// name. Returns the home.
inline std::filesystem::path PrepareHeadlessEnvironment(const char* name)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("CI", "1", 1);
    const std::filesystem::path home = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(home);
    for (const char* sub : {"config", "share", "run"})
        std::filesystem::create_directories(home / sub);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    return home;
}
