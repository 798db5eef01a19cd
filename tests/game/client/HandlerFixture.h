/*
 * Test doubles and wire-format builders for the handler tests. RecordingScreens and
 * RecordingBattle implement the client's screen and battle interfaces. Each call they receive
 * appends one text line to a vector owned by HandlerFixture, and tests compare those vectors with
 * the expected calls. HandlerFixture installs both recorders in SetUp and keeps raw pointers to
 * them. It writes a locations file with two areas and uninstalls everything in TearDown. The
 * static builders lay out message bodies in the order the handlers read them, and their pieces can
 * be appended to build larger messages.
 */
#pragma once

#include "game/client/BattleOperations.h"
#include "game/client/ClientScreens.h"
#include "game/model/items/GameContainer.h"
#include "game/model/map/MapDynamicObject.h"
#include "game/model/world/GameInfo.h"
#include "game/model/world/LocationManager.h"
#include "game/model/world/PreGameSlots.h"
#include "tests/game/client/ChatFixture.h"
#include "tests/game/client/ReceivedMessage.h"
#include "game/client/PlayerDetailsData.h"
#include "tests/game/model/world/PlayerRecordBytes.h"
#include "tests/game/model/world/WireBytes.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

/// Screens that stand by name and write down what the handlers ask of them.
class RecordingScreens : public ClientScreens
{
public:
    // The set and vector belong to HandlerFixture, which uninstalls these screens in TearDown,
    // before its own members go away.
    RecordingScreens(std::set<std::string>& open, std::vector<std::string>& calls) : m_open(open), m_calls(calls) {}

    // A test opens a screen by inserting its name into the fixture's set.
    bool IsOpen(const std::string& name) const override { return m_open.count(name) != 0; }
    void RefreshLocation() override { m_calls.push_back("RefreshLocation"); }
    void UpdatePlayerPanel() override { m_calls.push_back("UpdatePlayerPanel"); }
    void UpdateAreas(int online) override { m_calls.push_back("UpdateAreas " + std::to_string(online)); }
    void OnTradeRequest(const std::string& name) override { m_calls.push_back("OnTradeRequest " + name); }
    void ClearGameList() override { m_calls.push_back("ClearGameList"); }
    void AddGame(const GameInfo& game, bool password) override
    {
        // The password flag adds " locked", so a test can tell locked games from open ones.
        m_calls.push_back("AddGame " + game.title + (password ? " locked" : ""));
    }
    void SwitchToMakeTeamScreen() override { m_calls.push_back("SwitchToMakeTeamScreen"); }
    void SwitchToLocationScreen() override { m_calls.push_back("SwitchToLocationScreen"); }
    void SwitchToShopScreen(uint64_t money, uint16_t places) override
    {
        m_calls.push_back("SwitchToShopScreen " + std::to_string(money) + " " + std::to_string(places));
    }
    void SwitchToTradeScreen() override { m_calls.push_back("SwitchToTradeScreen"); }
    void SwitchToPreGameScreen(const GameInfo& game, const PreGameSlots& slots) override
    {
        // Only the title and the first slot value are recorded.
        m_calls.push_back("SwitchToPreGameScreen " + game.title + " " + std::to_string(slots.values[0]));
    }
    void SwitchToGameScreen() override { m_calls.push_back("SwitchToGameScreen"); }
    void SwitchToGameFinishScreen() override { m_calls.push_back("SwitchToGameFinishScreen"); }
    void RefreshShop(uint64_t money, uint16_t places) override
    {
        m_calls.push_back("RefreshShop " + std::to_string(money) + " " + std::to_string(places));
    }
    void UpdatePreGame(const GameInfo& game, const PreGameSlots& slots) override
    {
        m_calls.push_back("UpdatePreGame " + game.title + " " + std::to_string(slots.values[0]));
    }
    void ShowPlayerInfo(const IntrusivePtr<PlayerDetailsData>& details) override
    {
        // The details are kept so that a test can inspect them after the call.
        m_details = details;
        m_calls.push_back("ShowPlayerInfo " + details->player->GetName());
    }
    void SetTradeState(int state) override { m_calls.push_back("SetTradeState " + std::to_string(state)); }
    bool SetTradeOwnContainer(const IntrusivePtr<GameContainer>& container) override
    {
        m_calls.push_back("SetTradeOwnContainer " + std::to_string(container->GetOwnerId()));
        // Every container is accepted.
        return true;
    }
    void OnTradeUpdate(const IntrusivePtr<GameContainer>& offer, uint16_t places) override
    {
        m_calls.push_back("OnTradeUpdate " + std::to_string(offer->GetOwnerId()) + " " + std::to_string(places));
    }
    void AddTradeChatLine(const std::string& text) override { m_calls.push_back("AddTradeChatLine " + text); }
    void ShowChangeStuff(int unitSlot, int targetSlot, const IntrusivePtr<GameContainer>& container) override
    {
        m_calls.push_back("ShowChangeStuff " + std::to_string(unitSlot) + " " + std::to_string(targetSlot) + " " +
                          std::to_string(container->GetOwnerId()));
    }
    void RefreshUnitInventory() override { m_calls.push_back("RefreshUnitInventory"); }

