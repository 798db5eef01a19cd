#pragma once

#include "engine/core/BaseFile.h"
#include "engine/core/DatagramManager.h"
#include "game/client/BattleLink.h"
#include "game/client/GameClient.h"
#include "game/client/LauncherStarter.h"
#include "game/client/OwnPlayerData.h"
#include "tests/engine/presentation/ScreenFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace testsupport {

/// The game connection over the application under SDL's dummy video driver, in the build's program
/// folder (its data set holds the message-box layouts), with a stand-in for the launcher that only
/// counts its starts.
class ConnectionFixture : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        ASSERT_TRUE(testsupport::EnterProgramFolder());
        BaseFile::SetShortStringLengths(true);
        LauncherStarter::Instance().m_startHook = [this] { return ++m_launcherStarts; };
    }

    void TearDown() override
    {
        GameClient::DestroyInstance();
        BattleLink::DestroyInstance();
        OwnPlayerData::DestroyInstance();
        DatagramManager::DestroyInstance();
        LauncherStarter::DestroyInstance();
        ScreenFixture::TearDown();
        BaseFile::SetShortStringLengths(false);
    }

    int m_launcherStarts = 0;
};

} // namespace testsupport
