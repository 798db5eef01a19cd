/*
 * Binds a result-screen statistic row to its "value" child and hides both; a null row leaves
 * everything untouched.
 */
#include "game/battle/StatRow.h"

#include "engine/presentation/gui/GUIComponent.h"

StatRow::StatRow(const IntrusivePtr<GUIComponent>& row, int32_t target, bool timeFormat)
    : m_row(row), m_target(target), m_timeFormat(timeFormat)
{
    if (!m_row)
        return;
    m_value = m_row->FindChild("value");
    m_row->SetVisible(false);
    if (m_value)
        m_value->SetVisible(false);
}
