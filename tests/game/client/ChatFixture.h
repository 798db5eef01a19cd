#pragma once

#include "engine/core/BaseFile.h"
#include "engine/core/Core.h"
#include "engine/core/Timer.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/client/BattleLink.h"
#include "game/client/ChatMessageQueue.h"
#include "game/client/GameClient.h"
#include "game/client/OwnPlayerData.h"
#include "platform/audio/AdrDevice.h"
#include "platform/os/Clock.h"
#include "tests/engine/presentation/LanguageFixture.h"

#include <string>

namespace testsupport {

/// Chat tests: a language of the test's own with a font whose every character is 10 pixels wide,
/// a hand-stepped system clock, 16-bit string lengths as the game server uses, and fresh client,
/// battle link and chat queue singletons.
class ChatFixture : public LanguageFixture
{
protected:
    static constexpr float kCharWidth = 10.0f;

    void SetUp() override
    {
        LanguageFixture::SetUp();
        AdrSetDefaultDevice("manual");
        s_ticks = 100000;
        platform::SetClockOverride([] { return s_ticks; }, 1000);
        BaseFile::SetShortStringLengths(true);
        DestroyClientSingletons();
        std::string font = "<font>";
        for (int id = 32; id < 256; ++id)
            font += "<character><id>" + std::to_string(id) + "</id><width>10</width><height>12</height></character>";
        Write("fonts/chat.xml", font + "</font>");
        Write("data/language/" + LanguageFile(), Hierarchy("<font1>fonts/chat.xml</font1>" + LanguageTexts()));
        Advance(0);
    }

    void TearDown() override
    {
        DestroyClientSingletons();
        BaseFile::SetShortStringLengths(false);
        platform::SetClockOverride(nullptr, 0);
        AdrSetDefaultDevice("sdl");
        LanguageFixture::TearDown();
    }

    /// The language file's name: its number is the code page the chat's letters are judged in.
    [[nodiscard]] virtual std::string LanguageFile() const { return "English_1252.xml"; }

    static std::string LanguageTexts()
    {
        return "<Message><To> to </To><ToAllies> to allies</ToAllies></Message>"
               "<msg><yousilenced>silenced for %s min</yousilenced><antiflood>too fast</antiflood></msg>"
               "<t><two>%s and %s</two><mixed>%d of %s</mixed></t>";
    }

    static void DestroyClientSingletons()
    {
        ChatMessageQueue::DestroyInstance();
        BattleLink::DestroyInstance();
        OwnPlayerData::DestroyInstance();
        GameClient::DestroyInstance();
        SoundManager::DestroyInstance();
    }

    /// Moves the system clock on.
    static void Advance(uint64_t milliseconds)
    {
        s_ticks += milliseconds;
        Core::Instance().GetSystemTimer()->Execute();
    }

    /// The system timer's time (ms since the core started).
    [[nodiscard]] static uint64_t Now() { return Core::Instance().GetSystemTimer()->GetTime(); }

    static inline int64_t s_ticks = 0;
};

} // namespace testsupport
