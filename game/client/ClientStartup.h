#pragma once

#include "platform/os/InstanceBlock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// The start-up of `core`: guards the single instance against the launcher and a second client,
/// chooses the storage folder and opens the logs, applies pending self-updates, reads the command
/// line, hands the login data to the authorization client ("-a") or the game client ("-g"), creates
/// the window and runs the main loop. Without a usable command line it starts the launcher and ends;
/// a port or ticket that cannot be used ends it before anything connects (StartArguments.h).
///
/// Command line (argument 0 is the program): "-a" host port login password, or "-g" host port
/// login ticket; further arguments are ignored. The "-a" password is never logged.
class ClientStartup
{
public:
    enum class EStartMode
    {
        None,
        Login,
        Ticket
    };

    static constexpr const char* kLauncherBlockName = "LauncherHalvern";
    static constexpr const char* kClientBlockName = "TarvikCore";
    static constexpr const char* kStorageSubFolder = "Pellam/Tarvik client";
    static constexpr const char* kWindowTitle = "Tarvik client 0.1";
    static constexpr const char* kLogFileName = "log.txt";
    static constexpr uint32_t kLoginWaitMs = 3000;
    /// The exit code when another copy runs, no language files are found (started outside the
    /// installation folder) or the window cannot be made.
    static constexpr int32_t kExitFailure = -1;
    /// The exit code when a port or the ticket of the command line is unusable.
    static constexpr int32_t kExitBadCommandLine = 1;

    /// The mode named by argument 1 (compared lower-cased).
    [[nodiscard]] static EStartMode ParseStartMode(const std::vector<std::string>& arguments);

    /// `arguments` as the process got them, argument 0 first.
    explicit ClientStartup(std::vector<std::string> arguments);
    ClientStartup(const ClientStartup&) = delete;
    ClientStartup& operator=(const ClientStartup&) = delete;

    /// Everything before the main loop. True when the loop is to run; false when the program ends
    /// now with `exitCode`.
    [[nodiscard]] bool Start(int32_t& exitCode);
    /// The main loop; then gives up the client's block and returns the core object's exit code.
    int32_t Run();

    /// Pushes the first screen, which preloads the data and enters the game server (the loader);
    /// set by the layer that builds the screens. Without one the start-up fails: nothing would
    /// ever enter the server.
    using LoaderHook = std::function<void()>;
    static void SetLoaderHook(LoaderHook hook);

    /// The exit hook: disconnects from the game server and logs the byte counts. Always allows.
    static bool OnApplicationExit();

private:
    void StartLauncher();
    [[nodiscard]] static LoaderHook& Loader();

    std::vector<std::string> m_arguments;
    platform::InstanceBlock m_block;
};
