/*
 * Runs behind the transition: builds a shop screen filled with the money and free places given to
 * the opener, pushes it onto the screen stack, and only then releases the client's hold.
 */
#include "game/screens/ShopScreenOpener.h"

#include "engine/presentation/screens/ScreenManager.h"
#include "game/client/GameClient.h"
#include "game/client/MainScreenSwitch.h"
#include "game/screens/ShopScreen.h"

#include <memory>

void ShopScreenOpener::Execute()
{
    const IntrusivePtr<ShopScreen> shop = MakeIntrusive<ShopScreen>();
    shop->Refresh(m_money, m_freePlaces);
    ScreenManager::Instance().AddScreen(shop, 0);
    GameClient::Instance().SetHold(false);
}

void SwitchToShopScreen(uint64_t money, uint16_t freePlaces)
{
    SwitchMainScreen(std::make_unique<ShopScreenOpener>(money, freePlaces));
}
