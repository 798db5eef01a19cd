/*
 * Checks that InstallGameLayers connects the battle game and the game's screens to the protocol
 * layer's seams, and that UninstallGameLayers restores the defaults. The seams are
 * BattleOperations, ClientScreens and GameClient's battle callbacks. The fixture's TearDown
 * uninstalls the layers and destroys the BattleGame singleton, so each test begins with the
 * default seams.
 */
#include "game/app/GameComposition.h"

#include "engine/core/MemoryFile.h"
#include "game/battle/BattleGame.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/GameScreen.h"
#include "game/client/BattleLink.h"
#include "game/client/BattleOperations.h"
#include "game/client/ClientScreens.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/model/units/Unit.h"
#include "game/screens/GameClientScreens.h"
#include "tests/game/client/ChatFixture.h"

#include <gtest/gtest.h>

namespace {

class GameCompositionTest : public testsupport::ChatFixture
{
protected:
    void TearDown() override
    {
        // This runs even when a test stops before its own UninstallGameLayers, so the next test
        // still starts from the defaults.
        UninstallGameLayers();
        BattleGame::DestroyInstance();
        ChatFixture::TearDown();
    }
};

TEST_F(GameCompositionTest, TheProtocolLayerReachesTheBattleGameThroughItsSeams)
{
    EXPECT_FALSE(BattleOperations::Get().FindLiveUnit(7)) << "the seam's default knows no battle";
    InstallGameLayers();

    IntrusivePtr<BattleUnit> unit = MakeIntrusive<BattleUnit>();
    unit->SetUnit(MakeIntrusive<Unit>(7, 1));
    unit->GetCondition().hitPoints = 12;
    unit->GetCondition().commonPoints = 3;
    BattleGame& game = BattleGame::Instance();
    game.SetUnitList(MakeIntrusive<BattleUnitList>(BattleUnitList::Units{unit}));
    // Through the seam, unit 7's hitPoints (12) come back as hitPoints, and its commonPoints (3)
    // come back as actionPoints.
    const std::optional<BattleOperations::LiveUnit> found = BattleOperations::Get().FindLiveUnit(7);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->hitPoints, 12);
    EXPECT_EQ(found->actionPoints, 3);

    // The client's step runs the battle's step; a lost connection resets the battle.
    game.SetGameScreen(MakeIntrusive<GameScreen>());
    BattleLink::Instance().SetActive(true);
    // Command 223 waits in the link's queue. After m_battleUpdate runs, the queue for slot 0 must
    // be empty.
    BattleLink::Instance().QueueCommand(MakeIntrusive<Command>(int16_t{223}));
    GameClient& client = GameClient::Instance();
    // Installing the layers gives the client its m_battleUpdate and m_battleReset callbacks;
    // uninstalling clears them again.
    ASSERT_TRUE(client.m_battleUpdate);
    client.m_battleUpdate();
    EXPECT_FALSE(BattleLink::Instance().HasQueuedCommand(0)) << "played (and dropped) by the battle's step";
    ASSERT_TRUE(client.m_battleReset);
    // The reset drops the battle's unit list and deactivates the link.
    client.m_battleReset();
    EXPECT_FALSE(game.GetUnitList());
    EXPECT_FALSE(BattleLink::Instance().IsActive());

    UninstallGameLayers();
    EXPECT_FALSE(BattleOperations::Get().FindLiveUnit(7));
    EXPECT_FALSE(client.m_battleUpdate);
}

// The handlers' screen calls reach the game's screens once they are installed, and the defaults
// again once they are taken out.
TEST_F(GameCompositionTest, TheProtocolLayerReachesTheScreensThroughItsSeam)
{
    // The dynamic_cast tests the concrete type behind ClientScreens::Get() before install, after
    // install and after uninstall.
    EXPECT_FALSE(dynamic_cast<GameClientScreens*>(&ClientScreens::Get()));
    InstallGameLayers();
    EXPECT_TRUE(dynamic_cast<GameClientScreens*>(&ClientScreens::Get()));
    UninstallGameLayers();
    EXPECT_FALSE(dynamic_cast<GameClientScreens*>(&ClientScreens::Get()));
}

} // namespace
