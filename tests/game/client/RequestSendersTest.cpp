/*
 * Sends requests through the client's sender functions to a real test server (ServerSession). The
 * server's decoder writes one JSON line per message it read into messages.jsonl, and the test
 * compares those lines, in order, with lines built by Line. The cases run in a fixed sequence and
 * share state: MakeSquad sets up the squad and live units, and some cases switch the battle on or
 * off, change the turn player or set the shop value, so their order decides which sender
 * conditions pass. A case whose sender must refuse wraps the call with ! and expects no line. The
 * second test checks that SendSaveInventory sends nothing while the player's squad is missing.
 */
#include "game/client/RequestSenders.h"

#include "engine/core/BaseFile.h"
#include "engine/core/DatagramManager.h"
#include "engine/core/MemoryFile.h"
#include "game/client/BattleLink.h"
#include "game/client/BattleOperations.h"
#include "game/client/ClientScreens.h"
#include "game/client/GameClient.h"
#include "game/client/LauncherStarter.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/NewTeam.h"
#include "game/model/units/Unit.h"
#include "game/model/world/GameInfo.h"
#include "tests/engine/core/ServerSession.h"
#include "tests/game/client/ConnectionFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::ReadTextFile;
using testsupport::ServerSession;
using testsupport::TestFolder;

/// Screens that only count the player panel's refreshes.
class PanelCounter : public ClientScreens
{
public:
    // The whole sequence is expected to cause exactly one refresh.
    void UpdatePlayerPanel() override { ++m_refreshes; }
    int m_refreshes = 0;
};

/// The line the game server's own decoder records for a message read exactly to its end.
std::string Line(int id, const std::string& name, const std::string& bodyHex, const std::string& fields)
{
    // Lines are compared as whole strings, so this key order (body, complete, fields, id, name)
    // and its spacing must match the decoder's output exactly.
    return "{\"body\": \"" + bodyHex + "\", \"complete\": true, \"fields\": " + fields + ", \"id\": " +
           std::to_string(id) + ", \"name\": \"" + name + "\"}";
}

/// The bytes a record's writer produces, as hexadecimal.
std::string HexOfRecord(const std::function<void(BaseFile&)>& write)
{
    // The record is written into memory and its bytes are copied out as hex, so the expected body
    // follows the model's own Write.
    MemoryFile file;
    write(file);
    return testsupport::HexOf(std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize()));
}

IntrusivePtr<Stuff> Item(uint64_t id)
{
    // These fields match ItemHex and ItemJson, so any item made here has a known form on the wire
    // and in JSON.
    IntrusivePtr<Stuff> item = MakeIntrusive<Stuff>();
    item->SetId(id);
    item->SetPrototype(999);
    item->SetCount(1);
    item->SetAttrition(100);
    return item;
}

// An item of an unknown prototype on the wire: id, prototype 999, count 1, attrition 100, no spare.
std::string ItemHex(const std::string& idHex)
{
    // idHex must be the id's eight bytes as 16 hex digits, least significant byte first, as
    // "0700000000000000" is for 7.
    return idHex + "e703" "0100" "6400" "00";
}

std::string ItemJson(int id)
{
    // Keys appear in the same fixed order the decoder writes.
    return "{\"attrition\": 100, \"count\": 1, \"id\": " + std::to_string(id) + ", \"proto\": 999}";
}

/// The battle's units on the map as the senders ask for them: hit points and action points.
class LiveUnits : public BattleOperations
{
public:
    // Returns nullopt for an id absent from m_units; unit 103 is absent to stand for a dead unit.
    std::optional<LiveUnit> FindLiveUnit(uint64_t id) const override
    {
        const auto found = m_units.find(id);
        return found == m_units.end() ? std::nullopt : std::optional<LiveUnit>(found->second);
    }

    std::map<uint64_t, LiveUnit> m_units;
};

