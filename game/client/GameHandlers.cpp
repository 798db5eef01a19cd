#include "engine/core/MemoryFile.h"
#include "game/client/GameHandlers.h"

#include "game/client/BattleLink.h"
#include "game/client/Command.h"
#include "game/client/PlayerHandlers.h"

bool Proceed_Game_List(const IntrusivePtr<Command>& command)
{
    return NotHandledYet(*command);
}

bool Proceed_Pre_Game_Info(const IntrusivePtr<Command>& command)
{
    return NotHandledYet(*command);
}

bool Proceed_Game_Started(const IntrusivePtr<Command>& command)
{
    const BattleLink& battle = BattleLink::Instance();
    if (!battle.m_startBattle)
        return NotHandledYet(*command);
    return battle.m_startBattle(command);
}
