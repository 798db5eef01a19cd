#include "game/client/MessageTable.h"

#include "engine/core/BaseFile.h"
#include "engine/core/MemoryFile.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "game/client/BattleLink.h"
#include "game/client/ClientScreens.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/ScreenNameTable.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/Unit.h"
#include "game/model/world/GameInfo.h"
#include "game/model/world/PlayerInfo.h"
#include "tests/engine/core/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace {

using Route = GameClient::ERoute;

/// A received message: the payload (id, then body) unpacked as the client unpacks a datagram.
IntrusivePtr<Command> Received(int16_t id, const std::vector<uint8_t>& body)
{
    IntrusivePtr<MemoryFile> payload = MakeIntrusive<MemoryFile>();
    *payload << id;
    if (!body.empty())
        payload->Write(body.data(), static_cast<int32_t>(body.size()));
    return Command::Unpack(payload);
}

/// Screens that stand by name and do nothing else.
class StandingScreens : public ClientScreens
{
public:
    explicit StandingScreens(std::set<std::string>& open) : m_open(open) {}
    bool IsOpen(const std::string& name) const override { return m_open.count(name) != 0; }

private:
    std::set<std::string>& m_open;
};

class MessageDispatch : public ::testing::Test
{
protected:
    void SetUp() override { BaseFile::SetShortStringLengths(true); }
    void TearDown() override
    {
        ClientScreens::Install(nullptr);
        GameClient::DestroyInstance();
        BattleLink::DestroyInstance();
        OwnPlayerData::DestroyInstance();
        // Items look their prototypes up, which loads the repository with its nodes: released
        // before the drawing layer goes at exit.
        PrototypeRepository::DestroyInstance();
        NodeManager::DestroyInstance();
        BaseFile::SetShortStringLengths(false);
    }

    /// The lobby stands and the own player's record (with unit 11 in its squad) has arrived, so
    /// that the handlers that need them read their bodies.
    void StandInTheLobby()
    {
        m_open.insert(ScreenName(ScreenNameTable::kLocationScreen));
        ClientScreens::Install(std::make_unique<StandingScreens>(m_open));
        OwnPlayerData& ownData = OwnPlayerData::Instance();
        ownData.SetOwnPlayerInfo(MakeIntrusive<PlayerInfo>(0, "Me", 1));
        ownData.SetSquadUnit(0, MakeIntrusive<Unit>(11, 12), MakeIntrusive<GameContainer>(11, 10));
    }

