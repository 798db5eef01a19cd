#pragma once

#include "engine/core/Timer.h"
#include "game/battle/BattleGame.h"
#include "game/battle/BattleGameOperations.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"
#include "game/client/BattleLink.h"
#include "game/client/ClientScreens.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/Unit.h"
#include "game/model/world/GameParticipantList.h"
#include "tests/game/client/ChatFixture.h"
#include "tests/game/client/ReceivedMessage.h"
#include "tests/game/model/world/PlayerRecordBytes.h"
#include "tests/game/model/world/WireBytes.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

/// Screens that stand by name and write down the item screens the battle asks for.
class BattleRecordingScreens : public ClientScreens
{
public:
    BattleRecordingScreens(std::set<std::string>& open, std::vector<std::string>& calls) : m_open(open), m_calls(calls)
    {
    }

    bool IsOpen(const std::string& name) const override { return m_open.count(name) != 0; }
    void ShowChangeStuff(int unitSlot, int targetSlot, const IntrusivePtr<GameContainer>& container) override
    {
        m_calls.push_back("ShowChangeStuff " + std::to_string(unitSlot) + " " + std::to_string(targetSlot) + " " +
                          std::to_string(container->GetOwnerId()));
    }
    void RefreshUnitInventory() override { m_calls.push_back("RefreshUnitInventory"); }
    void OpenUnitInventory(int slot) override { m_calls.push_back("OpenUnitInventory " + std::to_string(slot)); }
    void SwitchToGameFinishScreen() override { m_calls.push_back("SwitchToGameFinishScreen"); }

private:
    std::set<std::string>& m_open;
    std::vector<std::string>& m_calls;
};

/// Battle tests: the chat fixture's language and hand-stepped clock, a battle clock of the test's
/// own (stepped with the system clock while it runs), the real battle game behind the protocol
/// layer's seam, screens that record, and requests recorded instead of sent. The own player "Me"
/// (500) has the squad units 501, 502 and 503.
class BattleGameFixture : public ChatFixture
{
protected:
    static constexpr uint64_t kOwnId = 500;
    static constexpr uint64_t kOtherId = 600;
    static constexpr uint64_t kUnitIds[3] = {501, 502, 503};

    void SetUp() override
    {
        ChatFixture::SetUp();
        OwnPlayerData::DestroyInstance();
        BattleGame::DestroyInstance();
        m_clock = MakeIntrusive<Timer>("*TestGameTimer");
        BattleGame::Instance().SetGameTimer(m_clock);
        BattleOperations::Install(std::make_unique<BattleGameOperations>());
        ClientScreens::Install(std::make_unique<BattleRecordingScreens>(m_open, m_screenCalls));
        GameClient::Instance().m_sendHook = [this](const IntrusivePtr<Command>& command) {
            m_sent.push_back(command->GetId());
            return true;
        };
        OwnPlayerData& own = OwnPlayerData::Instance();
        own.SetOwnPlayer(kOwnId, "Me");
        for (int slot = 0; slot < 3; ++slot)
        {
            const uint64_t id = kUnitIds[slot];
            own.SetSquadUnit(slot, MakeIntrusive<Unit>(id, kOwnId), MakeIntrusive<GameContainer>(id, int16_t{5}));
        }
    }

    void TearDown() override
    {
        BattleGame::DestroyInstance();
        ClientScreens::Install(nullptr);
        BattleOperations::Install(nullptr);
        OwnPlayerData::DestroyInstance();
        m_clock = nullptr;
        ChatFixture::TearDown();
    }

    /// Moves the system clock and the battle clock (while it runs) on.
    void Step(uint64_t milliseconds)
    {
        Advance(milliseconds);
        m_clock->Execute();
    }

    /// A battle unit on the map at `cell` with `hitPoints` and the two action point counters.
    static IntrusivePtr<BattleUnit> MakeUnit(uint64_t id, uint64_t owner, int16_t hitPoints, uint8_t movePoints,
                                             uint8_t commonPoints)
    {
        IntrusivePtr<BattleUnit> unit = MakeIntrusive<BattleUnit>();
        unit->SetUnit(MakeIntrusive<Unit>(id, owner));
        unit->GetCondition().hitPoints = hitPoints;
        unit->GetCondition().movePoints = movePoints;
        unit->GetCondition().commonPoints = commonPoints;
        return unit;
    }

    /// Starts a battle (active flag) with these units and the participants "Me" (500) and "Other"
    /// (600), each with `turnTime` ms of turn left.
    static void StartBattle(const BattleUnitList::Units& units, int32_t turnTime = 30000)
    {
        BattleLink::Instance().SetActive(true);
        BattleGame& game = BattleGame::Instance();
        game.SetUnitList(MakeIntrusive<BattleUnitList>(units));
        WireBytes participants;
        participants.U32(2);
        for (const auto& [id, name] : {std::pair<uint64_t, const char*>{kOwnId, "Me"}, {kOtherId, "Other"}})
        {
            participants.U8(0).U8(1).U8(0).U32(static_cast<uint32_t>(turnTime)).U32(0).U8(0);
            participants.Append(PlayerRecordBytes(id, name, {id + 1, id + 2, id + 3}, false)).U8(0);
        }
        game.SetParticipants(MakeIntrusive<GameParticipantList>(*participants.Stream()));
    }

    [[nodiscard]] static bool Dispatch(int16_t id, const WireBytes& body = WireBytes())
    {
        return GameClient::Instance().ProcessCommand(Received(id, body));
    }

    IntrusivePtr<Timer> m_clock;
    std::set<std::string> m_open;
    std::vector<std::string> m_screenCalls;
    std::vector<int16_t> m_sent;
};

} // namespace testsupport
