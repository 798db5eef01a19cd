// The edit box's caret and selection hooks of GUIComponent. The input step and SetCaption call them;
// their editing behaviour belongs to the edit box.
#include "engine/presentation/GUIComponent.h"

#include "engine/presentation/GUIEventReaction.h"
#include "engine/presentation/Node.h"

void GUIComponent::PlaceCaretAt(int /*x*/)
{
    m_selectionAnchor = -1;
    m_selectionEnd = -1;
}

void GUIComponent::ExtendSelectionTo(int /*x*/)
{
}

void GUIComponent::UpdateSelectionNode()
{
}

void GUIComponent::ProcessEditKeys(int /*key*/, int /*modifier*/, int /*character*/)
{
}
