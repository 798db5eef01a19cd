/*
 * Handles the shop and trade messages from the server. Each handler reads its body into local
 * values and calls CheckStreamEnd before changing any state. It then gates on BattleLink and on
 * which ClientScreens screens are open. It applies the result to OwnPlayerData and the screens.
 * The two result messages share Proceed_Trade_Result.
 */
#include "game/client/TradeHandlers.h"

#include "engine/core/Log.h"
#include "engine/core/MemoryFile.h"
#include "engine/presentation/sound/SoundManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/BattleLink.h"
#include "game/client/ClientScreens.h"
#include "game/client/Command.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/PlayerHandlers.h"
#include "game/client/ScreenNameTable.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/Unit.h"
#include "game/model/world/PlayerInfo.h"
#include "game/model/world/ShopAssortment.h"

#include <string>

namespace {

/// Trade and shop messages are for the lobby: a battle ignores them.
bool OutsideBattle()
{
    return !BattleLink::Instance().IsActive();
}

bool TradeScreenOpen()
{
    // Trade messages need both the lobby and an open trade screen.
    return OutsideBattle() && ClientScreens::Get().IsOpen(ScreenName(ScreenNameTable::kTradeScreen));
}

} // namespace

bool Proceed_Open_Shop(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body || !OutsideBattle())
        return false;
    // Without an own player there is no money to set, so the message is dropped.
    if (!HasOwnPlayer(*command))
        return false;
    OwnPlayerData& ownData = OwnPlayerData::Instance();
    uint64_t money = 0;
    uint16_t freePlaces = 0;
    uint8_t hasAssortment = 0;
    *body >> money >> freePlaces >> hasAssortment;
    IntrusivePtr<ShopAssortment> assortment;
    // The assortment is parsed only when the flag asks for it and the earlier reads did not run
    // past the body.
    if (hasAssortment != 0 && !body->IsOverrun())
        assortment = MakeIntrusive<ShopAssortment>(*body);
    // The check comes after every read and before any change, so a short or overlong body changes
    // nothing.
    if (!CheckStreamEnd(*command))
        return false;
    ownData.GetOwnPlayerInfo()->SetMoney(money);
    // When no assortment came, the one held before is kept.
    if (assortment)
        ownData.SetShopAssortment(assortment);
    ClientScreens& screens = ClientScreens::Get();
    // An open shop is refreshed in place; otherwise the client switches to it.
    if (screens.IsOpen(ScreenName(ScreenNameTable::kShopScreen)))
        screens.RefreshShop(money, freePlaces);
    else
        screens.SwitchToShopScreen(money, freePlaces);
    return true;
}

bool Proceed_Trade_Invite(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    std::string partner;
    ReadString(*body, partner);
    if (!CheckStreamEnd(*command))
        return false;
    ClientScreens& screens = ClientScreens::Get();
    // An invitation is ignored while a trade is already running or when the player is not on the
    // location screen.
    if (!OutsideBattle() || screens.IsOpen(ScreenName(ScreenNameTable::kTradeScreen)) ||
        !screens.IsOpen(ScreenName(ScreenNameTable::kLocationScreen)))
        return false;
    screens.OnTradeRequest(partner);
    return true;
}

bool Proceed_Trade_Accept(const IntrusivePtr<Command>& command)
{
    if (!CheckStreamEnd(*command) || !OutsideBattle())
        return false;
    ClientScreens::Get().SwitchToTradeScreen();
    return true;
}

bool Proceed_Trade_Container(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    // The container is read whole before the screen checks, so that CheckStreamEnd can judge the
    // body.
    const IntrusivePtr<GameContainer> container = MakeIntrusive<GameContainer>(*body);
    if (!CheckStreamEnd(*command) || !TradeScreenOpen())
        return false;
    OwnPlayerData& ownData = OwnPlayerData::Instance();
    const IntrusivePtr<GameContainer>& storage = ownData.GetStorage();
    // A container owned by the storage replaces the stored one and becomes the trade's own side;
    // the handler's result is what the trade screen returns.
    if (storage && storage->GetOwnerId() == container->GetOwnerId())
    {
        ownData.SetStorage(container);
        // The trade offers from the storage alone: a squad unit's container would take its place.
        return ClientScreens::Get().SetTradeOwnContainer(container);
    }
    // A container of a squad unit replaces that unit's container and keeps the unit; a negative
    // slot means no such unit.
    if (const int slot = ownData.GetOwnUnitIndex(container->GetOwnerId()); slot >= 0)
    {
        ownData.SetSquadUnit(slot, ownData.GetSquadUnit(slot), container);
        return true;
    }
    *GetLog() << LogLevel::Warning << "Client: trade container of an unknown owner: " << container->GetOwnerId()
              << LogEnd();
    return false;
}

bool Proceed_Trade_Confirm(const IntrusivePtr<Command>& command)
{
    if (!CheckStreamEnd(*command) || !TradeScreenOpen())
        return false;
    // Moves the trade screen to state 3; Proceed_Trade_Result later puts it back to 0.
    ClientScreens::Get().SetTradeState(3);
    return true;
}

bool Proceed_Trade_Result(const IntrusivePtr<Command>& /*command*/, bool agreed)
{
    if (!TradeScreenOpen())
        return false;
    // The same flag selects both the sound and the chat text key.
    SoundManager::Instance().Play(agreed ? "/sound/exchange_complete.ogg" : "/sound/exchange_failed.ogg");
    ClientScreens& screens = ClientScreens::Get();
    screens.AddTradeChatLine(LanguageManager::Instance().GetText(agreed ? "Screen.Trade.MsgStuffExchanged"
                                                                         : "Screen.Trade.MsgOpponentDisagree"));
    screens.SetTradeState(0);
    // The result is false even though the screen was updated.
    return false;
}

bool Proceed_Trade_Agree(const IntrusivePtr<Command>& command)
{
    return Proceed_Trade_Result(command, true);
}

bool Proceed_Trade_Disagree(const IntrusivePtr<Command>& command)
{
    return Proceed_Trade_Result(command, false);
}

bool Proceed_Trade_Offer(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    uint16_t partnerFreePlaces = 0;
    *body >> partnerFreePlaces;
    const IntrusivePtr<GameContainer> offer = MakeIntrusive<GameContainer>(*body);
    if (!CheckStreamEnd(*command) || !TradeScreenOpen())
        return false;
    // Hands the partner's offer and free places to the trade screen.
    ClientScreens::Get().OnTradeUpdate(offer, partnerFreePlaces);
    return true;
}
