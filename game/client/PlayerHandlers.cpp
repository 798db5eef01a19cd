/*
 * Turns the server's player and location messages into client state. Most handlers take the
 * command's body through RequireBody and read it into fresh local records. Only after
 * CheckStreamEnd has confirmed that the body was used up exactly do they write to OwnPlayerData,
 * GameClient, LocationManager or the screens. The account's player list lives in a function-local
 * static that message 9 replaces as a whole. Handlers that change the own record first ask
 * HasOwnPlayer, because message 16 must have been applied before them. Lobby refreshes go through
 * two helpers that do nothing unless the location screen is open.
 */
#include "game/client/PlayerHandlers.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/PlatformUtils.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/client/BattleLink.h"
#include "game/client/ClientScreens.h"
#include "game/client/Command.h"
#include "game/client/ErrorMessage.h"
#include "game/client/GameClient.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/PlayerDetailsData.h"
#include "game/client/RequestSenders.h"
#include "game/client/ScreenNameTable.h"
#include "game/client/ServerTimeSync.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/Unit.h"
#include "game/model/units/UnitSkills.h"
#include "game/model/units/UnitStats.h"
#include "game/model/world/LocationArea.h"
#include "game/model/world/LocationManager.h"
#include "game/model/world/OnlinePlayer.h"
#include "game/model/world/OnlinePlayerList.h"
#include "game/model/world/PlayerInfo.h"

#include <array>
#include <string>
#include <vector>

namespace {

/// The index of "maxstuffcount" in a unit's computed stats.
constexpr size_t kMaxStuffCountStat = 1;

// One entry of message 55. All entries are held until the whole body has been checked, so no area
// counter changes for a body that turns out short.
struct AreaInfo
{
    uint16_t areaId = 0;
    int16_t players = 0;
    // Stored as the area's second counter.
    uint16_t clanId = 0;
};

/// The account's players as message 9 listed them last; only the first one's id is used.
std::vector<IntrusivePtr<PlayerInfo>>& PlayerList()
{
    // A function-local static, built on first use and alive until the program exits. The handler
    // that fills it and GetAccountPlayers share it.
    static std::vector<IntrusivePtr<PlayerInfo>> players;
    return players;
}

// Both conditions must hold: no battle is running and the location screen is open. In any other
// case nothing happens.
void UpdateLobbyPlayerPanel()
{
    if (!BattleLink::Instance().IsActive() && ClientScreens::Get().IsOpen(ScreenName(ScreenNameTable::kLocationScreen)))
        ClientScreens::Get().UpdatePlayerPanel();
}

// Unlike UpdateLobbyPlayerPanel, this ignores the battle link: an open location screen is the only
// condition.
void RefreshLobby()
{
    if (ClientScreens::Get().IsOpen(ScreenName(ScreenNameTable::kLocationScreen)))
        ClientScreens::Get().RefreshLocation();
}

/// The text of a kick by the server.
const char* LogoutText(uint8_t reason)
{
    // Proceed_Logout never calls this for reason 0, which shuts the client down instead. Any
    // reason above 3 gets the generic text.
    switch (reason)
    {
    case 1:
        return "Second client detected";
    case 2:
        return "You banned for a time";
    case 3:
        return "Server shutdown - need exit";
    default:
        return "Game will be closed";
    }
}

} // namespace

bool HasOwnPlayer(const Command& command)
{
    // Within these handlers, only Proceed_Player_Data sets this record, so null here means message
    // 16 has not been applied yet.
    if (OwnPlayerData::Instance().GetOwnPlayerInfo())
        return true;
    *GetLog() << LogLevel::Warning << "Client: command " << command.GetId()
              << " before the own player's data: dropped" << LogEnd();
    return false;
}

const std::vector<IntrusivePtr<PlayerInfo>>& GetAccountPlayers()
{
    return PlayerList();
}

bool Proceed_Enter_Game_Server(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    // Only the accept byte is read before deciding. A refusal returns without CheckStreamEnd, so
    // bytes after a zero are never inspected.
    uint8_t accepted = 0;
    *body >> accepted;
    if (accepted == 0)
    {
        ShowErrorMessage("Error: cannot enter GameServer", true, true);
        return false;
    }

    // These defaults can only survive a short body, and CheckStreamEnd then drops the message, so
    // they never reach the client.
    uint8_t male = 1;
    uint64_t serverTime = 0;
    *body >> male >> serverTime;
    if (!CheckStreamEnd(*command))
        return false;
    GameClient& client = GameClient::Instance();
    client.GetAuthorizationInfo().m_male = male;
    *GetLog() << LogLevel::Hint << "Ticket used." << LogEnd();
    client.SetEntered(true);
    // Local time, as every comparison with the silence end and the server clock reads it.
    client.SetServerTimeSync(MakeIntrusive<ServerTimeSync>(serverTime, GetFileTimeNow(true)));
    SoundManager::Instance().Play("/sound/player_enter_game.ogg");
    // Proceed_Player_List releases this hold when the account has at least one player.
    client.SetHold(true);
    return true;
}

