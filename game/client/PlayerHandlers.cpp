#include "game/client/PlayerHandlers.h"

#include "engine/core/Log.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/PlatformUtils.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/client/Command.h"
#include "game/client/ErrorMessage.h"
#include "game/client/GameClient.h"
#include "game/client/ServerTimeSync.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/Unit.h"
#include "game/model/world/OnlinePlayer.h"
#include "game/model/world/OnlinePlayerList.h"
#include "game/model/world/PlayerInfo.h"

#include <array>
#include <string>
#include <vector>

namespace {

struct PlayerListEntry
{
    uint64_t id = 0;
    std::string name;
    uint16_t level = 0;
};

struct AreaInfo
{
    uint16_t areaId = 0;
    int16_t players = 0;
    uint16_t clanId = 0;
};

/// A squad unit as the player's own data or another player's details carry it.
struct SquadEntry
{
    IntrusivePtr<Unit> unit = MakeIntrusive<Unit>();
    IntrusivePtr<GameContainer> container;
    std::array<uint8_t, 14> look{};
};

} // namespace

bool NotHandledYet(const Command& command)
{
    *GetLog() << LogLevel::Warning << "Client: command not handled yet: " << command.GetId() << LogEnd();
    return false;
}

bool Proceed_Enter_Game_Server(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    uint8_t accepted = 0;
    *body >> accepted;
    if (accepted == 0)
    {
        ShowErrorMessage("Error: cannot enter GameServer", true, true);
        return false;
    }

    uint8_t male = 1;
    uint64_t serverTime = 0;
    *body >> male >> serverTime;
    if (!CheckStreamEnd(*command))
        return false;
    GameClient& client = GameClient::Instance();
    client.GetAuthorizationInfo().m_male = male;
    *GetLog() << LogLevel::Hint << "Ticket used." << LogEnd();
    client.SetEntered(true);
    client.SetServerTimeSync(MakeIntrusive<ServerTimeSync>(serverTime, GetFileTimeNow(false)));
    SoundManager::Instance().Play("/sound/player_enter_game.ogg");
    client.SetHold(true);
    return true;
}

bool Proceed_Player_List(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    int16_t count = 0;
    *body >> count;
    std::vector<PlayerListEntry> players;
    for (int16_t i = 0; i < count && !body->IsOverrun(); ++i)
    {
        PlayerListEntry entry;
        *body >> entry.id;
        ReadString(*body, entry.name);
        *body >> entry.level;
        players.push_back(entry);
    }
    return CheckStreamEnd(*command);
}

bool Proceed_Player_Data(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    const IntrusivePtr<PlayerInfo> player = MakeIntrusive<PlayerInfo>(0, std::string(), uint8_t{1});
    player->Read(*body);
    const IntrusivePtr<GameContainer> storage = MakeIntrusive<GameContainer>(*body);
    std::array<SquadEntry, PlayerInfo::kSquadSize> squad;
    for (SquadEntry& entry : squad)
    {
        entry.unit->Read(*body);
        entry.container = MakeIntrusive<GameContainer>(*body);
    }
    return CheckStreamEnd(*command);
}

bool Proceed_Logout(const IntrusivePtr<Command>& command)
{
    uint8_t reason = 0;
    if (const IntrusivePtr<MemoryFile>& body = command->GetBody())
        *body >> reason;
    return CheckStreamEnd(*command);
}

bool Proceed_Player_Details(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    const IntrusivePtr<PlayerInfo> player = MakeIntrusive<PlayerInfo>(0, std::string(), uint8_t{1});
    player->Read(*body);
    std::array<SquadEntry, PlayerInfo::kSquadSize> squad;
    for (SquadEntry& entry : squad)
    {
        entry.unit->Read(*body);
        body->Read(entry.look.data(), static_cast<int32_t>(entry.look.size()));
    }
    return CheckStreamEnd(*command);
}

bool Proceed_Unit_Update(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    const IntrusivePtr<Unit> unit = MakeIntrusive<Unit>();
    unit->Read(*body);
    return CheckStreamEnd(*command);
}

bool Proceed_Enter_Location(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    uint16_t areaId = 0;
    *body >> areaId;
    const IntrusivePtr<OnlinePlayerList> players = MakeIntrusive<OnlinePlayerList>(*body);
    return CheckStreamEnd(*command);
}

bool Proceed_Online_Player_Update(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    const IntrusivePtr<OnlinePlayer> player = MakeIntrusive<OnlinePlayer>();
    player->Read(*body);
    return CheckStreamEnd(*command);
}

bool Proceed_Online_Player_Remove(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    std::string name;
    ReadString(*body, name);
    return CheckStreamEnd(*command);
}

bool Proceed_World_Info(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    int16_t count = 0;
    *body >> count;
    std::vector<AreaInfo> areas;
    for (int16_t i = 0; i < count && !body->IsOverrun(); ++i)
    {
        AreaInfo area;
        *body >> area.areaId >> area.players >> area.clanId;
        areas.push_back(area);
    }
    return CheckStreamEnd(*command);
}
