#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/screens/Screen.h"

#include <cstdint>

/// The first screen of the client: preloads sounds, textures and the game data, waits for a game
/// server address (the "-a" login delivers it; "-g" has it from the start), enters the game server
/// and starts the intro chain. Every limit counts from the screen's creation on the system timer,
/// not from the start of a state, so a long preload eats into the waits. Each failure logs an error
/// and shuts the client down with exit code -1: the launcher must not take a failed entry for a
/// normal end.
///
/// Log lines that mark the states: "Preload started" (0 -> 1), "Preload succeeded." (game data
/// loaded), "Entered the game server as <name>" and "Loader finished" (-> 4), "Ticket not taken.",
/// "Cannot enter game server.", "Game server not response" (-> 5).
class LoaderScreen : public Screen
{
public:
    static constexpr const char* kName = "LoaderScreen";
    static constexpr const char* kLayout = "/gui/intro/loaderscreen.xml";
    static constexpr const char* kPreloadFile = "/sound/preload.xml";
    static constexpr const char* kTextureFolder = "data/texture";
    static constexpr uint64_t kFirstStepAfterMs = 100;
    static constexpr uint64_t kAddressTimeoutMs = 30000;
    static constexpr uint64_t kEntryTimeoutMs = 60000;
    static constexpr uint64_t kShownAtLeastMs = 2000;
    static constexpr int32_t kExitFailure = -1;

    enum EState : int32_t
    {
        kCreated = 0,
        kPreloaded = 1,
        kWaitingForAddress = 2,
        kEntering = 3,
        kDone = 4,
        kFailed = 5
    };

    /// Loads its layout, switches the game mouse's own cursor off and starts its clock.
    LoaderScreen();
    ~LoaderScreen() override;

    /// The state machine; runs only while the loader is the top screen and the window is active.
    void ProcessInput() override;

    [[nodiscard]] int32_t GetState() const { return m_state; }
    [[nodiscard]] uint64_t GetStartTime() const { return m_startTime; }
    /// Textures that loaded in the preload.
    [[nodiscard]] int GetTextureCount() const { return m_textureCount; }

private:
    void Preload();
    void Fail(const char* text);
    void SetMessage(const char* key);

    uint64_t m_startTime = 0;
    int32_t m_state = kCreated;
    IntrusivePtr<GUIComponent> m_message;
    int m_textureCount = 0;
};
