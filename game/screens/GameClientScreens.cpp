/*
 * Routes the game server handlers' screen calls. Lobby, room, shop and trade updates go to the
 * standing screen of that kind, found through the screen manager, and do nothing when none stands.
 * Switches and openers hand off to free functions of the same or a similar name. No state is kept:
 * each call looks its target screen up afresh, so an update that arrives after its screen closed
 * is dropped, not queued.
 */
#include "game/screens/GameClientScreens.h"

#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/GameFinishScreenOpener.h"
#include "game/battle/GameScreenOpener.h"
#include "game/client/ScreenNameTable.h"
#include "game/screens/ChangeStuffScreen.h"
#include "game/screens/LocationScreen.h"
#include "game/screens/LocationScreenOpener.h"
#include "game/screens/MakeTeamScreenOpener.h"
#include "game/screens/MapScreen.h"
#include "game/screens/OptionsScreen.h"
#include "game/screens/PlayerInfoScreen.h"
#include "game/screens/PreGameScreen.h"
#include "game/screens/ShopScreen.h"
#include "game/screens/ShopScreenOpener.h"
#include "game/screens/TradeScreen.h"
#include "game/screens/UnitPercScreen.h"
#include "game/screens/UnitInventoryScreen.h"
#include "game/screens/UnitStorageScreen.h"

// Null both when no screen manager exists yet and when the screen carrying the lobby's name is of
// another type; every lobby forwarder below relies on that null to do nothing.
LocationScreen* GameClientScreens::FindLocationScreen()
{
    // Checked before Instance, so a call made while no manager exists returns null.
    if (!ScreenManager::HasInstance())
        return nullptr;
    const IntrusivePtr<Screen> screen =
        ScreenManager::Instance().FindScreen(ScreenName(ScreenNameTable::kLocationScreen));
    // Another screen may carry the name in a broken layout: only the lobby itself is answered.
    return dynamic_cast<LocationScreen*>(screen.Get());
}

void GameClientScreens::RefreshLocation()
{
    if (LocationScreen* lobby = FindLocationScreen())
        lobby->RefreshLocation();
}

void GameClientScreens::UpdatePlayerPanel()
{
    if (LocationScreen* lobby = FindLocationScreen())
        lobby->UpdatePlayerPanel();
}

void GameClientScreens::UpdateAreas(int onlineCount)
{
    if (LocationScreen* lobby = FindLocationScreen())
        lobby->UpdateAreas(onlineCount);
}

void GameClientScreens::OnTradeRequest(const std::string& partnerName)
{
    if (LocationScreen* lobby = FindLocationScreen())
        lobby->OnTradeRequest(partnerName);
}

void GameClientScreens::ClearGameList()
{
    if (LocationScreen* lobby = FindLocationScreen())
        lobby->ClearGameList();
}

void GameClientScreens::AddGame(const GameInfo& game, bool hasPassword)
{
    if (LocationScreen* lobby = FindLocationScreen())
        lobby->AddGame(game, hasPassword);
}

// The global qualifier is needed: unqualified, the name would find this member itself and recurse.
void GameClientScreens::SwitchToLocationScreen()
{
    ::SwitchToLocationScreen();
}

void GameClientScreens::SwitchToGameScreen()
{
    ::SwitchToGameScreen();
}

void GameClientScreens::SwitchToGameFinishScreen()
{
    ::SwitchToGameFinishScreen();
}

void GameClientScreens::OpenOptions()
{
    OpenOptionsScreen();
}

void GameClientScreens::ShowPlayerInfo(const IntrusivePtr<PlayerDetailsData>& details)
{
    ShowPlayerInfoScreen(details);
}

void GameClientScreens::OpenWorldMap()
{
    OpenMapScreen();
}

void GameClientScreens::OpenUnitPerks(int slot)
{
    OpenUnitPercScreen(slot);
}

// Qualified for the same reason as the lobby switch; the game and slots go to the free function as
// received.
void GameClientScreens::SwitchToPreGameScreen(const GameInfo& game, const PreGameSlots& slots)
{
    ::SwitchToPreGameScreen(game, slots);
}

void GameClientScreens::UpdatePreGame(const GameInfo& game, const PreGameSlots& slots)
{
    // Without a standing room the server's update is dropped; only a later switch brings records
    // to a new room.
    if (PreGameScreen* room = FindPreGameScreen())
        room->UpdateGameInfo(game, slots);
}

void GameClientScreens::SwitchToShopScreen(uint64_t money, uint16_t freePlaces)
{
    ::SwitchToShopScreen(money, freePlaces);
}

void GameClientScreens::RefreshShop(uint64_t money, uint16_t freePlaces)
{
    // Dropped without a standing shop; the money and free places reach a shop only through a later
    // switch or refresh.
    if (ShopScreen* shop = FindShopScreen())
        shop->Refresh(money, freePlaces);
}

void GameClientScreens::SwitchToMakeTeamScreen()
{
    ::SwitchToMakeTeamScreen();
}

void GameClientScreens::OpenUnitInventory(int slot)
{
    OpenUnitInventoryScreen(slot);
}

void GameClientScreens::RefreshUnitInventory()
{
    RefreshUnitInventoryScreen();
}

void GameClientScreens::SwitchToTradeScreen()
{
    ::SwitchToTradeScreen();
}

void GameClientScreens::SetTradeState(int state)
{
    if (TradeScreen* trade = FindTradeScreen())
        trade->SetState(state);
}

bool GameClientScreens::SetTradeOwnContainer(const IntrusivePtr<GameContainer>& container)
{
    // A null container returns false before any lookup; a non-null one returns true even when no
    // trade screen stands, so the result says only whether the container was usable.
    if (!container)
        return false;
    // The container is handed over dereferenced, from the pointer checked above.
    if (TradeScreen* trade = FindTradeScreen())
        trade->SetOwnContainer(*container);
    return true;
}

void GameClientScreens::OnTradeUpdate(const IntrusivePtr<GameContainer>& offer, uint16_t partnerFreePlaces)
{
    // The offer goes on as the shared pointer, unlike the own container, which is handed over
    // dereferenced.
    if (TradeScreen* trade = FindTradeScreen())
        trade->OnTradeUpdate(offer, partnerFreePlaces);
}

void GameClientScreens::AddTradeChatLine(const std::string& text)
{
    if (TradeScreen* trade = FindTradeScreen())
        trade->AddChatLine(text);
}

void GameClientScreens::ShowChangeStuff(int unitSlot, int targetSlot, const IntrusivePtr<GameContainer>& container)
{
    ShowChangeStuffScreen(unitSlot, targetSlot, container);
}

void GameClientScreens::OpenUnitStorage(int slot)
{
    OpenUnitStorageScreen(slot);
}
