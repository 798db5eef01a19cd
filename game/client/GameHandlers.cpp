#include "engine/core/MemoryFile.h"
#include "game/client/GameHandlers.h"

#include "game/client/BattleLink.h"
#include "game/client/Command.h"
#include "game/client/PlayerHandlers.h"
#include "game/model/world/GameInfo.h"
#include "game/model/world/OnlinePlayer.h"
#include "game/model/world/PreGameSlots.h"

#include <vector>

namespace {

struct GameListEntry
{
    GameInfo game;
    uint8_t hasPassword = 0;
};

} // namespace

bool Proceed_Game_List(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    int16_t count = 0;
    *body >> count;
    std::vector<GameListEntry> games;
    for (int16_t i = 0; i < count && !body->IsOverrun(); ++i)
    {
        GameListEntry entry;
        entry.game.Read(*body);
        *body >> entry.hasPassword;
        games.push_back(entry);
    }
    return CheckStreamEnd(*command);
}

bool Proceed_Pre_Game_Info(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    GameInfo game;
    game.Read(*body);
    PreGameSlots slots;
    slots.Read(*body);
    return CheckStreamEnd(*command);
}

bool Proceed_Game_Started(const IntrusivePtr<Command>& command)
{
    const BattleLink& battle = BattleLink::Instance();
    if (!battle.m_startBattle)
        return NotHandledYet(*command);
    return battle.m_startBattle(command);
}
