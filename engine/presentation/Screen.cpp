/*
 * Builds the screen's root button-type component tied to this screen. SetFocus stores a
 * component's depth-first number, or leaves the focus index unchanged when the component is
 * absent.
 */
#include "engine/presentation/Screen.h"

#include "engine/presentation/GUIComponent.h"

Screen::Screen() : m_rootComponent(MakeIntrusive<GUIComponent>(nullptr, nullptr, GUIButton))
{
    m_rootComponent->SetScreen(this);
}

Screen::~Screen() = default;

void Screen::SetFocus(const GUIComponent& component)
{
    int counter = 0;
    int number = -1;
    if (m_rootComponent && m_rootComponent->GetTabIndex(&component, counter, number))
        m_focusIndex = number;
}