class RequestSendersDummyVideo : public testsupport::ConnectionFixture
{
protected:
    // The battle operations are removed before the fixture's teardown, so the LiveUnits installed
    // by MakeSquad does not carry into the next test.
    void TearDown() override
    {
        BattleOperations::Install(nullptr);
        ConnectionFixture::TearDown();
    }

    /// The own player "Bob" (500) with squad units 101, 102 and 103; in a battle where 101 is alive
    /// with 2 action points, 102 alive with none, 103 dead (off the map), and 999 (not ours) alive.
    static void MakeSquad()
    {
        OwnPlayerData& ownData = OwnPlayerData::Instance();
        ownData.SetOwnPlayer(500, "Bob");
        for (int slot = 0; slot < 3; ++slot)
        {
            const uint64_t id = 101 + static_cast<uint64_t>(slot);
            // Each unit, 101 to 103, is owned by player 500 and gets a capacity-5 container owned
            // by the unit's id.
            ownData.SetSquadUnit(slot, MakeIntrusive<Unit>(id, 500), MakeIntrusive<GameContainer>(id, int16_t{5}));
        }
        ownData.SetStorage(MakeIntrusive<GameContainer>(500, int16_t{20}));
        auto units = std::make_unique<LiveUnits>();
        // Each value is hit points then action points: 101 has 2 action points, 102 has none, and
        // 103 is missing.
        units->m_units = {{101, {10, 2}}, {102, {10, 0}}, {999, {10, 5}}};
        BattleOperations::Install(std::move(units));
    }
};

struct SenderCase
{
    const char* what;
    // Returns true when the case behaves as expected; cases that must refuse negate the sender's
    // result.
    std::function<bool()> send;
    /// Empty: the sender refuses and nothing reaches the server.
    std::string line;
};

