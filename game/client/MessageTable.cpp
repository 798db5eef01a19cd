/*
 * Holds the static table of the messages the game server sends, giving each id a name, a path and,
 * for lobby messages, a handler. GetServerMessageTable returns the whole vector, and
 * FindServerMessage looks up one id. Rows on the Battle path carry no handler, because their
 * messages go to the battle game's queue.
 */
#include "engine/core/MemoryFile.h"
#include "game/client/MessageTable.h"

#include "game/client/ChatHandlers.h"
#include "game/client/Command.h"
#include "game/client/GameHandlers.h"
#include "game/client/MessageIds.h"
#include "game/client/PlayerHandlers.h"
#include "game/client/TradeHandlers.h"

namespace {

// This is the handler of the Ignored rows: it reports the message as applied without reading its
// body.
bool IgnoreCommand(const IntrusivePtr<Command>& /*command*/)
{
    return true;
}

using enum EMessagePath;
namespace id = MessageId;

// The rows must stay in rising id order, as GetServerMessageTable promises, so a new row goes in
// at its id's place. Ids that have no row here, such as kLogin or kCreateGame, are ones the server
// does not send.
const std::vector<ServerMessageEntry> kTable = {
    {id::kPlayerList, "PlayerList", Lobby, &Proceed_Player_List},
    {id::kSelectPlayer, "SelectPlayer", Ignored, &IgnoreCommand},
    {id::kPlayerData, "PlayerData", Lobby, &Proceed_Player_Data},
    {id::kEnterGameServer, "EnterGameServer", Lobby, &Proceed_Enter_Game_Server},
    {id::kLogout, "Logout", Lobby, &Proceed_Logout},
    {id::kPlayerDetails, "PlayerDetails", Lobby, &Proceed_Player_Details},
    {id::kUnitUpdate, "UnitUpdate", Lobby, &Proceed_Unit_Update},
    {id::kOpenShop, "OpenShop", Lobby, &Proceed_Open_Shop},
    {id::kEnterLocation, "EnterLocation", Lobby, &Proceed_Enter_Location},
    {id::kOnlinePlayerUpdate, "OnlinePlayerUpdate", Lobby, &Proceed_Online_Player_Update},
    {id::kOnlinePlayerRemove, "OnlinePlayerRemove", Lobby, &Proceed_Online_Player_Remove},
    {id::kChat, "Chat", Lobby, &Proceed_Chat},
    {id::kWorldInfo, "WorldInfo", Lobby, &Proceed_World_Info},
    {id::kTradeInvite, "TradeInvite", Lobby, &Proceed_Trade_Invite},
    {id::kTradeAccept, "TradeAccept", Lobby, &Proceed_Trade_Accept},
    {id::kTradeContainer, "TradeContainer", Lobby, &Proceed_Trade_Container},
    {id::kTradeConfirm, "TradeConfirm", Lobby, &Proceed_Trade_Confirm},
    {id::kTradeAgree, "TradeAgree", Lobby, &Proceed_Trade_Agree},
    {id::kTradeDisagree, "TradeDisagree", Lobby, &Proceed_Trade_Disagree},
    {id::kTradeOffer, "TradeOffer", Lobby, &Proceed_Trade_Offer},
    {id::kGameList, "GameList", Lobby, &Proceed_Game_List},
    {id::kPreGameInfo, "PreGameInfo", Lobby, &Proceed_Pre_Game_Info},
    {id::kLeaveGame, "LeaveGame", Battle, nullptr},
    {id::kGameFinished, "GameFinished", Battle, nullptr},
    {id::kPlayerState, "PlayerState", Battle, nullptr},
    // The only battle-range message the lobby dispatch plays: outside a battle it starts one.
    {id::kGameStarted, "GameStarted", Lobby, &Proceed_Game_Started},
    {id::kUnitState, "UnitState", Battle, nullptr},
    {id::kActionPoints, "ActionPoints", Battle, nullptr},
    {id::kAttackResult, "AttackResult", Battle, nullptr},
    {id::kStatusEffect, "StatusEffect", Battle, nullptr},
    {id::kMapObjects, "MapObjects", Battle, nullptr},
    {id::kTurnChange, "TurnChange", Battle, nullptr},
    {id::kEndTurn, "EndTurn", Battle, nullptr},
    {id::kContainerOpened, "ContainerOpened", Battle, nullptr},
    {id::kInventoryUpdate, "InventoryUpdate", Battle, nullptr},
    {id::kSwitchWeapon, "SwitchWeapon", Battle, nullptr},
    {id::kUseStuffAtCell, "UseStuffAtCell", Battle, nullptr},
    {id::kUseStuff, "UseStuff", Battle, nullptr},
    {id::kPlaceTrap, "PlaceTrap", Battle, nullptr},
};

} // namespace

const std::vector<ServerMessageEntry>& GetServerMessageTable()
{
    // The vector is const and built once during static initialization, so the returned reference
    // stays valid for the whole run.
    return kTable;
}

const ServerMessageEntry* FindServerMessage(int16_t messageId)
{
    // A linear scan over the rows; if an id appeared twice, the first row would win. For example,
    // 204 finds the GameStarted row, with path Lobby and the handler Proceed_Game_Started.
    for (const ServerMessageEntry& entry : kTable)
        if (entry.id == messageId)
            return &entry;
    // An id with no row, such as 7 (kLogin), gives null.
    return nullptr;
}
