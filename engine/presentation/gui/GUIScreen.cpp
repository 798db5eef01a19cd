/*
 * Moves a screen's focus to a component by its depth-first number; the index stays unchanged when
 * the root does not find it.
 */
#include "engine/presentation/gui/GUIScreen.h"

#include "engine/presentation/gui/GUIComponent.h"

GUIScreen::~GUIScreen() = default;

void GUIScreen::SetFocus(const GUIComponent& component)
{
    int counter = 0;
    int index = m_focusIndex;
    if (m_rootComponent->GetTabIndex(&component, counter, index))
        m_focusIndex = index;
}
