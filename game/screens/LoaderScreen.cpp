/*
 * Drives start-up as a state machine stepped from ProcessInput. After a first delay it preloads
 * sound, textures and the repositories, then waits for a server address and enters the game
 * server. Once entered and shown long enough, it sets volumes, starts the menu music and starts
 * the intro chain. Each failure logs and shuts the core down with kExitFailure. The timeouts count
 * from the screen's creation, so preload time counts against them.
 */
#include "game/screens/LoaderScreen.h"

#include "engine/core/Core.h"
#include "engine/core/Directory.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/resources/ResourceManager.h"
#include "engine/presentation/screens/GameMouse.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/GameClient.h"
#include "game/client/MusicPlayer.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/screens/IntroChain.h"

#include <string>
#include <vector>

namespace {

[[nodiscard]] uint64_t SystemTime()
{
    return Core::Instance().GetSystemTimer()->GetTime();
}

[[nodiscard]] bool HasServerAddress()
{
    return !GameClient::Instance().GetAuthorizationInfo().m_servers.empty();
}

} // namespace

LoaderScreen::LoaderScreen() : m_startTime(SystemTime())
{
    (void)LoadLayout(kLayout);
    // Set after the layout, which would otherwise name the screen: the loader is found by this name.
    SetName(kName);
    // The system cursor shows while loading; the custom one returns when entry succeeds.
    ScreenManager::Instance().GetGameMouse()->SetCustomCursor(false);
    // The message component is looked up only when the layout loaded; otherwise SetMessage does
    // nothing.
    if (m_ready)
        m_message = FindComponent("message");
}

LoaderScreen::~LoaderScreen()
{
    m_message = nullptr;
}

void LoaderScreen::SetMessage(const char* key)
{
    if (m_message)
        m_message->SetCaption(LanguageManager::Instance().GetText(key));
}

void LoaderScreen::Fail(const char* text)
{
    // kFailed stops every later step of ProcessInput.
    m_state = kFailed;
    *GetLog() << LogLevel::Error << text << LogEnd();
    Core::Instance().Shutdown(kExitFailure);
}

void LoaderScreen::Preload()
{
    // Set first, so the preload runs once, on the first step past the delay.
    m_state = kPreloaded;
    *GetLog() << LogLevel::Hint << "Preload started" << LogEnd();
    // The preload takes long: the loader's own picture is drawn once before it.
    Application& application = Application::Instance();
    application.UpdateScene();

    // A sound that does not load is logged by the sound manager; the preload goes on without it.
    (void)SoundManager::Instance().LoadPreloadFile(kPreloadFile);
    *GetLog() << LogLevel::Hint << "Sound preloaded" << LogEnd();

    std::vector<std::string> textures;
    // Both extensions go into one list, searched through subfolders; a texture that does not load
    // is logged and left out of the count.
    ListFilesWithExtension(kTextureFolder, ".png", textures, true);
    ListFilesWithExtension(kTextureFolder, ".dds", textures, true);
    ResourceManager& resources = application.GetResourceManager();
    m_textureCount = 0;
    for (const std::string& name : textures)
    {
        if (resources.GetTexture(name) != 0)
            ++m_textureCount;
        else
            *GetLog() << LogLevel::Error << "Can't load texture: " << name << LogEnd();
    }
    *GetLog() << LogLevel::Hint << "Textures loaded (total: " << m_textureCount << ")" << LogEnd();

    MapPrototypeRepository::Instance().LoadAll();
    PrototypeRepository::Instance().LoadAll();
    UnitFaceRepository::Instance().Load();
    *GetLog() << LogLevel::Hint << "Preload succeeded." << LogEnd();

    // Without an address the screen waits for one; with one the state stays kPreloaded and the
    // next step enters.
    if (!HasServerAddress())
    {
        SetMessage("authorization");
        m_state = kWaitingForAddress;
    }
}

void LoaderScreen::ProcessInput()
{
    const uint64_t now = SystemTime();
    // Nothing runs before the first delay has passed or after a failure.
    if (now < m_startTime + kFirstStepAfterMs || m_state == kFailed)
        return;
    const uint64_t elapsed = now - m_startTime;
    GameClient& client = GameClient::Instance();

    if (m_state == kCreated)
    {
        Preload();
        return;
    }
    // Once the address timeout has passed with still no address, the loader fails; before that the
    // step just waits.
    if (m_state == kWaitingForAddress && !HasServerAddress())
    {
        if (elapsed > kAddressTimeoutMs)
            Fail("Ticket not taken.");
        return;
    }
    // The address may arrive during the preload or while waiting; either state then enters.
    if ((m_state == kPreloaded || m_state == kWaitingForAddress) && HasServerAddress())
    {
        m_state = kEntering;
        SetMessage("enteringgame");
        // The entering state and message are set before the attempt; a refused attempt fails at
        // once.
        if (!client.EnterGameServer())
            Fail("Cannot enter game server.");
        return;
    }
    if (m_state == kEntering && !client.IsEntered())
    {
        if (elapsed > kEntryTimeoutMs)
            Fail("Game server not response");
        return;
    }
    // Once kDone is set this test is false, so the finish runs only once; entry also waits until
    // the loader has been shown for kShownAtLeastMs.
    if (m_state < kDone && client.IsEntered() && elapsed > kShownAtLeastMs)
    {
        m_state = kDone;
        *GetLog() << LogLevel::Hint << "Entered the game server as " << client.GetUserName() << LogEnd();
        ScreenManager::Instance().GetGameMouse()->SetCustomCursor(true);
        const EngineSettings& settings = EngineConfig::Instance().GetSettings();
        SoundManager& sounds = SoundManager::Instance();
        // Group 0 takes the sound volume and group 1 the music volume.
        sounds.SetGroupVolume(settings.soundvolume, 0);
        sounds.SetGroupVolume(settings.musicvolume, 1);
        MusicPlayer::Instance().Play(MusicPlayer::kMenuMusic);
        *GetLog() << LogLevel::Hint << "Loader finished" << LogEnd();
        // The game client's hold is left for the intro chain to release when it ends.
        SwitchToIntroScreen(0);
    }
}
