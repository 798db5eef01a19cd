#pragma once

#include "engine/core/MemoryFile.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/BattleGame.h"
#include "game/battle/BattleGameOperations.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"
#include "game/client/BattleLink.h"
#include "game/client/BattleOperations.h"
#include "game/client/ClientScreens.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/items/GameContainer.h"
#include "game/model/map/MapPrototypeRepository.h"
#include "game/model/units/Unit.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/game/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

/// The battle fixture for battles started from the start data that the test game server's coders
/// wrote, as message 204 through the client's real dispatch: a fresh client whose requests are
/// dropped, a fresh screen manager and map prototypes, and the default screens. The own player and
/// his squad are the test's to set (`SetOwnSquad`).
class BattleStartFixture : public BattleFixture
{
protected:
    static constexpr uint64_t kOwnId = 500;

    void SetUp() override
    {
        BattleFixture::SetUp();
        GameClient::DestroyInstance();
        ScreenManager::DestroyInstance();
        MapPrototypeRepository::DestroyInstance();
        ClientScreens::Install(nullptr);
        GameClient::Instance().m_sendHook = [](const IntrusivePtr<Command>&) { return true; };
    }

    void TearDown() override
    {
        BattleGame::DestroyInstance();
        ClientScreens::Install(nullptr);
        BattleOperations::Install(nullptr);
        GameClient::DestroyInstance();
        ScreenManager::DestroyInstance();
        MapPrototypeRepository::DestroyInstance();
        BattleFixture::TearDown();
    }

    /// The own player "Me" (kOwnId) and his squad 501..503, each unit with a container of
    /// `capacity`.
    static void SetOwnSquad(int16_t capacity)
    {
        OwnPlayerData& own = OwnPlayerData::Instance();
        own.SetOwnPlayer(kOwnId, "Me");
        for (int slot = 0; slot < 3; ++slot)
        {
            const uint64_t id = kOwnId + 1 + static_cast<uint64_t>(slot);
            own.SetSquadUnit(slot, MakeIntrusive<Unit>(id, kOwnId), MakeIntrusive<GameContainer>(id, capacity));
        }
    }

    /// The message that the receiver makes of these bytes (its id first).
    [[nodiscard]] static IntrusivePtr<Command> MakeCommand(const std::vector<uint8_t>& bytes)
    {
        IntrusivePtr<MemoryFile> payload = MakeIntrusive<MemoryFile>();
        payload->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        return Command::Unpack(payload);
    }

    /// Message 204 with the bytes of a start data file, as the receiver makes it.
    [[nodiscard]] static IntrusivePtr<Command> StartMessage(const std::string& file)
    {
        const IntrusivePtr<MemoryFile> records = Records(file);
        IntrusivePtr<MemoryFile> payload = MakeIntrusive<MemoryFile>();
        const int16_t id = 204;
        payload->Write(&id, 2);
        payload->Write(records->GetData(), records->GetSize());
        return Command::Unpack(payload);
    }

    /// Stores the start data and starts the battle as the opener does.
    static void StartWith(const std::string& file)
    {
        BattleLink::Instance().SetStartData(StartMessage(file));
        BattleGame::Instance().Start();
    }

    /// Draws `frames` frames `stepMs` apart (the frame runs the timers, the screens' tasks and the
    /// scene) and gives the last one's pixels, row by row; empty when the program stopped or a frame
    /// was not kFrameWidth x kFrameHeight.
    [[nodiscard]] static std::vector<uint32_t> DrawFrames(int frames, int64_t stepMs = 10)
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
        std::vector<uint32_t> pixels = hgetest::LastFrame(width, height);
        if (!drawn || width != kFrameWidth || height != kFrameHeight)
            pixels.clear();
        return pixels;
    }

    [[nodiscard]] static IntrusivePtr<BattleUnit> UnitOf(uint64_t id)
    {
        return BattleGame::Instance().GetUnitList()->FindUnit(id);
    }
};

/// The battles of the event tests: their messages come from the test game server's coders
/// (event_records.py over a steps file writes "steps.txt" and the start data "events.bin") and go
/// through the client's real dispatch, with the battle game behind the battle messages' handlers.
/// The own squad's containers have a capacity of 20; the battle is not started yet.
class BattleEventsFixture : public BattleStartFixture
{
protected:
    void SetUp() override
    {
        BattleStartFixture::SetUp();
        BattleOperations::Install(std::make_unique<BattleGameOperations>());
        SetOwnSquad(20);
    }

    /// Stores the start data of the steps' battle and starts it as the opener does.
    static void StartBattle() { StartWith("events.bin"); }

    /// The steps that the test game server's coders wrote beside the start data ("steps.txt": a
    /// name and the message's bytes in hex a line), in the file's order.
    [[nodiscard]] static std::vector<std::pair<std::string, std::vector<uint8_t>>> ReadSteps()
    {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> steps;
        std::ifstream file(std::string(TARVIK_BATTLE_RECORDS) + "/steps.txt");
        std::string name;
        std::string hex;
        while (file >> name >> hex)
        {
            std::vector<uint8_t> bytes;
            for (size_t at = 0; at + 1 < hex.size(); at += 2)
                bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
            steps.emplace_back(name, bytes);
        }
        return steps;
    }
};

} // namespace testsupport
