#pragma once

#include "game/client/ClientScreens.h"

class LocationScreen;

/// The screens as the game server's handlers reach them: the lobby's refreshes go to the lobby only
/// while it stands, and the main-screen switches run behind the transition with the game client
/// held. Installed by the composition root; the switches that later screens bring keep the default
/// behaviour until those screens exist.
class GameClientScreens : public ClientScreens
{
public:
    void RefreshLocation() override;
    /// Only while the lobby stands; nothing otherwise (a battle or another screen shows no panel).
    void UpdatePlayerPanel() override;
    void UpdateAreas(int onlineCount) override;
    void OnTradeRequest(const std::string& partnerName) override;
    void ClearGameList() override;
    void AddGame(const GameInfo& game, bool hasPassword) override;

    /// Resets the battle, opens the lobby and refreshes it (LocationScreenOpener).
    void SwitchToLocationScreen() override;
    /// The battle's own switch: closes its task screens, then starts the battle behind the fade.
    void SwitchToGameScreen() override;
    /// The battle's result screen behind the fade; the client stays held until it is closed.
    void SwitchToGameFinishScreen() override;

    /// The room behind the transition, with the game client held until it stands.
    void SwitchToPreGameScreen(const GameInfo& game, const PreGameSlots& slots) override;
    /// Redraws the standing room from the server's records; nothing without one.
    void UpdatePreGame(const GameInfo& game, const PreGameSlots& slots) override;

    /// Lays the options screen over the current one (OpenOptionsScreen).
    void OpenOptions() override;
    /// Lays the world map over the lobby (OpenMapScreen).
    void OpenWorldMap() override;
    /// Fills the standing player information screen, or opens one first (ShowPlayerInfoScreen).
    void ShowPlayerInfo(const IntrusivePtr<PlayerDetailsData>& details) override;
    /// Pushes the skills and perks screen for squad slot `slot` (OpenUnitPercScreen).
    void OpenUnitPerks(int slot) override;

    /// The shop behind the transition, with the game client held until it stands.
    void SwitchToShopScreen(uint64_t money, uint16_t freePlaces) override;
    /// The standing shop takes the money and free places; nothing without one.
    void RefreshShop(uint64_t money, uint16_t freePlaces) override;
    /// Team creation behind the transition, with the game client held until it stands.
    void SwitchToMakeTeamScreen() override;
    /// Pushes the unit inventory screen for squad slot `slot` (OpenUnitInventoryScreen).
    void OpenUnitInventory(int slot) override;
    /// The standing unit inventory screen takes its unit afresh (RefreshUnitInventoryScreen).
    void RefreshUnitInventory() override;

    /// The standing lobby, or null.
    [[nodiscard]] static LocationScreen* FindLocationScreen();

    // The trade screen: the switch behind the transition, then its changes while it stands (nothing
    // without one).
    void SwitchToTradeScreen() override;
    void SetTradeState(int state) override;
    /// False without a container; true otherwise, whether or not a trade screen stands.
    bool SetTradeOwnContainer(const IntrusivePtr<GameContainer>& container) override;
    void OnTradeUpdate(const IntrusivePtr<GameContainer>& offer, uint16_t partnerFreePlaces) override;
    void AddTradeChatLine(const std::string& text) override;
    /// Shows a battle exchange (ShowChangeStuffScreen): the standing change-stuff screen ends its
    /// exchange first, or a new one is laid over the battle.
    void ShowChangeStuff(int unitSlot, int targetSlot, const IntrusivePtr<GameContainer>& container) override;
    /// Lays the storage screen for squad slot `slot` over the lobby (OpenUnitStorageScreen).
    void OpenUnitStorage(int slot) override;
};
