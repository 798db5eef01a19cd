#include "game/client/PlayerHandlers.h"

#include "engine/core/Log.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/PlatformUtils.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/client/Command.h"
#include "game/client/ErrorMessage.h"
#include "game/client/GameClient.h"
#include "game/client/ServerTimeSync.h"

bool Proceed_Enter_Game_Server(const IntrusivePtr<Command>& command)
{
    const IntrusivePtr<MemoryFile>& body = command->GetBody();
    if (!body)
        return false;
    uint8_t accepted = 0;
    *body >> accepted;
    if (accepted == 0)
    {
        ShowErrorMessage("Error: cannot enter GameServer", true, true);
        return false;
    }

    GameClient& client = GameClient::Instance();
    uint8_t male = 1;
    uint64_t serverTime = 0;
    *body >> male >> serverTime;
    client.GetAuthorizationInfo().m_male = male;
    if (!CheckStreamEnd(*command))
        return false;
    *GetLog() << LogLevel::Hint << "Ticket used." << LogEnd();
    client.SetEntered(true);
    client.SetServerTimeSync(MakeIntrusive<ServerTimeSync>(serverTime, GetFileTimeNow(false)));
    SoundManager::Instance().Play("/sound/player_enter_game.ogg");
    client.SetHold(true);
    return true;
}
