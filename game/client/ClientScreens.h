#pragma once

#include "engine/core/IntrusivePtr.h"

#include <cstdint>
#include <memory>
#include <string>

class GameContainer;
struct GameInfo;
struct PlayerDetailsData;
struct PreGameSlots;

/// What the game server's message handlers ask of the screens: whether a screen of a name stands,
/// the refreshes of the lobby, shop, trade and room screens, and the switches to them. Screens are
/// found by the names of ScreenNameTable.
///
/// The screens install their implementation (`Install`); until they do, the default one answers
/// screen questions from the screen manager and does nothing else, so a handler applies its message
/// to the client's records and the screens that do not exist yet simply are not shown.
class ClientScreens
{
public:
    virtual ~ClientScreens() = default;

    /// The installed screens, or the default ones.
    [[nodiscard]] static ClientScreens& Get();
    /// Replaces the screens' implementation; null restores the default.
    static void Install(std::unique_ptr<ClientScreens> screens);

    /// A screen of that name stands (ScreenManager::FindScreen).
    [[nodiscard]] virtual bool IsOpen(const std::string& name) const;

    // The lobby (LocationScreen).
    virtual void RefreshLocation() {}
    /// The lobby's player panel, only while the lobby stands: the one path by which the squad and
    /// the player's values reach it.
    virtual void UpdatePlayerPanel() {}
    /// The area buttons with the sum of all areas' players.
    virtual void UpdateAreas(int onlineCount) { (void)onlineCount; }
    virtual void OnTradeRequest(const std::string& partnerName) { (void)partnerName; }
    virtual void ClearGameList() {}
    virtual void AddGame(const GameInfo& game, bool hasPassword) { (void)game, (void)hasPassword; }

    // Main screen switches (each holds the game client until the new screen stands).
    virtual void SwitchToMakeTeamScreen() {}
    virtual void SwitchToLocationScreen() {}
    virtual void SwitchToShopScreen(uint64_t money, uint16_t freePlaces) { (void)money, (void)freePlaces; }
    virtual void SwitchToTradeScreen() {}
    virtual void SwitchToPreGameScreen(const GameInfo& game, const PreGameSlots& slots) { (void)game, (void)slots; }
    /// Closes the task screens, holds the client and starts the battle's transition.
    virtual void SwitchToGameScreen() {}
    virtual void SwitchToGameFinishScreen() {}

    // Refreshes of a standing screen.
    virtual void RefreshShop(uint64_t money, uint16_t freePlaces) { (void)money, (void)freePlaces; }
    virtual void UpdatePreGame(const GameInfo& game, const PreGameSlots& slots) { (void)game, (void)slots; }
    /// Opens the options screen over the current one (the battle screen's options button).
    virtual void OpenOptions() {}
    /// Opens the player information screen directly (no transition, no hold) with these details.
    virtual void ShowPlayerInfo(const IntrusivePtr<PlayerDetailsData>& details) { (void)details; }

    // The trade screen.
    virtual void SetTradeState(int state) { (void)state; }
    /// The trade screen's own side changed; its result is the handler's.
    virtual bool SetTradeOwnContainer(const IntrusivePtr<GameContainer>& container);
    virtual void OnTradeUpdate(const IntrusivePtr<GameContainer>& offer, uint16_t partnerFreePlaces)
    {
        (void)offer, (void)partnerFreePlaces;
    }
    virtual void AddTradeChatLine(const std::string& text) { (void)text; }

    // The item screens of a squad unit.
    /// Opens (or reuses) the change-stuff screen for an own unit and its target's squad index (-1:
    /// a map object) with the opened container.
    virtual void ShowChangeStuff(int unitSlot, int targetSlot, const IntrusivePtr<GameContainer>& container)
    {
        (void)unitSlot, (void)targetSlot, (void)container;
    }
    /// Shows the standing unit inventory screen again for the slot it shows.
    virtual void RefreshUnitInventory() {}
    /// Opens the unit inventory screen for the own unit of squad slot 0..2 (the battle game has
    /// checked the unit).
    virtual void OpenUnitInventory(int slot) { (void)slot; }

    // The screens the lobby lays over itself (and the options above); the screens that come later
    // fill them.
    /// The world map, to change worlds.
    virtual void OpenWorldMap() {}
    /// The unit storage screen for squad slot 0..2.
    virtual void OpenUnitStorage(int slot) { (void)slot; }
    /// The unit perk screen for squad slot 0..2.
    virtual void OpenUnitPerks(int slot) { (void)slot; }
};
