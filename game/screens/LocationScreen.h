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
/// by later location messages, which reach it by its name. A layout without a component the screen
/// looks up is logged by the lookup, and what depends on that component is skipped.
class LocationScreen : public Screen
{
public:
    static constexpr const char* kName = "LocationScreen";
    static constexpr const char* kLayoutFile = "/gui/locationscreen.xml";
    static constexpr const char* kInviteSound = "/sound/invite.ogg";
    static constexpr int kAreaButtonCount = 20;
    static constexpr int kTabCount = 4;
    static constexpr int kSquadTab = 2;
    /// Experience the test button adds to the own record (never sent to the server).
    static constexpr int kTestExperience = 300;

    LocationScreen();
    ~LocationScreen() override;

    /// Clears the chat when the own player changed area, then the area buttons and the player list.
    void Refresh();
    /// Refresh, under the name the location handlers use.
    void RefreshLocation() { Refresh(); }
    /// Fills the squad page (only while it is the current tab).
    void UpdatePlayerPanel();
    /// The area buttons of the current area's world and the online counter showing `onlineCount`.
    void UpdateAreas(int onlineCount);
    /// UpdateAreas with the location manager's sum of all areas' players.
    void UpdateAreas();
    /// Plays the invitation sound and asks whether to trade with `name`; declines at once when the
    /// lobby is not the top screen.
    void OnTradeRequest(const std::string& name);
    /// Empties the game list and disables joining.
    void ClearGameList();
    /// Appends a game row (the first row of an empty list is selected); `hasPassword` shows the
    /// password field while the game is selected.
    void AddGame(const GameInfo& game, bool hasPassword);
    /// Rebuilds the player list from the online players, keeping the first visible row.
    void RefreshPlayerList();
    /// The player list's selection changed: shows the buttons that act on the selected player.
    void UpdatePlayerButtons();
    /// The captions of the new-game page from the new game's settings.
    void UpdateNewGamePage();
    /// Shows exactly the page of `index` and disables its tab button; nothing for the current tab.
    void SelectTab(int index);

    /// The base update; the first one selects tab 0; then at most one chat message into the chat.
    void Update() override;

    [[nodiscard]] int GetCurrentTab() const { return m_currentTab; }
    [[nodiscard]] const GameSetup& GetNewGameSettings() const { return m_setup; }
    [[nodiscard]] const IntrusivePtr<TextBox>& GetChatBox() const { return m_chatBox; }
    [[nodiscard]] const IntrusivePtr<ListBox>& GetPlayerList() const { return m_playerList; }
    [[nodiscard]] const IntrusivePtr<ListBox>& GetGameList() const { return m_gameList; }
    /// The own player's experience on the squad page; null without that page.
    [[nodiscard]] const IntrusivePtr<ExperienceBar>& GetExperienceBar() const { return m_experienceBar; }
    /// The area button of index 0..19; null for another index or a layout without an area root.
    [[nodiscard]] IntrusivePtr<GUIComponent> GetAreaButton(int index) const;

    /// Lets the component's children keep their own alpha: the lists' backings and cells and the
    /// area buttons' pictures are see-through (alpha 0 or nearly), and children inheriting that alpha
    /// would hide the rows' texts and the buttons' captions. Set before the colours, whose change
    /// passes the alpha on to the children already there.
    static void KeepChildrenOpaque(const GUIComponent& component);
    static void KeepRowsOpaque(const ListBox& list);

private:
    /// One game of the list, parallel to its row.
    struct GameEntry
    {
        GameInfo game;
        bool hasPassword = false;
    };

    void BindButtons();
    void CreateLists();
    void CreateAreaButtons();
    void OnSay();
    void OnPrivateSay();
    /// Sends the input line to the receiver it names, or to `whisperTo` when that is not empty;
    /// empties the input box once the line went out.
    void SendInputLine(const std::string& whisperTo);
    void OnTrade();
    void OnPlayerInfo();
    void OnQuit();
    void OnTestExperience();
    void OnGameSelected();
    void OnJoinGame();
    void OnGameTypeSwitch();
    void OnTurnTimeStep(const GUIComponent& button);
    void OnNewGame();
    /// The name of the player in a row of the list; empty for a row outside it.
    [[nodiscard]] static std::string GetPlayerName(const ListBox& list, int row);
    /// The name of the player in the selected row; empty without a valid selection.
    [[nodiscard]] std::string GetSelectedPlayerName() const;
    /// The component by name, or null (the lookup logs the missing one).
    [[nodiscard]] IntrusivePtr<GUIComponent> Find(const std::string& name) const;

    IntrusivePtr<TextBox> m_chatBox;
    IntrusivePtr<ListBox> m_playerList;
    IntrusivePtr<ListBox> m_gameList;
    IntrusivePtr<ExperienceBar> m_experienceBar;
    IntrusivePtr<GUIComponent> m_inputBox;
    IntrusivePtr<GUIComponent> m_joinButton;
    IntrusivePtr<GUIComponent> m_joinPasswordMessage;
    std::array<IntrusivePtr<GUIComponent>, kTabCount> m_tabPages;
    std::array<IntrusivePtr<GUIComponent>, kTabCount> m_tabButtons;
    IntrusivePtr<GUIComponent> m_areaRoot;
    std::array<IntrusivePtr<GUIComponent>, kAreaButtonCount> m_areaButtons;
    IntrusivePtr<GUIComponent> m_areaSelector;
    IntrusivePtr<GUIComponent> m_changeWorldButton;
    IntrusivePtr<GUIComponent> m_playerInfoButton;
    IntrusivePtr<GUIComponent> m_privateSayButton;
    IntrusivePtr<GUIComponent> m_tradeButton;
    IntrusivePtr<GUIComponent> m_onlineCounter;
    IntrusivePtr<GUIComponent> m_gameNameEditBox;
    GameSetup m_setup;
    uint16_t m_lastArea = 0;
    std::vector<GameEntry> m_games;
    std::array<IntrusivePtr<UnitFaceManager>, 3> m_faces;
    int m_currentTab = -1;
    bool m_started = false;
};
