#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/screens/Screen.h"

#include <cstdint>
#include <string>

class BattleUnit;

/// The battle screen: map input, the toolbar with the selected unit's panel, the players' list with
/// the turn timer, and the battle chat. The battle game creates it when a battle starts and keeps
/// it until its reset.
class GameScreen : public Screen
{
public:
    static constexpr const char* kName = "GameScreen";

    GameScreen();
    ~GameScreen() override;

    /// Shows the unit (its portrait, points, weapons) in the toolbar; null empties the panel.
    void UpdateUnitPanel(const IntrusivePtr<BattleUnit>& unit);
    /// Rebuilds the players' list from the battle's participants, marking whose turn it is.
    void UpdatePlayerList();
    /// Appends a line to the battle chat; while the chat is hidden it also floats over the map.
    void AddChatLine(const std::string& text);
    /// Enables the end-turn controls for the own turn and disables them otherwise.
    void SetOwnTurn(bool ownTurn);
    /// Previews what an action of `kind` (0 common points, 1 a move) costing `cost` leaves the unit.
    void ShowActionPoints(const IntrusivePtr<BattleUnit>& unit, int32_t kind, int32_t cost);
};