// Every sender through a real connection: what the server's own decoder read back, byte for byte,
// and which calls its condition refuses.
TEST_F(RequestSendersDummyVideo, EachSenderWritesItsBodyAndKeepsItsCondition)
{
    const std::string messages = TestFolder() + "/messages.jsonl";
    ServerSession server;
    // --messages makes the server write its decoded lines to that file.
    ASSERT_TRUE(server.Start({}, {"--messages", messages}));
    GameClient& client = GameClient::Instance();
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
    MakeSquad();
    BattleLink& battle = BattleLink::Instance();
    OwnPlayerData& ownData = OwnPlayerData::Instance();
    auto counting = std::make_unique<PanelCounter>();
    // Taken before ownership moves into Install; it stays valid until Install(nullptr) below, and
    // it is read just before that.
    const int& panelRefreshes = counting->m_refreshes;
    ClientScreens::Install(std::move(counting));

    GameContainer offer(5, 10);
    offer.AddStuff(Item(7), -1);
    offer.AddStuff(Item(8), -1);
    // The hex spells owner 5, capacity 10, item count 2, then items 7 and 8, matching offerJson.
    const std::string offerHex = "0500000000000000" "0a00" "0200" + ItemHex("0700000000000000") + ItemHex("0800000000000000");
    const std::string offerJson = "{\"capacity\": 10, \"items\": [" + ItemJson(7) + ", " + ItemJson(8) + "], \"owner\": 5}";
    // Unit 101's id as eight little-endian bytes, the start of most battle bodies.
    const std::string unit101 = "6500000000000000";

    // The records that the model writes travel as the model writes them.
    NewTeam team;
    team.teamName = "Wolves";
    team.unitNames = {"A", "B", "C"};
    const std::string teamHex = HexOfRecord([&](BaseFile& out) { team.Write(out); });

    GameSetup setup;
    setup.info.title = "Duel";
    setup.password = "pw";
    const std::string setupHex = HexOfRecord([&](BaseFile& out) { setup.Write(out); });
    GameInfo game;
    game.gameId = 77;
    game.title = "Duel";
    const std::string gameHex = HexOfRecord([&](BaseFile& out) { game.Write(out); });

    // Order matters: the battle cases must fall between "battle starts" and "battle ends", and
    // "end it twice" relies on the turn player that the case before it set.
    const SenderCase cases[] = {
        {"create a game", [&] { return SendCreateGame(setup); },
         Line(101, "CreateGame", setupHex, "{\"setup\": \"" + setupHex + "\"}")},
        {"update a game", [&] { return SendUpdateGame(game); },
         Line(105, "UpdateGame", gameHex, "{\"game\": \"" + gameHex + "\"}")},
        {"create team", [&] { return SendCreateTeam(team); },
         Line(13, "CreateTeam", teamHex, "{\"team\": \"" + teamHex + "\"}")},
        {"select player", [] { return SendSelectPlayer(0x0102030405060708u); },
         Line(15, "SelectPlayer", "0807060504030201", "{\"player\": 72623859790382856}")},
        {"back from the shop", [] { return SendEnterLocation(0xFFFF); },
         Line(51, "EnterLocation", "ffff", "{\"area\": 65535}")},
        {"open the shop without an assortment", [] { return SendOpenShop(); },
         Line(21, "OpenShop", "00000000", "{\"value\": 0}")},
        {"open the shop again",
         [&] {
             // A non-zero value, so the body ("44332211", the same value little-endian) differs
             // from the earlier zero.
             ownData.SetShopAssortmentValue(0x11223344);
             return SendOpenShop();
         },
         Line(21, "OpenShop", "44332211", "{\"value\": 287454020}")},
        {"invite oneself", [] { return !SendTradeInvite("Bob"); }, ""},
        {"invite a name differing in case", [] { return SendTradeInvite("bob"); },
         Line(76, "TradeInvite", "0300626f62", "{\"partner\": \"bob\"}")},
        {"accept a trade", [] { return SendTradeAccept(); }, Line(77, "TradeAccept", "", "{}")},
        {"drop an item", [] { return SendDropStuff(9); },
         Line(81, "DropStuff", "0900000000000000", "{\"item\": 9}")},
        {"offer two items", [&] { return SendTradeOffer(offer); },
         Line(85, "TradeOffer", "0200" "0700000000000000" "0800000000000000",
              "{\"items\": [{\"id\": 7}, {\"id\": 8}]}")},
        {"agree", [] { return SendTradeAgreement(true); }, Line(83, "TradeAgree", "", "{}")},
        {"disagree", [] { return SendTradeAgreement(false); }, Line(84, "TradeDisagree", "", "{}")},
        {"confirm", [] { return SendTradeConfirm(); }, Line(82, "TradeConfirm", "", "{}")},
        {"cancel", [] { return SendTradeCancel(); }, Line(80, "TradeCancel", "", "{}")},
        {"join a game", [] { return SendJoinGame(5, "pw"); },
         Line(104, "JoinGame", "0500000000000000" "02007077", "{\"game\": 5, \"password\": \"pw\"}")},
        {"leave a game", [] { return SendLeaveGame(); }, Line(201, "LeaveGame", "", "{}")},
        {"ready", [] { return SendSetReady(1); }, Line(109, "SetReady", "01", "{\"ready\": 1}")},
        {"start", [] { return SendStartGame(); }, Line(110, "StartGame", "", "{}")},
        {"ban", [] { return SendKickPlayer("x", 1); },
         Line(106, "KickPlayer", "010078" "01", "{\"ban\": 1, \"name\": \"x\"}")},
        {"move a player", [] { return SendMovePlayer(2, 3); },
         Line(107, "MovePlayer", "0203", "{\"from\": 2, \"to\": 3}")},
        {"close a slot", [] { return SendSetSlotClosed(4, 1); },
         Line(108, "SetSlotClosed", "0401", "{\"closed\": 1, \"slot\": 4}")},
        {"battle starts", [&] { battle.SetActive(true); return true; }, ""},
        {"move", [] { return SendMoveUnit(101, CellPoint(-2, 3)); },
         Line(208, "MoveUnit", unit101 + "feff0300", "{\"cell\": [-2, 3], \"unit\": 101}")},
        {"move without action points", [] { return !SendMoveUnit(102, CellPoint(1, 1)); }, ""},
        {"move a dead unit", [] { return !SendMoveUnit(103, CellPoint(1, 1)); }, ""},
        {"move another's unit", [] { return !SendMoveUnit(999, CellPoint(1, 1)); }, ""},
        {"use a door", [] { return SendUseDoor(101, CellPoint(1, 2)); },
         Line(213, "UseDoor", unit101 + "01000200", "{\"cell\": [1, 2], \"unit\": 101}")},
        {"another's door", [] { return !SendUseDoor(999, CellPoint(1, 2)); }, ""},
        {"open a container", [] { return SendOpenContainer(101, 77); },
         Line(214, "OpenContainer", unit101 + "4d00000000000000", "{\"object\": 77, \"unit\": 101}")},
        {"change stuff", [&] { return SendChangeStuff(101, offer); },
         Line(215, "ChangeStuff", unit101 + offerHex, "{\"container\": " + offerJson + ", \"unit\": 101}")},
        {"inventory update", [&] { return SendInventoryUpdate(101, {1, 2, 3}, offer); },
         Line(217, "InventoryUpdate",
              unit101 + "0100000000000000" "0200000000000000" "0300000000000000" + offerHex,
              "{\"container\": " + offerJson + ", \"equipped\": [{\"id\": 1}, {\"id\": 2}, {\"id\": 3}], \"unit\": 101}")},
        {"switch weapon", [] { return SendSwitchWeapon(101); },
         Line(218, "SwitchWeapon", unit101, "{\"unit\": 101}")},
        {"attack", [] { return SendAttack(101, CellPoint(5, 6), 7); },
         Line(219, "Attack", unit101 + "05000600" "0700", "{\"cell\": [5, 6], \"unit\": 101, \"value\": 7}")},
        {"use at a cell", [] { return SendUseStuffAtCell(101, CellPoint(-1, -1), 300); },
         Line(220, "UseStuffAtCell", unit101 + "ffffffff" "2c01", "{\"cell\": [-1, -1], \"unit\": 101, \"value\": 300}")},
        {"use an item", [] { return SendUseStuff(101, 55); },
         Line(221, "UseStuff", unit101 + "3700000000000000", "{\"id\": 55, \"unit\": 101}")},
        {"another's item", [] { return !SendUseStuff(999, 55); }, ""},
        {"place a trap", [] { return SendPlaceTrap(101, 56); },
         Line(222, "PlaceTrap", unit101 + "3800000000000000", "{\"id\": 56, \"unit\": 101}")},
        {"end another's turn", [&] { battle.SetCurrentTurnPlayer(600); return !SendEndTurn(); }, ""},
        {"end the own turn", [&] { battle.SetCurrentTurnPlayer(500); return SendEndTurn(); },
         Line(212, "EndTurn", "", "{}")},
        {"end it twice", [&] { return !SendEndTurn() && battle.GetCurrentTurnPlayer() == 0; }, ""},
        {"save the inventory in a battle", [] { return !SendSaveInventory(); }, ""},
        {"battle ends", [&] { battle.SetActive(false); return true; }, ""},
        {"open a container outside", [] { return !SendOpenContainer(101, 77); }, ""},
        {"change stuff outside", [&] { return !SendChangeStuff(101, offer); }, ""},
        {"inventory update outside", [&] { return !SendInventoryUpdate(101, {1, 2, 3}, offer); }, ""},
        {"save the inventory",
         [&] {
             // Item 7 lies in the unit's container but fits no slot; item 42 is not there at all.
             ownData.GetSquadContainer(0)->AddStuff(Item(7), -1);
             // Slot 0 names item 7, which is in the container but fits no slot, and slot 2 names
             // 42, which is absent; the expected body shows all three equipped ids as 0.
             ownData.GetSquadUnit(0)->SetEquippedId(0, 7);
             ownData.GetSquadUnit(0)->SetEquippedId(2, 42);
             // Expected body: storage owner 500, capacity 20 and 0 items, then for each unit three
             // zero equipped ids (48 hex digits, 24 bytes) followed by its container; only unit
             // 101's holds item 7.
             return SendSaveInventory();
         },
         Line(57, "SaveInventory",
              "f401000000000000" "1400" "0000" + std::string(48, '0') + "6500000000000000" "0500" "0100" +
                  ItemHex("0700000000000000") + std::string(48, '0') + "6600000000000000" "0500" "0000" +
                  std::string(48, '0') + "6700000000000000" "0500" "0000",
              "{\"storage\": {\"capacity\": 20, \"items\": [], \"owner\": 500}, \"units\": ["
              "{\"container\": {\"capacity\": 5, \"items\": [" + ItemJson(7) + "], \"owner\": 101}, "
              "\"equipped\": [{\"id\": 0}, {\"id\": 0}, {\"id\": 0}]}, "
              "{\"container\": {\"capacity\": 5, \"items\": [], \"owner\": 102}, "
              "\"equipped\": [{\"id\": 0}, {\"id\": 0}, {\"id\": 0}]}, "
              "{\"container\": {\"capacity\": 5, \"items\": [], \"owner\": 103}, "
              "\"equipped\": [{\"id\": 0}, {\"id\": 0}, {\"id\": 0}]}]}")},
    };

    // Each case that carries a line adds one expected message, in the order the cases ran.
    std::vector<std::string> expected;
    for (const SenderCase& c : cases)
    {
        // Names the failing case in any assertion message raised while it runs.
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.send());
        if (!c.line.empty())
            expected.push_back(c.line);
    }
    // The save cleared both equipped ids that did not hold in the unit's own data.
    EXPECT_EQ(ownData.GetSquadUnit(0)->GetEquippedId(0), 0u);
    EXPECT_EQ(ownData.GetSquadUnit(0)->GetEquippedId(2), 0u);
    EXPECT_EQ(panelRefreshes, 1);
    ClientScreens::Install(nullptr);

    client.Disconnect();
    // The server records one Logout after the last case, although SendLogout called after
    // Disconnect reports failure.
    expected.push_back(Line(18, "Logout", "", "{}"));
    EXPECT_FALSE(SendLogout());
    // The messages file is read only after Finish has returned 0.
    EXPECT_EQ(server.Finish(), 0);

    std::vector<std::string> lines;
    std::istringstream in(ReadTextFile(messages));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // A missing or extra message fails here before the line-by-line comparison.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "message " << i;
}

// Without the player's data there is nothing to save: sending would empty the server's storage.
TEST_F(RequestSendersDummyVideo, SavingTheInventoryNeedsThePlayersData)
{
    ServerSession server;
    ASSERT_TRUE(server.Start({}));
    GameClient& client = GameClient::Instance();
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
    // There is no own player data yet, so the save is refused.
    EXPECT_FALSE(SendSaveInventory());
    OwnPlayerData::Instance().SetStorage(MakeIntrusive<GameContainer>(1, int16_t{1}));
    // A storage alone, without the squad, is still not enough to send a save.
    EXPECT_FALSE(SendSaveInventory());
    client.Disconnect();
    EXPECT_EQ(server.Finish(), 0);
    const std::vector<std::string> record = server.Record();
    ASSERT_FALSE(record.empty());
    // The server's first record is the logout datagram, so neither refused save reached it.
    EXPECT_EQ(record.front(), "DATAGRAM 05 1200");
}

} // namespace
