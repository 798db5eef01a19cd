#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/screens/Screen.h"
#include "game/model/world/GameInfo.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ExperienceBar;
class ListBox;
class TextBox;
class UnitFaceManager;

/// The lobby of a location: the area's players, the open games, the area's chat, the area buttons of
/// the current world, four tab pages (game list, location, squad, new game) and the buttons that lead
/// to the shop, the options, the unit storage, the perks and the world map.
///
/// Opened when the server answers an enter-location request while no lobby stands; refreshed in place
/// by later location messages, which reach it by its name.
class LocationScreen : public Screen
{
public:
    static constexpr const char* kName = "LocationScreen";
    static constexpr int kAreaButtonCount = 20;
    static constexpr int kTabCount = 4;

    LocationScreen();
    ~LocationScreen() override;

    /// Clears the chat when the own player changed area, then the area buttons and the player list.
    void Refresh();
    /// Refresh, under the name the location handlers use.
    void RefreshLocation() { Refresh(); }
    /// Fills the squad page (only while it is the current tab).
    void UpdatePlayerPanel();
    /// The area buttons and the online counter showing `onlineCount` players in all areas.
    void UpdateAreas(int onlineCount);
    /// The area buttons with the location manager's own sum of players.
    void UpdateAreas();
    /// Plays the invitation sound and asks whether to trade with `name`; declines when the lobby is
    /// not the top screen.
    void OnTradeRequest(const std::string& name);
    /// Empties the game list and disables joining.
    void ClearGameList();
    /// Appends a game row; `hasPassword` shows the password field when the game is selected.
    void AddGame(const GameInfo& game, bool hasPassword);
    /// Rebuilds the player list from the online players, keeping the first visible row.
    void RefreshPlayerList();
    /// Shows exactly the page of `index` and disables its tab button.
    void SelectTab(int index);

    void Update() override;

private:
    /// One game of the list, parallel to its row.
    struct GameEntry
    {
        GameInfo game;
        bool hasPassword = false;
    };
};
