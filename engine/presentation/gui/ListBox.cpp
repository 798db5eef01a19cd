/*
 * Implements the list box: a root panel with a backdrop, a checker of cell panels, a marker over
 * the selected cell and an optional scroll bar, all under the caller's parent. Item changes go
 * through Changed, which runs Refresh and then the change handler. Refresh clamps the first shown
 * item, lays out pictures through ShowPictures, sets hints and cursors, moves the marker and
 * recomputes the scroll range. Cell events reach ForwardCellEvent, which turns a cell into an item
 * index by adding the first shown item.
 */
#include "engine/presentation/gui/ListBox.h"

#include "engine/presentation/gui/GUIScreen.h"
#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/scene/SpriteInfo.h"

#include <algorithm>
#include <utility>

namespace {

// The constructor binds exactly these events and the destructor unbinds them, so both must iterate
// this one array.
constexpr std::array<EGUIEvent, 8> kForwardedEvents = {
    GUIEventMouseMove, GUIEventClick,    GUIEventRightClick,       GUIEventDoubleClick,
    GUIEventMouseIn,   GUIEventMouseOut, GUIEventMouseLeftPressed, GUIEventMouseLeftReleased,
};

// Reads the global input manager's mouse, not the screen's stored button state; with no mouse it
// returns false.
bool IsLeftButtonDown()
{
    const IntrusivePtr<MouseState>& mouse = InputManager::Instance().GetMouse();
    return mouse && mouse->IsLeftButtonDown();
}

/// A tinted box behind pictures: its colour (often translucent, or clear) must not fade the
/// pictures, cells and marker drawn as its children.
IntrusivePtr<Node> CreateBackdropNode(float width, float height, uint32_t argb)
{
    IntrusivePtr<Node> node = CreateColoredBoxNode(width, height, argb);
    SpriteInfo info = node->GetSpriteInfo();
    info.colorAppliesToChild = false;
    node->ApplySpriteInfo(info);
    return node;
}

} // namespace

// Columns and rows are clamped to at least 1, so every division by m_columns has a nonzero divisor
// and there is at least one cell.
ListBox::ListBox(const IntrusivePtr<GUIComponent>& parent, int columns, int rows, float cellWidth, float cellHeight)
    : m_columns(std::max(1, columns)), m_rows(std::max(1, rows)), m_cellWidth(cellWidth), m_cellHeight(cellHeight)
{
    // The parameters are overwritten with the clamped values so the loops below use them.
    columns = m_columns;
    rows = m_rows;
    const float totalWidth = static_cast<float>(columns) * cellWidth;
    const float totalHeight = static_cast<float>(rows) * cellHeight;
    IntrusivePtr<Node> background = CreateBackdropNode(totalWidth, totalHeight, kBackgroundColor);
    background->SetPosition(Vector3(0.0f, 0.0f, 1.0f), true);
    m_root = MakeIntrusive<GUIComponent>(parent, background, GUIPanel);
    m_root->SetWidth(0);
    m_root->SetHeight(0);

    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < columns; ++c)
        {
            const uint32_t color = (r + c) % 2 == 0 ? kEvenCellColor : kOddCellColor;
            IntrusivePtr<GUIComponent> cell =
                MakeIntrusive<GUIComponent>(m_root, CreateBackdropNode(cellWidth, cellHeight, color), GUIPanel);
            // Cells are centred on the root. Example: 3 columns 40 wide give totalWidth 120, and
            // column centres at -40, 0 and 40.
            cell->SetPosition((static_cast<float>(c) + 0.5f) * cellWidth - totalWidth / 2.0f,
                              (static_cast<float>(r) + 0.5f) * cellHeight - totalHeight / 2.0f, -0.5f);
            cell->SetWidth(static_cast<int>(cellWidth) - kCellInset);
            cell->SetHeight(static_cast<int>(cellHeight) - kCellInset);
            // The user data is the cell's offset from the first shown item. Example: with 4
            // columns, row 1, column 2 holds 6, so with m_firstVisible 8 it shows item 14.
            cell->SetUserData(r * columns + c);
            cell->SetOwner(this);
            cell->SetForceHint(true);
            cell->SetCursor(0);
            for (EGUIEvent event : kForwardedEvents)
            {
                // The cell is a raw back pointer here: the handler lives inside the cell itself.
                GUIComponent* cellPointer = cell.Get();
                cell->SetHandler(event, [this, event, cellPointer](IntrusivePtr<GUIComponent>, int, int) {
                    ForwardCellEvent(event, *cellPointer);
                });
            }
            m_cells.push_back(cell);
        }
    }

    // m_shown stays parallel to m_cells: entry i describes what cell i's node shows.
    m_shown.resize(m_cells.size());

    // The marker starts hidden; Refresh shows it only when the selected item is in view.
    m_marker = MakeIntrusive<GUIComponent>(m_root, CreateColoredBoxNode(cellWidth, cellHeight, kMarkerColor), GUIPanel);
    m_marker->SetWidth(0);
    m_marker->SetHeight(0);
    m_marker->SetVisible(false);

    // m_scrollBarEnabled starts false, so this call is not skipped: it builds the bar and runs the
    // first Refresh.
    SetScrollBarEnabled(true);
}

