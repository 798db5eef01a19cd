/*
 * Holds the lobby handlers for the game list, the pre-game room and the start of a battle. Each
 * one reads the message body in place, updates the client screens, and returns whether the message
 * was applied.
 */
#include "game/client/GameHandlers.h"

#include "engine/core/Log.h"
#include "engine/core/MemoryFile.h"
#include "game/client/BattleLink.h"
#include "game/client/ClientScreens.h"
#include "game/client/Command.h"
#include "game/client/ScreenNameTable.h"
#include "game/model/world/GameInfo.h"
#include "game/model/world/PreGameSlots.h"

bool Proceed_Game_List(const IntrusivePtr<Command>& command)
{
    *GetLog() << LogLevel::Hint << "Game list recieved" << LogEnd();
    ClientScreens& screens = ClientScreens::Get();
    MemoryFile* body = command->GetBody().Get();
    if (body && screens.IsOpen(ScreenName(ScreenNameTable::kLocationScreen)))
    {
        // The old list is emptied before the body is read, so a bad body leaves an empty or
        // partial list instead of the old one. A count of zero or less reads no entry.
        screens.ClearGameList();
        int16_t count = 0;
        *body >> count;
        bool complete = true;
        for (int16_t i = 0; i < count; ++i)
        {
            GameInfo game;
            uint8_t hasPassword = 0;
            game.Read(*body);
            *body >> hasPassword;
            // A cut entry ends the list; the entries before it stay listed.
            if (body->IsOverrun())
            {
                complete = false;
                break;
            }
            // Any nonzero flag byte marks the game as protected by a password.
            screens.AddGame(game, hasPassword != 0);
        }
        // The check also names a read past the end, which stopped the list above.
        if (CheckStreamEnd(*command) && complete)
            return true;
    }
    *GetLog() << LogLevel::Warning << "Recieved game list unprocessed" << LogEnd();
    return false;
}

bool Proceed_Pre_Game_Info(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    GameInfo game;
    PreGameSlots slots;
    game.Read(*body);
    slots.Read(*body);
    // The room is shown whatever follows the slots; a body cut short is not shown.
    if (body->IsOverrun())
        return CheckStreamEnd(*command);
    ClientScreens& screens = ClientScreens::Get();
    if (screens.IsOpen(ScreenName(ScreenNameTable::kPreGameScreen)))
        screens.UpdatePreGame(game, slots);
    else
        screens.SwitchToPreGameScreen(game, slots);
    return true;
}

bool Proceed_Game_Started(const IntrusivePtr<Command>& command)
{
    BattleLink& battle = BattleLink::Instance();
    // A start message that arrives during a running battle is refused (false), and the running
    // battle's start data is not replaced.
    if (battle.IsActive())
        return false;
    battle.SetStartData(command);
    ClientScreens::Get().SwitchToGameScreen();
    *GetLog() << LogLevel::Hint << "CLIENT: game started" << LogEnd();
    return true;
}
