#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/screens/Screen.h"

#include <cstdint>
#include <set>

class ListBox;

/// The overlay where the player picks a new perk for the unit shown in the skills screen: every perk
/// the unit could still get, those it can take now first and in colour, the others greyed. The
/// confirm button hands the choice to the skills screen below; nothing is sent from here.
class UnitPercAddScreen : public Screen
{
public:
    static constexpr const char* kName = "UnitPercAddScreen";
    static constexpr const char* kLayoutFile = "/gui/unitpercaddscreen.xml";
    static constexpr int kVisibleRows = 14;

    /// Builds and fills the list for squad slot `unitIndex`; a negative index loads nothing.
    explicit UnitPercAddScreen(int unitIndex);

    void ShowPercInfo(uint16_t percId);
    /// Hands the selected perk to the skills screen when the unit may still take it.
    bool TakeSelected();
    /// One step up (`down` false) or down, scrolling just enough to keep the selection in view.
    void Scroll(bool down);

    [[nodiscard]] const IntrusivePtr<ListBox>& GetList() const { return m_list; }
    [[nodiscard]] const std::set<uint16_t>& GetCandidates() const { return m_candidates; }

private:
    void OnSelected();

    int m_unitIndex = -1;
    int16_t m_playerLevel = 0;
    std::set<uint16_t> m_candidates;
    IntrusivePtr<GUIComponent> m_percInfoPanel;
    IntrusivePtr<GUIComponent> m_okButton;
    IntrusivePtr<GUIComponent> m_closeButton;
    IntrusivePtr<GUIComponent> m_listTitle;
    IntrusivePtr<ListBox> m_list;
};
