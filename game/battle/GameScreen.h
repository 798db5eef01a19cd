#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/Vector2.h"
#include "engine/presentation/screens/Screen.h"
#include "game/battle/FrameTimes.h"
#include "game/battle/GameToolbar.h"

#include <cstdint>
#include <string>
#include <vector>

class BattleUnit;
class GUIComponent;
class Node;
class TextBox;

/// The battle screen: map input, the toolbar with the selected unit's panel, the players' list with
/// the turn timer, and the battle chat. The battle game creates it when a battle starts and keeps
/// it until its reset.
///
/// Coordinates are the layout's screen coordinates: origin at the window centre, x from -400 to
/// 400, y from -300 (top) to 300. Times are system-timer ms.
class GameScreen : public Screen
{
public:
    static constexpr const char* kName = "GameScreen";
    static constexpr const char* kLayoutFile = "/gui/gamescreen.xml";

    // Map scrolling: the mouse beyond an edge margin scrolls by its distance past it; short
    // vectors are ignored so that a mouse resting at the margin does not creep.
    static constexpr float kEdgeX = 380.0f;
    static constexpr float kEdgeY = 280.0f;
    static constexpr float kScrollDeadLength = 3.0f;
    static constexpr float kScrollFactor = 7.0f;
    static constexpr float kArrowScroll = 30.0f;
    static constexpr float kMouseMovedThreshold = 0.5f;
    // The minimap panel in the bottom-left corner: its diamond, and the corner under it where the
    // map never takes hover or clicks.
    static constexpr float kMinimapX = -300.0f;
    static constexpr float kMinimapY = -200.0f;
    static constexpr float kMinimapSize = 120.0f;
    static constexpr uint64_t kMinimapRefreshMs = 20;
    static constexpr uint64_t kTurnTimerTickMs = 500;
    static constexpr int kCountdownSeconds = 15;
    static constexpr float kFloatingChatStep = 14.0f;

    GameScreen();
    ~GameScreen() override;

    /// The screen's update, then the minimap refresh and the turn timer.
    void Update() override;
    /// The screen's own input step, then the battle's: scrolling, hover, clicks and keys.
    void ProcessInput() override;

    /// Shows the unit (its portrait, points, weapons) in the toolbar; null empties the panel.
    void UpdateUnitPanel(const IntrusivePtr<BattleUnit>& unit);
    /// Previews what an action of `kind` (0 common points, 1 a move) costing `cost` leaves the unit.
    void ShowActionPoints(const IntrusivePtr<BattleUnit>& unit, int32_t kind, int32_t cost);
    /// Slides the second weapon's slot out (true) or back (false).
    void ShowSecondWeaponSlot(bool show);
    /// The unit panel's item buttons, weapon slots and action point row; made on first use.
    [[nodiscard]] GameToolbar& GetToolbar();

    /// Rebuilds the players' list from the battle's participants, marking whose turn it is.
    void UpdatePlayerList();
    /// Appends a line to the battle chat; while the chat is hidden it also floats over the map.
    /// An empty text does nothing.
    void AddChatLine(const std::string& text);
    /// Disables the "cinema" overlay for the own turn and enables it otherwise.
    void SetOwnTurn(bool ownTurn);
    /// Shows or hides the chat box; the lines floating over the map go either way.
    void ToggleChat();
    /// Opens the chat input, or sends the typed line (see the chat button).
    void OnChatClick();

    /// The mouse lies in the dead corner under the minimap or over a component of the screen.
    [[nodiscard]] bool IsMouseOverPanel() const;
    /// The map cell the minimap shows at a screen point (it may lie outside the map).
    [[nodiscard]] CellPoint MinimapCellAt(Vector2 point) const;

    /// The mouse of the last input step, origin at the window centre.
    [[nodiscard]] Vector2 GetMousePosition() const { return m_mousePosition; }
    [[nodiscard]] CellPoint GetMinimapCell() const { return m_minimapCell; }
    /// Whether the chat input addresses everybody (else the own side).
    [[nodiscard]] bool IsSayToAll() const { return m_sayToAll != 0; }
    [[nodiscard]] const IntrusivePtr<TextBox>& GetChatBox() const { return m_chatBox; }
    [[nodiscard]] const IntrusivePtr<TextBox>& GetPlayerList() const { return m_playerList; }
    /// The players' lines without their timers, in list order.
    [[nodiscard]] const std::vector<std::string>& GetPlayerLines() const { return m_playerLines; }
    /// The line of the participant whose turn it is; -1 for none.
    [[nodiscard]] int GetTurnLineIndex() const { return m_turnLineIndex; }
    [[nodiscard]] int GetFloatingLineCount() const { return m_floatingLineCount; }
    [[nodiscard]] const IntrusivePtr<Node>& GetFloatingChatRoot() const { return m_floatingChatRoot; }
    [[nodiscard]] const IntrusivePtr<Node>& GetMinimapView() const { return m_minimapView; }
    /// The last countdown digit shown (it dies on its own); null before the first.
    [[nodiscard]] const IntrusivePtr<Node>& GetCountdown() const { return m_countdown; }

    /// Forgets the input step's memory of the last keys, buttons, mouse and cell, and the last
    /// countdown second. The memory outlives a screen (a battle screen made while a key is held
    /// does not see it pressed again); a test starts from a clean slate with this.
    static void ResetInputMemory();

private:
    void RefreshMinimap(uint64_t now);
    void TickTurnTimer(uint64_t now);
    void ShowCountdown(int seconds, uint64_t now);
    /// Hides the component when it is shown; true when it was.
    static bool HideIfVisible(const IntrusivePtr<GUIComponent>& component);
    [[nodiscard]] bool IsChatInputOpen() const;
    /// Sends a click to the named component as the mouse would.
    void ClickComponent(const std::string& name);

    Vector2 m_mousePosition;
    IntrusivePtr<GUIComponent> m_debugLine;
    CellPoint m_minimapCell{-1, -1};
    IntrusivePtr<GUIComponent> m_chatButton;
    IntrusivePtr<GUIComponent> m_chatRoot;
    IntrusivePtr<GUIComponent> m_inputBox;
    IntrusivePtr<GUIComponent> m_cinema;
    IntrusivePtr<TextBox> m_chatBox;
    uint8_t m_sayToAll = 1;
    uint64_t m_lastTurnTick = 0;
    uint64_t m_lastMinimapRefresh = 0;
    /// The battle's frame times, logged in one line when the screen ends with the battle.
    FrameTimes m_frameTimes;
    int m_floatingLineCount = 0;
    std::vector<std::string> m_playerLines;
    int m_turnLineIndex = -1;
    IntrusivePtr<Node> m_floatingChatRoot;
    IntrusivePtr<TextBox> m_playerList;
    IntrusivePtr<Node> m_minimapView;
    IntrusivePtr<Node> m_countdown;
    IntrusivePtr<GameToolbar> m_toolbar;
};

/// Pops a large message up in the middle of the screen after `delay` ms; it stays 2.4 s and shrinks
/// away in its last 300 ms. An empty text does nothing. The message's root node (null for none).
IntrusivePtr<Node> ShowCenterMessage(const std::string& text, int delay);
