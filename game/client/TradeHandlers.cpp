#include "game/client/TradeHandlers.h"

#include "engine/core/MemoryFile.h"
#include "game/client/Command.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/world/ShopAssortment.h"
#include "game/model/world/ShopPart.h"

#include <string>

bool Proceed_Open_Shop(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    uint64_t money = 0;
    uint16_t freePlaces = 0;
    uint8_t hasAssortment = 0;
    *body >> money >> freePlaces >> hasAssortment;
    IntrusivePtr<ShopAssortment> assortment;
    if (hasAssortment != 0)
        assortment = MakeIntrusive<ShopAssortment>(*body);
    return CheckStreamEnd(*command);
}

bool Proceed_Trade_Invite(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    std::string partner;
    ReadString(*body, partner);
    return CheckStreamEnd(*command);
}

bool Proceed_Trade_Accept(const IntrusivePtr<Command>& command)
{
    return CheckStreamEnd(*command);
}

bool Proceed_Trade_Container(const IntrusivePtr<Command>& command)
{
    MemoryFile* body = RequireBody(*command);
    if (!body)
        return false;
    const IntrusivePtr<GameContainer> container = MakeIntrusive<GameContainer>(*body);
    return CheckStreamEnd(*command);
}

bool Proceed_Trade_Confirm(const IntrusivePtr<Command>& command)
{
    return CheckStreamEnd(*command);
}

bool Proceed_Trade_Result(const IntrusivePtr<Command>& /*command*/, bool /*agreed*/)
{
    return true;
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
    return CheckStreamEnd(*command);
}
