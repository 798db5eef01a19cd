#include "tests/game/client/fuzz/ClientFuzzEntry.h"

#include "engine/core/BaseFile.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryFile.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/IconManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/AuthorizationInfo.h"
#include "game/client/BattleHandlers.h"
#include "game/client/BattleLink.h"
#include "game/client/ChatMessageQueue.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/MessageIds.h"
#include "game/client/MessageTable.h"
#include "game/client/OwnPlayerData.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "platform/hge/hge.h"

#include <vector>

namespace testsupport {

namespace {

/// The ids a fuzz input can pick: the server's messages, the login answer and ids outside both.
std::vector<int16_t> FuzzIds()
{
    std::vector<int16_t> ids;
    for (const ServerMessageEntry& entry : GetServerMessageTable())
        ids.push_back(entry.id);
    for (int16_t id : {MessageId::kLogin, int16_t{200}, int16_t{223}, int16_t{1000}, int16_t{-1}})
        ids.push_back(id);
    return ids;
}

/// Drops what a message's box or sound created, in the order the engine's own shut-down keeps:
/// nodes must go before the drawing layer they were made with.
void ReleasePresentation()
{
    ScreenManager::DestroyInstance();
    NodeManager::DestroyInstance();
    InputManager::DestroyInstance();
    LanguageManager::DestroyInstance();
    IconManager::DestroyInstance();
    SoundManager::DestroyInstance();
    Application::DestroyInstance();
    EngineConfig::DestroyInstance();
}

} // namespace

void ReleaseClientFuzz()
{
    GameClient::DestroyInstance();
    BattleLink::DestroyInstance();
    OwnPlayerData::DestroyInstance();
    ChatMessageQueue::DestroyInstance();
    PrototypeRepository::DestroyInstance();
    ReleasePresentation();
}

void InitClientFuzz()
{
    BaseFile::SetShortStringLengths(true);
    Log::Instance() = MakeIntrusive<Log>();
    // The drawing layer's state must outlive the services whose nodes it draws, which the inputs
    // create on first use: made first, it is destroyed last at exit.
    if (HGE* hge = hgeCreate(HGE_VERSION))
        hge->Release();
}

int RunClientFuzzInput(const uint8_t* data, size_t size)
{
    static const std::vector<int16_t> ids = FuzzIds();
    if (size < 1)
        return 0;
    const int16_t id = ids[(data[0] & 0x3F) % ids.size()];
    const bool inBattle = (data[0] & 0x80) != 0;

    IntrusivePtr<MemoryFile> payload = MakeIntrusive<MemoryFile>();
    *payload << id;
    if (size > 1)
        payload->Write(data + 1, static_cast<int32_t>(size - 1));
    const IntrusivePtr<Command> command = Command::Unpack(payload);

    if (id == MessageId::kLogin)
    {
        // The login answer's reader, as the authorization client runs it after the result byte.
        if (command->GetBody())
        {
            AuthorizationInfo answer;
            answer.Read(*command->GetBody());
        }
        return 0;
    }

    GameClient& client = GameClient::Instance();
    BattleLink& battle = BattleLink::Instance();
    battle.SetActive(inBattle);
    (void)client.ProcessCommand(command);
    // The battle game's dispatch plays what the battle queued.
    while (const IntrusivePtr<Command> queued = battle.PopCommand())
        (void)PlayBattleCommand(queued);

    battle.ResetBattle();
    client.SetHold(false);
    if (ScreenManager::HasInstance() || NodeManager::HasInstance() || SoundManager::HasInstance())
        ReleasePresentation();
    return 0;
}

} // namespace testsupport
