#pragma once

#include "engine/core/Singleton.h"

#include <functional>
#include <string>

/// Starts the launcher `tarvik`, which lies beside the client in its installation folder. The
/// installation folder is the folder of the running program as the system reports it, never one
/// taken from the command line.
class LauncherStarter : public Singleton<LauncherStarter>
{
public:
    /// The launcher's file name: the command that starts it, and the name a pending self-update of
    /// the launcher is recognised by.
    static constexpr const char* kLauncherFileName = "tarvik";

    /// Starts the launcher without arguments, not waiting for it. The result is the launcher's
    /// process id, or -1 when it could not be started (logged).
    int Start();

    /// The installation folder, ending with "/".
    [[nodiscard]] const std::string& GetInstallFolder() const { return m_installFolder; }
    void SetInstallFolder(const std::string& folder);

    /// Replaces the start (tests); an empty function restores the real one.
    std::function<int()> m_startHook;

private:
    friend Singleton<LauncherStarter>;
    LauncherStarter();

    std::string m_installFolder;
};
