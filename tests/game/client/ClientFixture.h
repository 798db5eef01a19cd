#pragma once

#include "engine/core/BaseFile.h"
#include "engine/core/DatagramManager.h"
#include "game/client/AutorizationClient.h"
#include "game/client/ClientStartup.h"
#include "game/client/GameClient.h"
#include "game/client/LauncherStarter.h"
#include "game/client/UserConfig.h"
#include "platform/os/Clock.h"
#include "tests/engine/core/ServerSession.h"
#include "tests/engine/presentation/ScreenFixture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

/// The client's start-up over the application under SDL's dummy video driver: an installation
/// folder of the test's own, a stand-in for the launcher that only counts its starts, and waits
/// that are recorded instead of slept.
class ClientFixture : public ScreenFixture
{
protected:
    static constexpr const char* kTicket = "01234567-89AB-CDEF-0123-456789ABCDEF";

    void SetUp() override
    {
        ScreenFixture::SetUp();
        m_install = TestFolder() + "/install";
        std::filesystem::create_directories(m_install);
        LauncherStarter::Instance().SetInstallFolder(m_install);
        LauncherStarter::Instance().m_startHook = [this] { return ++m_launcherStarts; };
        platform::SetSleepOverride([this](uint32_t ms) { m_sleeps.push_back(ms); });
        ClientStartup::SetLoaderHook([this] { ++m_loaderPushes; });
    }

    void TearDown() override
    {
        ClientStartup::SetLoaderHook(nullptr);
        GameClient::DestroyInstance();
        AutorizationClient::DestroyInstance();
        UserConfig::DestroyInstance();
        DatagramManager::DestroyInstance();
        LauncherStarter::DestroyInstance();
        ScreenFixture::TearDown();
        BaseFile::SetShortStringLengths(false);
    }

    /// The program path followed by `arguments`.
    [[nodiscard]] std::vector<std::string> CommandLine(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> line = {m_install + "/core"};
        line.insert(line.end(), arguments.begin(), arguments.end());
        return line;
    }

    /// The client's own log file in the storage folder.
    [[nodiscard]] static std::string LogFile() { return TestFolder() + "/home/.config/Pellam/Tarvik client/log.txt"; }

    /// Steps frames until `done` holds; a frame that ends the loop (the client shut down) is no failure.
    [[nodiscard]] static bool Pump(const std::function<bool()>& done)
    {
        return PumpUntil(done, [] {
            s_ticks += 10;
            (void)hgetest::StepFrame();
        });
    }

    std::string m_install;
    int m_launcherStarts = 0;
    /// Pushes of the loader screen by the start-up (a stand-in that only counts).
    int m_loaderPushes = 0;
    std::vector<uint32_t> m_sleeps;
};

} // namespace testsupport
