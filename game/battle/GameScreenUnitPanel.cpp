#include "game/battle/GameScreen.h"

#include "game/battle/BattleGame.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"

// The selected unit's panel: the screen hands it to its toolbar, which holds the panel's components.

GameToolbar& GameScreen::GetToolbar()
{
    if (!m_toolbar)
    {
        // The handlers live in the toolbar's buttons, which go with this screen's tree.
        m_toolbar = MakeIntrusive<GameToolbar>(
            FindComponent("toolbar"),
            [this](IntrusivePtr<GUIComponent> sender, int, int) { OnToolbarButtonClick(*m_toolbar, sender); },
            [this](IntrusivePtr<GUIComponent> sender, int x, int y) {
                OnToolbarButtonMouseMove(*m_toolbar, sender, x, y);
            });
        m_toolbar->FindComponents(*this);
    }
    return *m_toolbar;
}

void GameScreen::UpdateUnitPanel(const IntrusivePtr<BattleUnit>& unit)
{
    GetToolbar().Update(unit);
    ShowActionPoints(unit, 0, 0);
    if (unit)
        UpdateUnitStatusIcons(unit);
}

void GameScreen::ShowActionPoints(const IntrusivePtr<BattleUnit>& unit, int32_t kind, int32_t cost)
{
    GetToolbar().ShowActionPoints(unit, kind, cost);
}

void GameScreen::ShowSecondWeaponSlot(bool show)
{
    const BattleGame& battle = BattleGame::Instance();
    if (const IntrusivePtr<BattleUnitList>& units = battle.GetUnitList())
        GetToolbar().ShowSecondWeaponSlot(units->FindAliveUnit(battle.GetSelectedUnitId()), show);
}