    IntrusivePtr<PlayerDetailsData> m_details;

private:
    std::set<std::string>& m_open;
    std::vector<std::string>& m_calls;
};

/// A battle game that writes down the operations the battle messages call.
class RecordingBattle : public BattleOperations
{
public:
    explicit RecordingBattle(std::vector<std::string>& calls) : m_calls(calls) {}

    /// A unit on the battle map with these hit points and action points (both counters).
    void SetLiveUnit(uint64_t id, int hitPoints, int actionPoints) { m_liveUnits[id] = {hitPoints, actionPoints}; }
    // Returns a copy of the stored counters for a known id, and nullopt for any other id.
    std::optional<LiveUnit> FindLiveUnit(uint64_t id) const override
    {
        const auto found = m_liveUnits.find(id);
        return found == m_liveUnits.end() ? std::nullopt : std::optional<LiveUnit>(found->second);
    }

    void OnPlayerQuit(uint64_t id) override { Add("OnPlayerQuit", {id}); }
    void SetParticipantValue(uint64_t id, int32_t value) override { Add("SetParticipantValue", {id, Signed(value)}); }
    void SetUnitStateBlock(uint64_t id, const UnitStateBlock& block) override
    {
        // Only the block's first and last values are recorded, which is enough to show where the
        // block starts and ends in the body.
        Add("SetUnitStateBlock", {id, block.front(), block.back()});
    }
    void SetUnitStatusBytes(uint64_t id, uint8_t a, uint8_t b) override { Add("SetUnitStatusBytes", {id, a, b}); }
    void OnAttackResult(uint64_t id, const ConditionBlock& block, uint8_t a, uint8_t b) override
    {
        Add("OnAttackResult", {id, block.front(), block.back(), a, b});
    }
    void OnStatusEffects(const StatusEffectRecord& record) override
    {
        Add("OnStatusEffects", {record.front(), record.back()});
    }
    void OnMapObjects(const MapObjectList& objects) override
    {
        std::vector<uint64_t> values;
        // Object ids are recorded in the order the handler passes them.
        for (const IntrusivePtr<MapDynamicObject>& object : objects)
            values.push_back(object->GetId());
        Add("OnMapObjects", values);
    }
    void OnTurnChange(uint64_t id, int32_t value) override { Add("OnTurnChange", {id, Signed(value)}); }
    void ClearParticipantField(uint64_t id) override { Add("ClearParticipantField", {id}); }
    void CloseTaskScreens() override { Add("CloseTaskScreens", {}); }
    void ClearPendingObject() override { Add("ClearPendingObject", {}); }
    void UpdatePathPreview(int mode) override { Add("UpdatePathPreview", {static_cast<uint64_t>(mode)}); }
    void SpendActionPoints(uint64_t id, int points) override { Add("SpendActionPoints", {id, Signed(points)}); }
    void OnSquadInventoryChanged(int slot, uint64_t id) override
    {
        Add("OnSquadInventoryChanged", {static_cast<uint64_t>(slot), id});
    }
    void OnWeaponSwitched(uint64_t id) override { Add("OnWeaponSwitched", {id}); }
    void OnUseStuffAtCell(uint64_t id, CellPoint cell, uint16_t prototype) override
    {
        Add("OnUseStuffAtCell", {id, Signed(cell.x), Signed(cell.y), prototype});
    }
    void ConsumeStuff(uint64_t id, uint64_t item) override { Add("ConsumeStuff", {id, item}); }
    void OnTrapPlaced(uint64_t owner, uint16_t a, uint16_t b, uint64_t trap, uint16_t c) override
    {
        Add("OnTrapPlaced", {owner, a, b, trap, c});
    }

private:
    // Sign-extends first, so that Add's cast back to int64 prints -2 for an int32 of -2, not
    // 4294967294.
    static uint64_t Signed(int64_t value) { return static_cast<uint64_t>(value); }
    void Add(const std::string& name, const std::vector<uint64_t>& values)
    {
        std::string call = name;
        for (uint64_t value : values)
            call += " " + std::to_string(static_cast<int64_t>(value));
        m_calls.push_back(call);
    }

