#include "game/battle/BattleGame.h"

#include "game/client/GameClient.h"
#include "tests/game/battle/BattleStartFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

/// Battle after battle in one process, with frames drawn between the server's messages: units,
/// traps and projectiles at the ends of the cell range (far_cells.steps, turned into messages by the
/// test game server's coders), through the client's real dispatch and the software renderer of
/// SDL's dummy video driver; each battle ends with the reset the result screen's opener does.
class BattleRunsTest : public testsupport::BattleEventsFixture
{
protected:
    void SetUp() override
    {
        BattleEventsFixture::SetUp();
        m_steps = ReadSteps();
        ASSERT_FALSE(m_steps.empty());
    }

    /// Draws `frames` frames `stepMs` apart; false when the program stopped or a frame was not drawn.
    static bool Drawn(int frames, int64_t stepMs = 10) { return !DrawFrames(frames, stepMs).empty(); }

    /// Draws frames through the window the last message holds the next one back for (a projectile's
    /// flight over the whole range lasts more than an hour), four frames over what is left of it
    /// each time: frames of the flight's start, middle and end.
    static bool DrawThroughWindow()
    {
        const BattleGame& game = BattleGame::Instance();
        for (int round = 0; round < 8 && static_cast<int64_t>(game.GetCommandWindowEnd()) > GameNow(); ++round)
        {
            const int64_t left = static_cast<int64_t>(game.GetCommandWindowEnd()) - GameNow();
            if (!Drawn(4, std::max<int64_t>(left / 4, 10)))
                return false;
        }
        return Drawn(3);
    }

    std::vector<std::pair<std::string, std::vector<uint8_t>>> m_steps;
};

// A dozen battles, each placing units and traps at the ends of the cell range and firing projectiles
// between them with frames drawn in between, then ending: every frame of every battle is drawn.
TEST_F(BattleRunsTest, ADozenBattlesAtTheEndsOfTheCellRangeDrawEveryFrame)
{
    BattleGame& game = BattleGame::Instance();
    for (int battle = 0; battle < 12; ++battle)
    {
        SCOPED_TRACE("battle " + std::to_string(battle));
        StartBattle();
        ASSERT_TRUE(game.IsActive());
        ASSERT_TRUE(Drawn(5));
        for (const auto& [name, bytes] : m_steps)
        {
            SCOPED_TRACE(name);
            ASSERT_TRUE(DrawThroughWindow());
            ASSERT_TRUE(GameClient::Instance().ProcessCommand(MakeCommand(bytes)));
            (void)game.DispatchNextCommand();
            ASSERT_FALSE(BattleLink::Instance().HasQueuedCommand(0)) << "not played";
            ASSERT_TRUE(Drawn(3));
        }
        ASSERT_TRUE(DrawThroughWindow()) << "the projectiles land";
        game.Reset();
        ASSERT_FALSE(game.IsActive());
        ASSERT_TRUE(Drawn(5));
    }
}

} // namespace
