#pragma once

#include "engine/core/Core.h"
#include "engine/core/Timer.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/battle/BattleGame.h"
#include "game/client/BattleLink.h"
#include "game/client/ChatMessageQueue.h"
#include "game/client/ClientScreens.h"
#include "game/client/MusicPlayer.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/world/ClanRepository.h"
#include "game/model/world/LocationManager.h"
#include "tests/game/client/ClientFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

/// The game's screens over the client under SDL's dummy video driver, in the program folder with the
/// data set of bin/data, on the hand-stepped clock (one tick is one millisecond).
class ScreensFixture : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        BaseFile::SetShortStringLengths(true);
        ASSERT_TRUE(EnterProgramFolder());
    }

    void TearDown() override
    {
        ClientScreens::Install(nullptr);
        // Screens first: their destructors still reach the battle and the sounds.
        ScreenManager::DestroyInstance();
        BattleGame::DestroyInstance();
        BattleLink::DestroyInstance();
        OwnPlayerData::DestroyInstance();
        MusicPlayer::DestroyInstance();
        SoundManager::DestroyInstance();
        UnitFaceRepository::DestroyInstance();
        PrototypeRepository::DestroyInstance();
        MapPrototypeRepository::DestroyInstance();
        LocationManager::DestroyInstance();
        ClanRepository::DestroyInstance();
        ChatMessageQueue::DestroyInstance();
        ClientFixture::TearDown();
    }

    /// The system timer's now, in ms.
    [[nodiscard]] static uint64_t Now() { return Core::Instance().GetSystemTimer()->GetTime(); }

    /// One frame `ms` after the previous one; false once the core has shut down.
    [[nodiscard]] static bool StepFrame(uint64_t ms = 10)
    {
        s_ticks += static_cast<int64_t>(ms);
        return !hgetest::StepFrame();
    }

    /// Frames `frameMs` apart until `ms` have passed.
    static bool StepFor(uint64_t ms, uint64_t frameMs = 10)
    {
        for (uint64_t passed = 0; passed < ms; passed += frameMs)
            if (!StepFrame(frameMs))
                return false;
        return true;
    }

    /// Whether a screen of that task name stands.
    [[nodiscard]] static bool Shown(const std::string& name)
    {
        return ScreenManager::Instance().FindScreen(name) != nullptr;
    }
};

} // namespace testsupport