    [[nodiscard]] int Count(const std::string& text) const
    {
        const std::vector<std::string> lines = m_log.Messages();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    testsupport::LogCapture m_log;
    std::set<std::string> m_open;
};

struct RouteCase
{
    int16_t id;
    Route outside;
    Route inBattle;
};

// Outside a battle the lobby table decides; while a battle runs every id from 200 to 223 goes to
// the battle queue, whether the battle plays it (201), drops it (204, 223) or the server never
// sends it (200).
TEST_F(MessageDispatch, RoutesEachIdByTheBattleFlag)
{
    const RouteCase cases[] = {
        {9, Route::Lobby, Route::Lobby},           {15, Route::Ignored, Route::Ignored},
        {17, Route::Lobby, Route::Lobby},          {83, Route::Lobby, Route::Lobby},
        {103, Route::Lobby, Route::Lobby},         {7, Route::Unknown, Route::Unknown},
        {13, Route::Unknown, Route::Unknown},      {199, Route::Unknown, Route::Unknown},
        {200, Route::Unknown, Route::BattleQueue}, {201, Route::Unknown, Route::BattleQueue},
        {202, Route::Unknown, Route::BattleQueue}, {204, Route::Lobby, Route::BattleQueue},
        {208, Route::Unknown, Route::BattleQueue}, {222, Route::Unknown, Route::BattleQueue},
        {223, Route::Unknown, Route::BattleQueue}, {224, Route::Unknown, Route::Unknown},
        {-1, Route::Unknown, Route::Unknown},
    };
    GameClient& client = GameClient::Instance();
    for (const RouteCase& c : cases)
    {
        SCOPED_TRACE(c.id);
        BattleLink::Instance().SetActive(false);
        EXPECT_EQ(client.Route(c.id), c.outside);
        BattleLink::Instance().SetActive(true);
        EXPECT_EQ(client.Route(c.id), c.inBattle);
    }
}

// Every id of the lobby path has its handler; the battle ones have none at the client.
TEST_F(MessageDispatch, TheTableHoldsTheServerMessagesOnce)
{
    const std::vector<int16_t> lobby = {9, 15, 16, 17, 18, 19, 20, 21, 51, 52, 53, 54, 55, 76,
                                        77, 78, 82, 83, 84, 85, 102, 103, 204};
    const std::vector<int16_t> battle = {201, 202, 203, 205, 206, 207, 209, 210, 211, 212, 216, 217, 218, 220, 221, 222};
    std::vector<int16_t> seenLobby;
    std::vector<int16_t> seenBattle;
    for (const ServerMessageEntry& entry : GetServerMessageTable())
    {
        (entry.path == EMessagePath::Battle ? seenBattle : seenLobby).push_back(entry.id);
        EXPECT_EQ(entry.handler == nullptr, entry.path == EMessagePath::Battle) << entry.id;
        EXPECT_EQ(FindServerMessage(entry.id), &entry);
    }
    EXPECT_EQ(seenLobby, lobby);
    EXPECT_EQ(seenBattle, battle);
}

TEST_F(MessageDispatch, BattleMessagesAreQueuedAndTheFinishHoldsTheDispatch)
{
    GameClient& client = GameClient::Instance();
    BattleLink& battle = BattleLink::Instance();
    battle.SetActive(true);
    EXPECT_TRUE(client.ProcessCommand(Received(204, {1, 2, 3})));
    EXPECT_FALSE(client.IsHeld());
    EXPECT_TRUE(client.ProcessCommand(Received(223, {})));
    EXPECT_TRUE(client.ProcessCommand(Received(202, std::vector<uint8_t>(28, 0))));
    EXPECT_TRUE(client.IsHeld());
    ASSERT_EQ(battle.GetQueueSize(), 3u);
    EXPECT_EQ(battle.PopCommand()->GetId(), 204);
    EXPECT_EQ(battle.PopCommand()->GetId(), 223);
    EXPECT_EQ(battle.PopCommand()->GetBodySize(), 28);
    EXPECT_FALSE(m_log.Contains("unknown command"));

    // Outside the battle the same ids take the lobby road.
    battle.SetActive(false);
    client.SetHold(false);
    EXPECT_FALSE(client.ProcessCommand(Received(223, {})));
    EXPECT_TRUE(m_log.Contains("Warning: Client: unknown command: 223"));
    EXPECT_FALSE(client.ProcessCommand(Received(202, std::vector<uint8_t>(28, 0))));
    EXPECT_FALSE(client.IsHeld());
    EXPECT_EQ(battle.GetQueueSize(), 0u);
    // Outside a battle 204 starts one: the message is kept whole as the start data.
    const IntrusivePtr<Command> start = Received(204, {1});
    EXPECT_TRUE(client.ProcessCommand(start));
    EXPECT_EQ(battle.GetStartData(), start);
    EXPECT_EQ(Count("Hint: CLIENT: game started"), 1);
}

// Message 53 (a name) exactly, with one byte more and with one byte less.
TEST_F(MessageDispatch, ABodyIsAppliedOnlyWhenReadExactlyToItsEnd)
{
    GameClient& client = GameClient::Instance();
    EXPECT_TRUE(client.ProcessCommand(Received(53, {2, 0, 'a', 'b'})));
    EXPECT_TRUE(m_log.Contains("Hint: ----- Command: 53, size: 4"));

    EXPECT_FALSE(client.ProcessCommand(Received(53, {2, 0, 'a', 'b', 'c'})));
    EXPECT_EQ(Count("Warning: ---->>>  Stream has unprocessed data: 1"), 1);

    // The string's last byte is missing: a short read is a failed check, not a pass.
    EXPECT_FALSE(client.ProcessCommand(Received(53, {2, 0, 'a'})));
    EXPECT_EQ(Count("Warning: ---->>>  Stream read past its end: command 53"), 1);
}

struct BadBodyCase
{
    const char* what;
    int16_t id;
    std::vector<uint8_t> body;
    const char* logged;
};

// Bad input from the server: logged once, dropped, and the next message is dispatched as usual.
TEST_F(MessageDispatch, BadBodiesAreLoggedOnceAndDropped)
{
    const BadBodyCase cases[] = {
        {"a count far beyond the body", 9, {0xE8, 0x03, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, "read past its end: command 9"},
        {"a negative count reads no entries", 55, {0xFF, 0xFF, 7}, "unprocessed data: 1"},
        {"a container whose count exceeds its items", 78, {1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 100, 0},
         "read past its end: command 78"},
        {"an offer cut inside its container", 85, {3, 0, 1, 0, 0}, "read past its end: command 85"},
        {"a message without its body", 53, {}, "Client: command without body: 53"},
        {"a trade accept with a body", 77, {0}, "unprocessed data: 1"},
        {"the world list cut short", 55, {2, 0, 1, 0, 2, 0, 3, 0, 4}, "read past its end: command 55"},
        {"a chat line cut short", 54, {1, 0, 'a', 1, 0}, "read past its end: command 54"},
        {"an unknown id", 1000, {1}, "Client: unknown command: 1000"},
        {"a player record cut short", 16, {1, 2}, "read past its end: command 16"},
        {"a game list whose count exceeds its games", 102, {5, 0}, "read past its end: command 102"},
        {"an online list whose count exceeds its players", 51, {1, 0, 3, 0}, "read past its end: command 51"},
        {"a shop assortment cut short", 21, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 7, 0}, "read past its end: command 21"},
        // Money, free places, has assortment, stamp, three parts announced, one sent (no items, an
        // empty root category).
        {"an assortment with fewer parts than announced", 21,
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 9, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "read past its end: command 21"},
    };
    StandInTheLobby();
    GameClient& client = GameClient::Instance();
    for (const BadBodyCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int before = Count(c.logged);
        EXPECT_FALSE(client.ProcessCommand(Received(c.id, c.body)));
        EXPECT_EQ(Count(c.logged), before + 1);
        EXPECT_TRUE(client.ProcessCommand(Received(53, {1, 0, 'x'})));
    }
    // The stream's own warning comes once per message, however many fields lay past the end.
    EXPECT_EQ(Count("Trying to read data out file bounds."), 10);
}

/// A body written by the model's own writers.
std::vector<uint8_t> Written(const std::function<void(BaseFile&)>& write)
{
    MemoryFile file;
    write(file);
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Well-formed bodies of the lobby messages, written field by field or by the model's writers, pass
// their handlers' checks: the readers take exactly what the records hold.
TEST_F(MessageDispatch, WellFormedBodiesPassTheirChecks)
{
    GameContainer container(5, 10);
    const IntrusivePtr<Stuff> item = MakeIntrusive<Stuff>();
    item->SetId(7);
    container.AddStuff(item, -1);
    const std::vector<uint8_t> containerBytes = Written([&](BaseFile& out) { container.Write(out); });
    GameInfo game;
    game.title = "Duel";
    std::vector<uint8_t> gameList = {1, 0};
    const std::vector<uint8_t> gameBytes = Written([&](BaseFile& out) { game.Write(out); });
    gameList.insert(gameList.end(), gameBytes.begin(), gameBytes.end());
    gameList.push_back(1);
    std::vector<uint8_t> preGame = gameBytes;
    preGame.resize(preGame.size() + 20, 0);
    // Money, free places, has assortment, stamp, three parts: no items, an empty root category.
    std::vector<uint8_t> shop = {0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 1, 9, 0, 0, 0, 3, 0};
    shop.resize(shop.size() + 3 * 12, 0);
    std::vector<uint8_t> offer = {4, 0};
    offer.insert(offer.end(), containerBytes.begin(), containerBytes.end());

    const std::pair<int16_t, std::vector<uint8_t>> cases[] = {
        {9, {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 'a', 3, 0}},
        {20, Written([](BaseFile& out) { Unit(11, 12).Write(out, true); })},
        {21, {0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0}},
        {21, shop},
        {51, {3, 0, 0, 0}},
        {54, {1, 0, 'a', 0, 0, 2, 0, 'h', 'i'}},
        {55, {1, 0, 1, 0, 0xFF, 0xFF, 2, 0}},
        {76, {1, 0, 'p'}},
        {78, containerBytes},
        {85, offer},
        {102, gameList},
        {103, preGame},
    };
    StandInTheLobby();
    GameClient& client = GameClient::Instance();
    for (const auto& [id, body] : cases)
    {
        SCOPED_TRACE(id);
        // An invitation is for the lobby alone; the trade's own messages need the trade screen.
        if (id == 78)
        {
            m_open.insert(ScreenName(ScreenNameTable::kTradeScreen));
            // The trade takes the storage's container: the own storage is owner 5's.
            OwnPlayerData::Instance().SetStorage(MakeIntrusive<GameContainer>(5, int16_t{10}));
        }
        EXPECT_TRUE(client.ProcessCommand(Received(id, body)));
    }
    EXPECT_FALSE(m_log.Contains("Stream"));
}

// The two trade results share one handler and do not read the body (without a trade screen they
// do nothing and say false); 15 is accepted unread.
TEST_F(MessageDispatch, TradeResultsAndSelectPlayerDoNotReadTheirBodies)
{
    GameClient& client = GameClient::Instance();
    EXPECT_FALSE(client.ProcessCommand(Received(83, {1, 2})));
    EXPECT_FALSE(client.ProcessCommand(Received(84, {})));
    EXPECT_TRUE(client.ProcessCommand(Received(15, {9, 9, 9})));
    EXPECT_FALSE(m_log.Contains("unprocessed"));
    // A kick with a reason shows its box over the screens: the connection tests run it with them.
    EXPECT_FALSE(client.ProcessCommand(Received(18, {3, 4})));
    EXPECT_TRUE(client.ProcessCommand(Received(18, {})));
}

} // namespace
