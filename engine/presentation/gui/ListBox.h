#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/core/Vector3.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "engine/presentation/gui/ScrollBar.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ListBox;

/// A list-box handler: the list (held for the call) and the item index of the cell.
using ListBoxHandler = std::function<void(IntrusivePtr<ListBox> list, int index)>;

/// A grid of columns x rows cells showing item pictures, scrolled by whole rows. Cell events are
/// forwarded to the list's own handler table with the cell translated to an item index.
///
/// The list owns nothing on the screen itself: its root panel hangs under the parent given to the
/// constructor, which keeps the cells, the marker and the root alive. The list keeps a reference
/// to the root; its destructor unbinds the cell handlers, which point back at the list.
///
/// Scrolling: the list computes the scroll range after every change (GetScrollMaximum,
/// GetScrollValue, IsScrollShown). A scroll bar widget placed at the list's right edge shows that
/// range and reports a user change through ScrollToRow.
class ListBox : public RefCountedObject
{
public:
    static constexpr float kScrollBarWidth = 20.0f;
    static constexpr int kCellInset = 2;
    static constexpr uint32_t kBackgroundColor = 0x55004488u;
    static constexpr uint32_t kEvenCellColor = 0x44000000u;
    static constexpr uint32_t kOddCellColor = 0x22000000u;
    static constexpr uint32_t kMarkerColor = 0x44FFFF00u;
    static constexpr uint8_t kPictureAlpha = 255;
    static constexpr uint8_t kDisabledPictureAlpha = 170;

    /// Builds the root, the cells and the marker under `parent` (which must belong to a screen) and
    /// turns the scroll range on.
    ListBox(const IntrusivePtr<GUIComponent>& parent, int columns, int rows, float cellWidth, float cellHeight);
    ~ListBox() override;

    ListBox(const ListBox&) = delete;
    ListBox& operator=(const ListBox&) = delete;

    // ---- items (each change refreshes the cells and then calls the change handler) ----

    /// Appends, then scrolls so that the last row is in view.
    void AddItem(const IntrusivePtr<ListBoxItem>& item);
    /// At the front for index <= 0, before the item at index, or at the end.
    void InsertItem(int index, const IntrusivePtr<ListBoxItem>& item);
    /// Nothing for an invalid index.
    void RemoveItem(int index);
    /// Replaces the item and keeps the selection; false for an invalid index.
    bool ReplaceItem(int index, const IntrusivePtr<ListBoxItem>& item);
    /// No items, first row shown, no selection.
    void Clear();
    /// Replaces every item at once: first row shown, no selection, one refresh and one change call
    /// (a list of many rows filled by AddItem refreshes its cells once per item).
    void SetItems(std::vector<IntrusivePtr<ListBoxItem>> items);
    /// Replaces the items in order, keeping the first shown row and the selection where they still
    /// fit (a shorter list moves them back), with one refresh and one change call: a list redrawn
    /// in place stays where the user left it.
    void ReplaceItems(std::vector<IntrusivePtr<ListBoxItem>> items);
    /// Null for an invalid index.
    [[nodiscard]] IntrusivePtr<ListBoxItem> GetItem(int index) const;
    [[nodiscard]] int GetItemCount() const { return static_cast<int>(m_items.size()); }
    [[nodiscard]] bool IsValidIndex(int index) const { return index >= 0 && index < GetItemCount(); }

    // ---- scrolling and selection ----

    /// The item index shown in the first cell.
    [[nodiscard]] int GetFirstVisibleRow() const { return m_firstVisible; }
    /// Shows the item at `index` in the first cell (moved back while the rest fits); valid index only.
    void SetFirstVisibleRow(int index);
    [[nodiscard]] int GetSelectedIndex() const { return m_selected; }
    /// An invalid index clears the selection; nothing happens when the selection does not change.
    void SetSelectedIndex(int index);
    void SetSelectOnClick(bool selectOnClick) { m_selectOnClick = selectOnClick; }
    [[nodiscard]] bool GetSelectOnClick() const { return m_selectOnClick; }
    /// The scroll bar's change: shows grid row `row` first.
    void ScrollToRow(int row) { SetFirstVisibleRow(row * m_columns); }
    /// Rows beyond the visible ones (the scroll bar's maximum) while the bar is shown.
    [[nodiscard]] int GetScrollMaximum() const { return m_scrollMaximum; }
    /// The first visible grid row (the scroll bar's value) while the bar is shown.
    [[nodiscard]] int GetScrollValue() const { return m_scrollValue; }
    /// The scroll range is on and the items do not fit.
    [[nodiscard]] bool IsScrollShown() const { return m_scrollBarEnabled && m_scrollShown; }
    /// Turns the scroll range on or off.
    void SetScrollBarEnabled(bool enabled);
    [[nodiscard]] bool IsScrollBarEnabled() const { return m_scrollBarEnabled; }
    /// The scroll bar widget; null while the scroll range is off.
    [[nodiscard]] const IntrusivePtr<ScrollBar>& GetScrollBar() const { return m_scrollBar; }

