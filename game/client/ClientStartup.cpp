#include "game/client/ClientStartup.h"

#include "engine/core/BaseFile.h"
#include "engine/core/Core.h"
#include "engine/core/DebuggerLogTarget.h"
#include "engine/core/FileLogTarget.h"
#include "engine/core/Log.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/StringConversions.h"
#include "engine/core/Task.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/text/LanguageManager.h"
#include "engine/presentation/text/Languages.h"
#include "game/client/AutorizationClient.h"
#include "game/client/GameClient.h"
#include "game/client/LauncherStarter.h"
#include "game/client/SelfUpdate.h"
#include "game/client/StartArguments.h"
#include "platform/hge/hge.h"
#include "platform/os/Clock.h"

#include <cstdio>

namespace {

constexpr size_t kRequiredArguments = 6;
constexpr uint64_t kRaiseCheckPeriodMs = 250;

/// Brings the window to the front when a second copy of the client asked for it.
class RaiseWindowTask : public Task
{
public:
    RaiseWindowTask() : Task("RaiseWindow") {}
    void Execute() override
    {
        if (platform::InstanceBlock::TakeRaiseRequest())
            Application::Instance().GetHge()->System_RaiseWindow();
    }
};

} // namespace

ClientStartup::EStartMode ClientStartup::ParseStartMode(const std::vector<std::string>& arguments)
{
    const std::string mode = arguments.size() > 1 ? ToLower(arguments[1]) : std::string();
    if (mode == "-a")
        return EStartMode::Login;
    if (mode == "-g")
        return EStartMode::Ticket;
    return EStartMode::None;
}

ClientStartup::ClientStartup(std::vector<std::string> arguments) : m_arguments(std::move(arguments))
{
}

ClientStartup::LoaderHook& ClientStartup::Loader()
{
    static LoaderHook hook;
    return hook;
}

void ClientStartup::SetLoaderHook(LoaderHook hook)
{
    Loader() = std::move(hook);
}

void ClientStartup::StartLauncher()
{
    *GetLog() << LogLevel::Warning << "Launching Tarvik..." << LogEnd();
    const int result = LauncherStarter::Instance().Start();
    *GetLog() << LogLevel::Hint << "Exec return code: " << result << LogEnd();
}

bool ClientStartup::Start(int32_t& exitCode)
{
    exitCode = kExitFailure;
    BaseFile::SetShortStringLengths(true);

    // The launcher updates the files this program runs from: never run beside it, and say nothing.
    if (platform::InstanceBlock::IsHeld(kLauncherBlockName))
        return false;
    // A second client asks the first one to raise its window (the block's owner gets a signal).
    if (m_block.Open(kClientBlockName) == platform::InstanceBlock::EOpenResult::OtherRuns)
        return false;
    // From now on a second client may signal this one: the signal's default action would end it, so
    // the handler comes before anything else (a request made before the window exists is kept and
    // answered once the window stands).
    if (m_block.IsOwner())
        platform::InstanceBlock::InstallRaiseHandler();

    Core& core = Core::Instance();
    core.SetStoragePath(FindStoragePath(kStorageSubFolder));
    const IntrusivePtr<Log> log = GetLog();
    log->AddTarget(MakeIntrusive<FileLogTarget>(core.GetStoragePath() + kLogFileName));
    log->AddTarget(MakeIntrusive<DebuggerLogTarget>());
    core.m_title = kWindowTitle;
    *log << LogLevel::Hint << "Storage path is: " << core.GetStoragePath() << LogEnd();

    // The command line is checked before the data: a wrong port or ticket is the user's first thing
    // to fix, wherever the program was started.
    const EStartMode mode = ParseStartMode(m_arguments);
    const bool connects = m_arguments.size() >= kRequiredArguments && mode != EStartMode::None;
    uint16_t port = 0;
    if (std::string error; connects && !CheckStartArguments(m_arguments, mode == EStartMode::Ticket, port, error))
    {
        *log << LogLevel::Error << "Bad command line: " << error << LogEnd();
        std::fprintf(stderr, "core: %s\n", error.c_str());
        exitCode = kExitBadCommandLine;
        return false;
    }

    LanguageManager& languages = LanguageManager::Instance();
    if (languages.GetAvailableLanguages().empty())
    {
        // Logged by the language manager; the data lies in the working folder, so say where to start.
        std::fprintf(stderr, "core: Language resources not found: program stopped (start core in its "
                             "installation folder, where data/language lies)\n");
        return false;
    }
    *log << LogLevel::Hint << "Current language is: " << GetLanguageName(languages.GetCurrentLanguage()) << LogEnd();

    const bool launcherUpdated = SelfUpdate::Apply(LauncherStarter::Instance().GetInstallFolder());

    if (!connects || launcherUpdated)
    {
        StartLauncher();
        exitCode = 0;
        return false;
    }

    Application& application = Application::Instance();
    if (!application.IsInitialized())
        return false;
    core.m_quitHook = &ClientStartup::OnApplicationExit;
    if (m_block.IsOwner())
    {
        m_block.SetWindowId(static_cast<uint32_t>(application.GetHge()->System_GetState(HGE_WINDOWID)));
        if (!core.GetTaskManager()->AddTask(MakeIntrusive<RaiseWindowTask>(), kRaiseCheckPeriodMs))
            *log << LogLevel::Warning << "Failed to add the window raise task" << LogEnd();
    }

    GameClient& client = GameClient::Instance();
    const std::string& host = m_arguments[2];
    client.SetUserName(m_arguments[4]);
    if (mode == EStartMode::Login)
    {
        AutorizationClient& authorization = AutorizationClient::Instance();
        authorization.SetHost(host);
        authorization.SetPort(port);
        platform::SleepMilliseconds(kLoginWaitMs);
        if (!authorization.Login(client.GetUserName(), m_arguments[5]))
            return false;
    }
    else
    {
        GameServerAddress address;
        address.host = host;
        address.port = port;
        address.firstExtra = -1;
        address.secondExtra = 0;
        client.GetAuthorizationInfo().m_servers.push_back(address);
        if (client.GetAuthorizationInfo().m_ticket.FromString(m_arguments[5]))
            *log << LogLevel::Hint << "Ticket received for " << client.GetUserName() << LogEnd();
    }

    application.SetPauseSystemTimerWhenInactive(false);
    if (!Loader())
    {
        *log << LogLevel::Error << "No loader screen to start with" << LogEnd();
        return false;
    }
    Loader()();
    exitCode = 0;
    return true;
}

int32_t ClientStartup::Run()
{
    Application::Instance().Run();
    m_block.Release();
    return Core::Instance().m_exitCode;
}

bool ClientStartup::OnApplicationExit()
{
    GameClient& client = GameClient::Instance();
    client.Disconnect();
    *GetLog() << LogLevel::Hint << "Incoming data size: " << client.GetIncomingDataSize() << LogEnd();
    *GetLog() << LogLevel::Hint << "Outcoming data size: " << client.GetOutgoingDataSize() << LogEnd();
    return true;
}
