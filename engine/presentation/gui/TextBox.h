#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/core/Vector3.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ScrollBar.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TextBox;

/// A text-box handler: the box (held for the call) and the line index of the row (-1 when the
/// first visible line is negative).
using TextBoxHandler = std::function<void(IntrusivePtr<TextBox> box, int line)>;

/// Text lines shown in a fixed number of label rows (so lines may carry caption mark-up), scrolled
/// by whole lines, with an optional selected line drawn on a bar.
///
/// The root panel hangs under the parent given to the constructor, which keeps the rows and the bar
/// alive; the box keeps a reference to the root and its destructor unbinds the row handlers.
///
/// Scrolling: the box computes the scroll range after every change (GetScrollMaximum,
/// GetScrollValue, IsScrollShown). A scroll bar widget at the box's right edge shows that range,
/// reports a user change through SetFirstVisibleLine and reports a drag of its cursor through
/// SetScrollDragging, during which ScrollToEnd leaves the view alone.
class TextBox : public RefCountedObject
{
public:
    static constexpr uint32_t kBackgroundColor = 0x55004488u;
    static constexpr uint32_t kBarColor = 0xFF888888u;
    static constexpr uint32_t kRowCaptionColor = 0xFFFFFFFFu;
    static constexpr uint32_t kRowShadowColor = 0xFF000000u;
    static constexpr float kScrollBarWidth = 40.0f;

    /// Builds the root, the rows and the bar under `parent` (which must belong to a screen).
    /// `alignment` 1 left, 2 right, otherwise centred; `rowHeight` below 1 is measured from the font
    /// (the height of "W" + 1). A box lower than one row still gets one row.
    TextBox(const IntrusivePtr<GUIComponent>& parent, int width, int height, int font, int alignment, float rowHeight);
    ~TextBox() override;

    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    // ---- lines ----

    /// Appends and keeps the end in view.
    void AddLine(const std::string& text);
    /// At the front for index <= 0, before the line at index, or at the end.
    void InsertLine(int index, const std::string& text);
    /// Valid index only.
    void SetLine(int index, const std::string& text);
    /// "" for an invalid index.
    [[nodiscard]] std::string GetLine(int index) const;
    [[nodiscard]] int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    [[nodiscard]] bool IsValidLine(int index) const { return index >= 0 && index < GetLineCount(); }
    /// No lines, first line shown, no selection.
    void Clear();

    // ---- view ----

    /// Valid index only; the view is then limited so that the rows stay filled.
    void SetFirstVisibleLine(int index);
    [[nodiscard]] int GetFirstVisibleLine() const { return m_firstVisible; }
    /// Shows the last lines, unless the user is dragging the scroll bar.
    void ScrollToEnd();
    [[nodiscard]] int GetVisibleRowCount() const { return static_cast<int>(m_rows.size()); }
    [[nodiscard]] float GetRowHeight() const { return m_rowHeight; }

    // ---- selection ----

    /// An invalid index clears the selection; nothing happens when it does not change.
    void SetSelectedLine(int index);
    [[nodiscard]] int GetSelectedLine() const { return m_selectedLine; }
    /// Selectable rows take the mouse (and a left press selects their line); others never do.
    void SetSelectable(bool selectable);
    [[nodiscard]] bool IsSelectable() const { return m_selectable; }

    // ---- scroll range ----

    [[nodiscard]] int GetScrollMaximum() const { return m_scrollMaximum; }
    [[nodiscard]] int GetScrollValue() const { return m_scrollValue; }
    [[nodiscard]] bool IsScrollShown() const { return m_scrollBarEnabled && m_scrollShown; }
    void SetScrollBarEnabled(bool enabled);
    /// The scroll bar widget; null while the scroll range is off.
    [[nodiscard]] const IntrusivePtr<ScrollBar>& GetScrollBar() const { return m_scrollBar; }
    /// The scroll bar's cursor is being dragged by the user.
    void SetScrollDragging(bool dragging) { m_scrollDragging = dragging; }

    // ---- look and place ----

    void SetBackgroundColor(uint32_t argb);
    void SetPosition(const Vector3& position);
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetRootComponent() const { return m_root; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetBar() const { return m_bar; }
    /// The background behind the rows; its colour is the box's background colour.
    [[nodiscard]] const IntrusivePtr<Node>& GetBackground() const { return m_background; }
    /// The row labels, top to bottom.
    [[nodiscard]] const std::vector<IntrusivePtr<GUIComponent>>& GetRows() const { return m_rows; }

    /// Null clears the handler. The change handler (8) gets the first visible line.
    void SetHandler(EGUIEvent event, TextBoxHandler handler);
    /// A free value for the screen; not owned.
    void SetUserData(void* data) { m_userData = data; }
    [[nodiscard]] void* GetUserData() const { return m_userData; }

private:
    void ForwardRowEvent(EGUIEvent event, const GUIComponent& row);
    /// Brings the rows, the bar and the scroll range in line with the lines, then calls the change
    /// handler with the first visible line.
    void Refresh();

    void* m_userData = nullptr;
    std::array<TextBoxHandler, GUIEventCount> m_handlers;
    int m_rowShadowType = -1;
    int m_font;
    int m_width;
    int m_height;
    IntrusivePtr<GUIComponent> m_root;
    IntrusivePtr<Node> m_background;
    IntrusivePtr<GUIComponent> m_bar;
    int m_firstVisible = 0;
    int m_selectedLine = -1;
    bool m_selectable = false;
    std::vector<std::string> m_lines;
    float m_rowHeight;
    std::vector<IntrusivePtr<GUIComponent>> m_rows;
    bool m_scrollBarEnabled = false;
    bool m_scrollShown = false;
    bool m_scrollDragging = false;
    int m_scrollMaximum = 0;
    int m_scrollValue = 0;
    IntrusivePtr<ScrollBar> m_scrollBar;
};