    std::vector<std::string>& m_calls;
    // Keyed by unit id; a second SetLiveUnit for the same id overwrites the first.
    std::map<uint64_t, LiveUnit> m_liveUnits;
};

/// Handler tests: the chat fixture's language and clock, screens and a battle game that record
/// what the handlers call, and the wire forms of the records the server sends, written by hand.
class HandlerFixture : public ChatFixture
{
protected:
    // The own player's id. The three unit ids fill squad slots 0 to 2 in this order.
    static constexpr uint64_t kOwnId = 500;
    static constexpr uint64_t kUnitIds[3] = {501, 502, 503};

    void SetUp() override
    {
        ChatFixture::SetUp();
        auto screens = std::make_unique<RecordingScreens>(m_open, m_screenCalls);
        // The raw pointer is taken before the ownership moves into the install, so tests can still
        // reach the recorder.
        m_screens = screens.get();
        ClientScreens::Install(std::move(screens));
        auto battle = std::make_unique<RecordingBattle>(m_battleCalls);
        m_battle = battle.get();
        BattleOperations::Install(std::move(battle));
        // Writes world 1 with areas 10 and 11, so that code loading the locations finds a world.
        // TearDown destroys the LocationManager so the next test loads it afresh.
        Write("data/preset/locations.xml",
              "<locations><world><id>1</id>" + Area(10) + Area(11) + "</world></locations>");
    }

    void TearDown() override
    {
        // The recorders are removed before the chat fixture tears down, while the vectors they
        // write to still exist.
        ClientScreens::Install(nullptr);
        BattleOperations::Install(nullptr);
        LocationManager::DestroyInstance();
        ChatFixture::TearDown();
    }

    /// An area of the locations file with one map setting.
    static std::string Area(int id)
    {
        return "<area><id>" + std::to_string(id) +
               "</id><requiredlevel>0</requiredlevel><setting><chance>1</chance><settingid>1</settingid></setting></area>";
    }

    [[nodiscard]] static bool Dispatch(int16_t id, const WireBytes& body = WireBytes())
    {
        // Returns the handler's result for a message with this id and body; nodiscard makes each
        // test use the result.
        return GameClient::Instance().ProcessCommand(Received(id, body));
    }

    /// A unit record without its details: id, owner, name, three equipped ids, the appearance.
    static WireBytes UnitBytes(uint64_t id, const std::string& name, uint64_t equipped = 0)
    {
        WireBytes bytes;
        // Only the first of the three equipped ids can be set; the other two are zero.
        bytes.U64(id).U64(kOwnId).Str(name).U64(equipped).U64(0).U64(0);
        // 13 * 4 * 2 + 13 * 8 = 208 zero bytes fill the rest of the record before the appearance
        // byte.
        bytes.Fill(13 * 4 * 2 + 13 * 8, 0);
        return bytes.U8(1);
    }

    /// A container without items.
    static WireBytes ContainerBytes(uint64_t id, uint16_t capacity)
    {
        // The trailing zero leaves the item list empty.
        return WireBytes().U64(id).U16(capacity).U16(0);
    }

    /// An online player entry: name, level, clan, male flag, flags, byte E, silence end.
    static WireBytes OnlinePlayerBytes(const std::string& name, uint64_t silencedUntil)
    {
        return WireBytes().Str(name).U8(3).U16(0).U8(1).U8(0).U8(0).U64(silencedUntil);
    }

    /// Message 16's body for the own player `name` with units 501..503.
    static WireBytes PlayerDataBytes(const std::string& name = "Me")
    {
        // After the player record come the 40-place container 900 and then each unit, each
        // followed by its own 5-place container.
        WireBytes bytes = PlayerRecordBytes(kOwnId, name, {kUnitIds[0], kUnitIds[1], kUnitIds[2]}, false);
        bytes.Append(ContainerBytes(900, 40));
        for (int slot = 0; slot < 3; ++slot)
            bytes.Append(UnitBytes(kUnitIds[slot], "Unit" + std::to_string(slot)))
                .Append(ContainerBytes(kUnitIds[slot], 5));
        return bytes;
    }

    /// Sends message 16 through the dispatch.
    static void ReceiveOwnPlayer() { ASSERT_TRUE(Dispatch(16, PlayerDataBytes())); }

    // Names of the screens that IsOpen reports as open.
    std::set<std::string> m_open;
    std::vector<std::string> m_screenCalls;
    std::vector<std::string> m_battleCalls;
    // Both pointers are non-owning; they are valid only between SetUp and TearDown.
    RecordingScreens* m_screens = nullptr;
    RecordingBattle* m_battle = nullptr;
};

} // namespace testsupport