bool Proceed_Player_List(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    // The count is signed, so zero or a negative count gives an empty list. The overrun test stops
    // a count larger than the body: with count 500 and two entries' bytes, the loop stops after
    // the first read past the end, and CheckStreamEnd drops the message.
    int16_t count = 0;
    *body >> count;
    std::vector<IntrusivePtr<PlayerInfo>> players;
    for (int16_t i = 0; i < count && !body->IsOverrun(); ++i)
    {
        uint64_t id = 0;
        std::string name;
        uint16_t level = 0;
        *body >> id;
        ReadString(*body, name);
        *body >> level;
        // The record is built empty and filled through setters. The u16 level is stored as the
        // record's s16.
        IntrusivePtr<PlayerInfo> player = MakeIntrusive<PlayerInfo>(0, name, 0);
        player->SetId(id);
        player->SetLevel(static_cast<int16_t>(level));
        players.push_back(player);
    }
    if (!CheckStreamEnd(*command))
        return false;
    // Replaced only after the check, so a broken message keeps the previous list.
    PlayerList() = std::move(players);
    if (!PlayerList().empty())
    {
        // Releases the hold set on entry. Only the first player is selected; the rest stay
        // available through GetAccountPlayers.
        GameClient::Instance().SetHold(false);
        (void)SendSelectPlayer(PlayerList().front()->GetId());
    }
    else
        ClientScreens::Get().SwitchToMakeTeamScreen();
    return true;
}

bool Proceed_Player_Data(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    OwnPlayerData& ownData = OwnPlayerData::Instance();
    // Read into new records: the own ones change only when the whole message was read. The player
    // record starts as a copy of the own one, so that what the message does not carry stays.
    const IntrusivePtr<PlayerInfo> own = ownData.GetOwnPlayerInfo();
    IntrusivePtr<PlayerInfo> player = MakeIntrusive<PlayerInfo>(0, std::string(), 0);
    if (own)
        player->CopyFrom(*own);
    // Reads over the copied fields. The storage and then three unit and container pairs follow in
    // the body, in that order.
    player->Read(*body);
    const IntrusivePtr<GameContainer> storage = MakeIntrusive<GameContainer>(*body);
    std::array<IntrusivePtr<Unit>, OwnPlayerData::kSquadSize> units;
    std::array<IntrusivePtr<GameContainer>, OwnPlayerData::kSquadSize> containers;
    // The loop ends once the body is overrun. Slots it did not reach stay null, but CheckStreamEnd
    // then drops the whole message.
    for (int slot = 0; slot < OwnPlayerData::kSquadSize && !body->IsOverrun(); ++slot)
    {
        units[static_cast<size_t>(slot)] = MakeIntrusive<Unit>();
        units[static_cast<size_t>(slot)]->Read(*body);
        containers[static_cast<size_t>(slot)] = MakeIntrusive<GameContainer>(*body);
    }
    if (!CheckStreamEnd(*command))
        return false;
    // Screens keep the own record: it is updated in place, not replaced.
    if (own)
    {
        own->CopyFrom(*player);
        player = own;
    }
    // Set even when `player` is the same object as before, so the own id and name are taken again
    // from the updated record.
    ownData.SetOwnPlayerInfo(player);
    ownData.SetStorage(storage);
    // All three slots are replaced, which drops whatever squad an earlier message 16 had stored.
    for (int slot = 0; slot < OwnPlayerData::kSquadSize; ++slot)
        ownData.SetSquadUnit(slot, units[static_cast<size_t>(slot)], containers[static_cast<size_t>(slot)]);
    UpdateLobbyPlayerPanel();
    return true;
}

bool Proceed_Logout(const IntrusivePtr<Command>& command)
{
    // A message without a body keeps reason 0 and so shuts the client down.
    uint8_t reason = 0;
    if (const IntrusivePtr<MemoryFile>& body = command->GetBody())
        *body >> reason;
    if (!CheckStreamEnd(*command))
        return false;
    // Disconnects first, on both the shutdown path and the message path.
    GameClient::Instance().Disconnect();
    if (reason == 0)
        Core::Instance().Shutdown(0);
    else
        ShowErrorMessage(LogoutText(reason), true, true);
    return true;
}

bool Proceed_Player_Details(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    // A new object for each message. A screen that already shows an earlier message 19 keeps its
    // own record.
    IntrusivePtr<PlayerDetailsData> details = MakeIntrusive<PlayerDetailsData>();
    details->player->Read(*body);
    for (int i = 0; i < PlayerDetailsData::kUnitCount && !body->IsOverrun(); ++i)
    {
        details->units[static_cast<size_t>(i)]->Read(*body);
        // The 14 appearance bytes are copied raw, right after each unit's record.
        body->Read(details->blocks[static_cast<size_t>(i)].data(), PlayerDetailsData::kBlockSize);
    }
    if (!CheckStreamEnd(*command))
        return false;
    ClientScreens::Get().ShowPlayerInfo(details);
    return true;
}