ListBox::~ListBox()
{
    // The cells outlive the list while the parent keeps the root; their handlers point at it.
    for (const IntrusivePtr<GUIComponent>& cell : m_cells)
    {
        for (EGUIEvent event : kForwardedEvents)
            cell->SetHandler(event, nullptr);
        cell->SetOwner(nullptr);
    }
}

void ListBox::AddItem(const IntrusivePtr<ListBoxItem>& item)
{
    InsertItem(GetItemCount(), item);
    // InsertItem has already refreshed once; this asks for count minus cells. Example: 6 cells and
    // 10 items ask for 4, showing items 4 to 9 with a second refresh and change call. With 6 or
    // fewer items the index is invalid and the view stays.
    SetFirstVisibleRow(GetItemCount() - GetCellCount());
}

void ListBox::InsertItem(int index, const IntrusivePtr<ListBoxItem>& item)
{
    // Out-of-range indexes are clamped to the front or the end, never rejected.
    if (index <= 0)
        m_items.insert(m_items.begin(), item);
    else if (index < GetItemCount())
        m_items.insert(m_items.begin() + index, item);
    else
        m_items.push_back(item);
    Changed();
}

void ListBox::RemoveItem(int index)
{
    if (!IsValidIndex(index))
        return;
    m_items.erase(m_items.begin() + index);
    Changed();
}

bool ListBox::ReplaceItem(int index, const IntrusivePtr<ListBoxItem>& item)
{
    if (!IsValidIndex(index))
        return false;
    // Remove and insert leave m_selected as it was, so this call finds the same value and returns
    // early. A replace costs two refreshes and two change calls.
    const int selected = m_selected;
    RemoveItem(index);
    InsertItem(index, item);
    SetSelectedIndex(selected);
    return true;
}

void ListBox::Clear()
{
    m_items.clear();
    m_firstVisible = 0;
    // This calls Changed only if something was selected; without a selection, only the Refresh
    // below runs and the change handler is not called.
    SetSelectedIndex(-1);
    Refresh();
}

void ListBox::SetItems(std::vector<IntrusivePtr<ListBoxItem>> items)
{
    m_items = std::move(items);
    m_firstVisible = 0;
    m_selected = -1;
    Changed();
}

void ListBox::ReplaceItems(std::vector<IntrusivePtr<ListBoxItem>> items)
{
    m_items = std::move(items);
    // The selection is clamped to the last item, or becomes -1 for an empty list. m_firstVisible
    // is moved back by Refresh.
    if (m_selected >= GetItemCount())
        m_selected = GetItemCount() - 1;
    Changed();
}

IntrusivePtr<ListBoxItem> ListBox::GetItem(int index) const
{
    if (!IsValidIndex(index))
        return nullptr;
    return m_items[static_cast<size_t>(index)];
}

void ListBox::SetFirstVisibleRow(int index)
{
    // Only a valid item index is accepted, so an empty list ignores every call.
    if (!IsValidIndex(index))
        return;
    m_firstVisible = index;
    Changed();
}

void ListBox::SetSelectedIndex(int index)
{
    // Any invalid index, such as 5 in a list of 3, becomes -1. An unchanged selection causes no
    // refresh and no change call.
    if (!IsValidIndex(index))
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    Changed();
}

void ListBox::SetScrollBarEnabled(bool enabled)
{
    if (enabled == m_scrollBarEnabled)
        return;
    m_scrollBarEnabled = enabled;
    if (!enabled)
    {
        // The bar's parts stay in the tree after the bar goes; they must not stay on screen.
        m_scrollBar->SetVisible(false);
        m_scrollBar = nullptr;
        return;
    }
    // The bar is as high as the grid. Its x is (columns * cellWidth + barWidth) / 2; with 3 cells
    // of 40 and a bar of 20 that is 70, so its left edge sits at 60, the grid's right edge.
    m_scrollBar = MakeIntrusive<ScrollBar>(m_root, kScrollBarWidth, static_cast<float>(m_rows) * m_cellHeight,
                                           [this](ScrollBar& bar) { ScrollToRow(bar.GetValue()); });
    m_scrollBar->MoveTo(Vector3((static_cast<float>(m_columns) * m_cellWidth + kScrollBarWidth) / 2.0f, 0.0f, -1.0f));
    m_scrollBar->SetOwner(this);
    Refresh();
}

