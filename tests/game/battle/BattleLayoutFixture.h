#pragma once

#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/client/GameClient.h"
#include "game/client/MusicPlayer.h"
#include "tests/game/battle/BattleFixture.h"

#include <gtest/gtest.h>

namespace testsupport {

/// The battle fixture with the battle screen's layout shown as a bare screen: the components the
/// toolbar and the bars of the battle hang under, without the battle screen's own behaviour.
class BattleLayoutFixture : public BattleFixture
{
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        m_screen = MakeIntrusive<Screen>();
        ASSERT_TRUE(m_screen->LoadLayout("/gui/gamescreen.xml"));
        ScreenManager::Instance().AddScreen(m_screen, 0);
        Advance(10);
    }

    void TearDown() override
    {
        m_screen.Reset();
        ScreenManager::DestroyInstance();
        MusicPlayer::DestroyInstance();
        GameClient::DestroyInstance();
        BattleFixture::TearDown();
    }

    IntrusivePtr<Screen> m_screen;
};

} // namespace testsupport