bool Proceed_Unit_Update(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body || !HasOwnPlayer(*command))
        return false;
    // The unit is read into a new object, and the id read from the body chooses the squad slot.
    const IntrusivePtr<Unit> unit = MakeIntrusive<Unit>();
    unit->Read(*body);
    if (!CheckStreamEnd(*command))
        return false;
    OwnPlayerData& ownData = OwnPlayerData::Instance();
    // -1 for any id outside the squad, including 0.
    const int slot = ownData.GetOwnUnitIndex(unit->GetId());
    if (slot < 0)
    {
        *GetLog() << LogLevel::Warning << "Client: unit update for a unit not in the own squad: " << unit->GetId()
                  << LogEnd();
        return false;
    }
    // The slot keeps its container; only the unit is swapped.
    IntrusivePtr<GameContainer> container = ownData.GetSquadContainer(slot);
    ownData.SetSquadUnit(slot, unit, container);
    // An empty slot has no container, so no capacity is set.
    if (container)
    {
        UnitStats stats;
        // The capacity follows the new unit's stats with its skills applied, taken from the
        // "maxstuffcount" entry and narrowed to s16.
        unit->GetSkills().ComputeStatsWithSkills(&stats);
        container->SetCapacity(ClampedCast<int16_t>(stats.stats[kMaxStuffCountStat]));
    }
    UpdateLobbyPlayerPanel();
    return true;
}

bool Proceed_Enter_Location(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body || !HasOwnPlayer(*command))
        return false;
    uint16_t areaId = 0;
    *body >> areaId;
    IntrusivePtr<OnlinePlayerList> players = MakeIntrusive<OnlinePlayerList>(*body);
    if (!CheckStreamEnd(*command))
        return false;
    // Not null here, because HasOwnPlayer returned true above.
    OwnPlayerData::Instance().GetOwnPlayerInfo()->SetCurrentArea(areaId);
    GameClient::Instance().SetOnlinePlayers(players);
    // An open lobby is refreshed in place; from any other screen the client switches to the lobby.
    if (ClientScreens::Get().IsOpen(ScreenName(ScreenNameTable::kLocationScreen)))
        ClientScreens::Get().RefreshLocation();
    else
        ClientScreens::Get().SwitchToLocationScreen();
    *GetLog() << LogLevel::Hint << "Location info received" << LogEnd();
    return true;
}

bool Proceed_Online_Player_Update(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    IntrusivePtr<OnlinePlayer> entry = MakeIntrusive<OnlinePlayer>();
    entry->Read(*body);
    if (!CheckStreamEnd(*command))
        return false;
    GameClient& client = GameClient::Instance();
    // An update that arrives before any message 51 creates an empty list to hold it.
    if (!client.GetOnlinePlayers())
        client.SetOnlinePlayers(MakeIntrusive<OnlinePlayerList>());
    client.GetOnlinePlayers()->Replace(entry);
    const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo();
    // Matched by exact name. Only the silence end is taken from the entry; the rest of the own
    // record stays.
    if (own && own->GetName() == entry->GetName())
        own->SetSilencedUntil(entry->GetSilencedUntil());
    RefreshLobby();
    return true;
}

bool Proceed_Online_Player_Remove(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    std::string name;
    ReadString(*body, name);
    if (!CheckStreamEnd(*command))
        return false;
    // Without a list there is nothing to remove, but the lobby is refreshed all the same.
    if (const IntrusivePtr<OnlinePlayerList>& players = GameClient::Instance().GetOnlinePlayers())
        players->Remove(name);
    RefreshLobby();
    return true;
}

bool Proceed_World_Info(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    int16_t count = 0;
    *body >> count;
    std::vector<AreaInfo> areas;
    // The same overrun guard as in Proceed_Player_List bounds a count that is too large.
    for (int16_t i = 0; i < count && !body->IsOverrun(); ++i)
    {
        AreaInfo area;
        *body >> area.areaId >> area.players >> area.clanId;
        areas.push_back(area);
    }
    if (!CheckStreamEnd(*command))
        return false;
    LocationManager& locations = LocationManager::Instance();
    // Reset before applying, so an area absent from the message keeps its reset counters.
    locations.ResetCounters();
    int online = 0;
    for (const AreaInfo& info : areas)
    {
        const IntrusivePtr<LocationArea> area = locations.FindArea(info.areaId);
        if (!area)
        {
            *GetLog() << LogLevel::Warning << "Proceed_World_Info(): Unknown area ID: " << info.areaId << LogEnd();
            continue;
        }
        area->SetPlayerCount(static_cast<uint16_t>(info.players));
        area->SetSecondCounter(info.clanId);
    }
    // The manager fills `online` after all known areas were set, so skipped unknown ids add
    // nothing to it.
    locations.GetPlayerCount(online);
    if (ClientScreens::Get().IsOpen(ScreenName(ScreenNameTable::kLocationScreen)))
        ClientScreens::Get().UpdateAreas(online);
    return true;
}