void ListBox::SetBackgroundColor(uint32_t argb)
{
    // The colour goes straight to the node; Refresh does not reset it.
    if (m_root->GetSceneNode())
        m_root->GetSceneNode()->SetColor(argb);
}

void ListBox::SetMarkerColor(uint32_t argb)
{
    if (m_marker->GetSceneNode())
        m_marker->GetSceneNode()->SetColor(argb);
}

// Parameter order is odd then even; cells where row + column is even take evenColor, as in the
// constructor.
void ListBox::SetCellColors(uint32_t oddColor, uint32_t evenColor)
{
    for (int i = 0; i < GetCellCount(); ++i)
    {
        const int r = i / m_columns;
        const int c = i % m_columns;
        if (const IntrusivePtr<Node>& node = m_cells[static_cast<size_t>(i)]->GetSceneNode())
            node->SetColor((r + c) % 2 == 0 ? evenColor : oddColor);
    }
}

void ListBox::SetCellCursors(int itemCursor, int emptyCursor)
{
    m_itemCursor = itemCursor;
    m_emptyCursor = emptyCursor;
    Refresh();
}

void ListBox::SetPosition(const Vector3& position)
{
    m_root->SetPositionV(position);
}

void ListBox::SetEnabled(bool enabled)
{
    m_root->SetEnabled(enabled);
    Refresh();
}

bool ListBox::IsEnabled() const
{
    return m_root->GetEnabledFlag();
}

void ListBox::SetHandler(EGUIEvent event, ListBoxHandler handler)
{
    // Events outside the table are ignored rather than stored.
    if (event < 0 || event >= GUIEventCount)
        return;
    m_handlers[static_cast<size_t>(event)] = std::move(handler);
}

void ListBox::ForwardCellEvent(EGUIEvent event, const GUIComponent& cell)
{
    // A handler may drop the screen's last reference to the list.
    IntrusivePtr<ListBox> self(this);
    // The index may point past the last item when the cell is empty; handlers receive it as it is.
    // With select-on-click, SetSelectedIndex then clears the selection.
    const int index = m_firstVisible + cell.GetUserData();
    if (const ListBoxHandler handler = m_handlers[static_cast<size_t>(event)])
        handler(self, index);
    // Any forwarded event while the left button is held selects, including a mouse move during a
    // drag.
    if (m_selectOnClick && IsLeftButtonDown())
        SetSelectedIndex(index);
}

void ListBox::Changed()
{
    Refresh();
    // The change handler receives the list through a fresh reference and the current selection,
    // which may be -1.
    if (const ListBoxHandler handler = m_handlers[GUIEventChange])
        handler(IntrusivePtr<ListBox>(this), m_selected);
}

bool ListBox::ShowsCopyOf(size_t i, const ListBoxItem& item, int layer, uint8_t alpha) const
{
    const CellPicture& shown = m_shown[i];
    // A copy counts as current only if it was made for this very item and picture, at this layer
    // and alpha.
    if (shown.item.Get() != &item || shown.picture != item.GetPicture() || !shown.copy || shown.layer != layer ||
        shown.alpha != alpha)
        return false;
    // Nothing else may have joined or left the cell's node since.
    const IntrusivePtr<Node>& node = m_cells[i]->GetSceneNode();
    const IntrusivePtr<NodeChildren> children = node ? node->GetChildren() : nullptr;
    // The copy must be the node's only child and still hang under it.
    return children && children->size() == 1 && shown.copy->GetParent() == node.Get();
}