    // ---- look ----

    void SetBackgroundColor(uint32_t argb);
    void SetMarkerColor(uint32_t argb);
    /// Cells whose row + column is odd take `oddColor`, the others `evenColor`.
    void SetCellColors(uint32_t oddColor, uint32_t evenColor);
    /// Cursor kinds (0 arrow, 1 hand) of cells with and without an item.
    void SetCellCursors(int itemCursor, int emptyCursor);
    void SetPosition(const Vector3& position);
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetRootComponent() const { return m_root; }
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetMarker() const { return m_marker; }
    /// The cell components, row by row.
    [[nodiscard]] const std::vector<IntrusivePtr<GUIComponent>>& GetCells() const { return m_cells; }
    [[nodiscard]] int GetCellCount() const { return m_columns * m_rows; }

    // ---- state ----

    /// Enables or disables the root (and so every cell), then refreshes the pictures' alpha.
    void SetEnabled(bool enabled);
    /// The root's own flag.
    [[nodiscard]] bool IsEnabled() const;
    /// Null clears the handler. The change handler (8) gets the selected index.
    void SetHandler(EGUIEvent event, ListBoxHandler handler);
    /// A free value for the screen; not owned.
    void SetUserData(void* data) { m_userData = data; }
    [[nodiscard]] void* GetUserData() const { return m_userData; }

private:
    /// Handler of every cell event: calls the list's handler, then selects on a left press.
    void ForwardCellEvent(EGUIEvent event, const GUIComponent& cell);
    /// Brings the cells, the marker and the scroll range in line with the items.
    void Refresh();
    /// Refresh, then the change handler with the selected index.
    void Changed();
    /// Puts into each cell's node the copy of its item's picture (refresh step 3's pictures).
    void ShowPictures(int layer, uint8_t alpha);
    /// Whether cell i's node shows exactly the copy made for `item` at this layer and alpha.
    [[nodiscard]] bool ShowsCopyOf(size_t i, const ListBoxItem& item, int layer, uint8_t alpha) const;

    /// What a cell's node shows: the copy of an item's picture, made at a layer and an alpha. A
    /// refresh that shows the same item, picture, layer and alpha again keeps that copy (moved to
    /// the item's new cell) instead of making the same one again: a list appended to row by row
    /// refreshes a full view per row.
    struct CellPicture
    {
        IntrusivePtr<ListBoxItem> item;
        IntrusivePtr<Node> picture;
        IntrusivePtr<HierarchyNode> copy;
        int layer = 0;
        uint8_t alpha = 0;
    };

    void* m_userData = nullptr;
    int m_itemCursor = 1;
    int m_emptyCursor = 0;
    IntrusivePtr<GUIComponent> m_root;
    IntrusivePtr<GUIComponent> m_marker;
    int m_columns;
    int m_rows;
    int m_firstVisible = 0;
    int m_selected = -1;
    bool m_selectOnClick = false;
    std::array<ListBoxHandler, GUIEventCount> m_handlers;
    std::vector<IntrusivePtr<ListBoxItem>> m_items;
    float m_cellWidth;
    float m_cellHeight;
    std::vector<IntrusivePtr<GUIComponent>> m_cells;
    std::vector<CellPicture> m_shown; ///< One per cell.
    bool m_scrollBarEnabled = false;
    bool m_scrollShown = false;
    int m_scrollMaximum = 0;
    int m_scrollValue = 0;
    IntrusivePtr<ScrollBar> m_scrollBar;
};
