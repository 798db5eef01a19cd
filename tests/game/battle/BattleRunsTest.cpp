#include "game/battle/BattleGame.h"

#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/BattleGameOperations.h"
#include "game/client/ClientScreens.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/game/battle/BattleFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

/// Battle after battle in one process, with frames drawn between the server's messages: units,
/// traps and projectiles at the ends of the cell range (far_cells.steps, turned into messages by the
/// test game server's coders), through the client's real dispatch and the software renderer of
/// SDL's dummy video driver; each battle ends with the reset the result screen's opener does.
class BattleRunsTest : public testsupport::BattleFixture
{
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        GameClient::DestroyInstance();
        ScreenManager::DestroyInstance();
        MapPrototypeRepository::DestroyInstance();
        ClientScreens::Install(nullptr);
        BattleOperations::Install(std::make_unique<BattleGameOperations>());
        GameClient::Instance().m_sendHook = [](const IntrusivePtr<Command>&) { return true; };
        OwnPlayerData& own = OwnPlayerData::Instance();
        own.SetOwnPlayer(500, "Me");
        for (int slot = 0; slot < 3; ++slot)
            own.SetSquadUnit(slot, MakeIntrusive<Unit>(501 + static_cast<uint64_t>(slot), 500),
                             MakeIntrusive<GameContainer>(501 + static_cast<uint64_t>(slot), int16_t{20}));

        std::ifstream file(std::string(TARVIK_EVENT_RECORDS) + "/steps.txt");
        std::string name;
        std::string hex;
        while (file >> name >> hex)
        {
            std::vector<uint8_t> bytes;
            for (size_t at = 0; at + 1 < hex.size(); at += 2)
                bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
            m_steps.emplace_back(name, bytes);
        }
        ASSERT_FALSE(m_steps.empty());
    }

    void TearDown() override
    {
        BattleGame::DestroyInstance();
        BattleOperations::Install(nullptr);
        GameClient::DestroyInstance();
        ScreenManager::DestroyInstance();
        MapPrototypeRepository::DestroyInstance();
        BattleFixture::TearDown();
    }

    [[nodiscard]] static IntrusivePtr<Command> MakeCommand(const std::vector<uint8_t>& bytes)
    {
        IntrusivePtr<MemoryFile> payload = MakeIntrusive<MemoryFile>();
        payload->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        return Command::Unpack(payload);
    }

    [[nodiscard]] static IntrusivePtr<Command> StartMessage()
    {
        std::ifstream file(std::string(TARVIK_EVENT_RECORDS) + "/events.bin", std::ios::binary);
        std::vector<uint8_t> bytes = {204, 0};
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return MakeCommand(bytes);
    }

    /// Draws `frames` frames `stepMs` apart; false when the program stopped or a frame was not drawn.
    static bool DrawFrames(int frames, int64_t stepMs = 10)
    {
        hgetest::SetFrameCapture(true);
        bool drawn = true;
        for (int frame = 0; frame < frames && drawn; ++frame)
        {
            s_ticks += stepMs;
            drawn = !hgetest::StepFrame();
        }
        hgetest::SetFrameCapture(false);
        int width = 0;
        int height = 0;
        return drawn && !hgetest::LastFrame(width, height).empty() && width == kFrameWidth && height == kFrameHeight;
    }

    /// Draws frames through the window the last message holds the next one back for (a projectile's
    /// flight over the whole range lasts more than an hour), four frames over what is left of it
    /// each time: frames of the flight's start, middle and end.
    static bool DrawThroughWindow()
    {
        const BattleGame& game = BattleGame::Instance();
        for (int round = 0; round < 8 && static_cast<int64_t>(game.GetCommandWindowEnd()) > GameNow(); ++round)
        {
            const int64_t left = static_cast<int64_t>(game.GetCommandWindowEnd()) - GameNow();
            if (!DrawFrames(4, std::max<int64_t>(left / 4, 10)))
                return false;
        }
        return DrawFrames(3);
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
        BattleLink::Instance().SetStartData(StartMessage());
        game.Start();
        ASSERT_TRUE(game.IsActive());
        ASSERT_TRUE(DrawFrames(5));
        for (const auto& [name, bytes] : m_steps)
        {
            SCOPED_TRACE(name);
            ASSERT_TRUE(DrawThroughWindow());
            ASSERT_TRUE(GameClient::Instance().ProcessCommand(MakeCommand(bytes)));
            (void)game.DispatchNextCommand();
            ASSERT_FALSE(BattleLink::Instance().HasQueuedCommand(0)) << "not played";
            ASSERT_TRUE(DrawFrames(3));
        }
        ASSERT_TRUE(DrawThroughWindow()) << "the projectiles land";
        game.Reset();
        ASSERT_FALSE(game.IsActive());
        ASSERT_TRUE(DrawFrames(5));
    }
}

} // namespace