void ListBox::ShowPictures(int layer, uint8_t alpha)
{
    const size_t cellCount = m_cells.size();
    // The copies still as they were made, and the items the cells show now.
    std::vector<CellPicture> previous(cellCount);
    std::vector<IntrusivePtr<ListBoxItem>> items(cellCount);
    std::vector<bool> used(cellCount, false);
    for (size_t i = 0; i < cellCount; ++i)
    {
        // previous keeps only copies that are still current.
        if (m_shown[i].item && ShowsCopyOf(i, *m_shown[i].item, layer, alpha))
            previous[i] = m_shown[i];
        items[i] = GetItem(m_firstVisible + static_cast<int>(i));
        // used marks a cell that shows the same item as before, so it keeps its copy untouched.
        used[i] = items[i] && previous[i].item == items[i];
    }
    // Every cell that does not keep its copy lets go of what it shows.
    for (size_t i = 0; i < cellCount; ++i)
        if (!used[i])
        {
            // Cells that do not keep their copy drop the record and the node's children, so any
            // copy they held has no parent before it is reused below.
            m_shown[i] = CellPicture{};
            if (const IntrusivePtr<Node>& node = m_cells[i]->GetSceneNode())
                node->RemoveAllChildren();
        }
    for (size_t i = 0; i < cellCount; ++i)
    {
        const IntrusivePtr<Node>& node = m_cells[i]->GetSceneNode();
        const IntrusivePtr<ListBoxItem>& item = items[i];
        if (!item || !item->GetPicture() || !node || (previous[i].item == item))
            continue;
        // A scrolled view shows most of its items again, in other cells: their copies move along.
        IntrusivePtr<HierarchyNode> copy;
        // A copy is taken from another cell at most once. Example: scrolling down one row of 3
        // moves the item in cell 3 to cell 0, along with its copy.
        for (size_t j = 0; j < cellCount && !copy; ++j)
            if (!used[j] && previous[j].item == item)
            {
                copy = previous[j].copy;
                used[j] = true;
            }
        if (!copy)
        {
            // Only a sprite node gets layer, position and alpha; other clones are used as cloned.
            copy = item->GetPicture()->CloneTree(false);
            if (SpriteNode* picture = copy ? copy->AsSpriteNode() : nullptr)
            {
                picture->SetVivid(true);
                picture->SetLayer(layer, true);
                picture->SetPosition(Vector3(0.0f, 0.0f, -0.03f), true);
                picture->SetAlpha(alpha);
            }
        }
        node->AddChild(copy);
        // The record is kept only when there is a copy, so a later ShowsCopyOf has something to
        // check.
        if (copy)
            m_shown[i] = CellPicture{item, item->GetPicture(), copy, layer, alpha};
    }
}

void ListBox::Refresh()
{
    const int count = GetItemCount();
    const int cellCount = GetCellCount();
    // Keep the view full: move back by rows while the rest would leave a whole row empty.
    while (m_firstVisible > 0 && count - m_firstVisible <= cellCount - m_columns)
        m_firstVisible -= m_columns;
    // A first item not on a row boundary can step below zero, for example from 2 with 3 columns to
    // -1, so it is clamped.
    if (m_firstVisible < 0)
        m_firstVisible = 0;

    m_marker->SetVisible(false);
    const GUIScreen* screen = m_root->GetScreen();
    // Pictures use the screen's layer, or 0 while the root is on no screen.
    const int layer = screen ? screen->GetLayer() : 0;
    const uint8_t alpha = m_root->GetEnabledFlag() ? kPictureAlpha : kDisabledPictureAlpha;
    ShowPictures(layer, alpha);
    for (int i = 0; i < cellCount; ++i)
    {
        const IntrusivePtr<GUIComponent>& cell = m_cells[static_cast<size_t>(i)];
        const int index = m_firstVisible + i;
        const IntrusivePtr<ListBoxItem> item = GetItem(index);
        if (item)
        {
            cell->SetHint(item->GetHint());
            cell->SetCursor(m_itemCursor);
        }
        else
        {
            cell->SetHint("");
            cell->SetCursor(m_emptyCursor);
        }
        // The marker appears only if the selected item is in one of the cells; it sits slightly in
        // front of that cell by z.
        if (index == m_selected)
        {
            Vector3 position = cell->GetPosition();
            position.z -= 0.01f;
            m_marker->SetPositionV(position);
            m_marker->SetVisible(true);
        }
    }

    // The cells' new pictures and the marker take the shown state of the list where it stands: a
    // list filled while its page (or any other ancestor) is hidden stays hidden with it.
    const GUIComponent* parent = m_root->GetParent();
    m_root->ApplyShown(!parent || parent->IsVisible());

    // Rows beyond the visible ones, by ceiling division. Example: 10 items in 3 columns need (10 +
    // 2) / 3 = 4 rows; with 2 visible rows the result is 2.
    const int rowsNeeded = (count + m_columns - 1) / m_columns - m_rows;
    m_scrollShown = rowsNeeded > 0;
    if (m_scrollShown)
    {
        m_scrollMaximum = rowsNeeded;
        m_scrollValue = m_firstVisible / m_columns;
    }
    // With the range off there is no bar, and only the stored values change.
    if (m_scrollBar)
    {
        if (m_scrollShown)
        {
            m_scrollBar->SetMaximum(GetScrollMaximum());
            m_scrollBar->SetValue(GetScrollValue());
        }
        m_scrollBar->SetVisible(IsScrollShown());
    }
}
