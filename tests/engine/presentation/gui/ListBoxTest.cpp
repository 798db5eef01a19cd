/*
 * Tests ListBox, a fixed grid of cells that shows a scrolling window onto a list of items. The
 * fixture supplies a root widget, a screen that takes clicks, and helpers to build pictures and
 * write data files. Each test starts from the 4 x 2 list built in SetUp, changes it through item
 * edits, scrolling, selection, enabling or clicks, and reads the results back. It checks them
 * through the list's getters, the cells' scene nodes and the change indexes collected in
 * m_changes. Cell i shows the item at GetFirstVisibleRow() + i, so most expected values come from
 * that offset.
 */
#include "engine/presentation/gui/ListBox.h"

#include "tests/engine/presentation/WidgetFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Holds one list per test; tests clear m_changes before the step whose reports they check.
class ListBoxTest : public testsupport::WidgetFixture
{
protected:
    /// A 4 x 2 list of 40 x 30 cells whose root sits at (200, 100): cell centres at x 140, 180,
    /// 220, 260 and y 85, 115.
    void SetUp() override
    {
        // The base setup runs first because the list is built under m_root, which the base fixture
        // provides.
        WidgetFixture::SetUp();
        // Arguments are columns, rows, cell width and cell height, giving 8 cells of 40 x 30.
        m_list = MakeIntrusive<ListBox>(m_root, 4, 2, 40.0f, 30.0f);
        m_list->SetPosition(Vector3(200, 100, 0));
        // Records every reported index in call order, including -1 when the selection is cleared,
        // so tests can check both values and how many reports a step caused.
        m_list->SetHandler(GUIEventChange, [this](IntrusivePtr<ListBox>, int index) { m_changes.push_back(index); });
    }
    void TearDown() override
    {
        // The fixture's reference to the list is dropped before the base teardown runs.
        m_list.Reset();
        WidgetFixture::TearDown();
    }

    static IntrusivePtr<ListBoxItem> Item(int64_t id, bool picture = true)
    {
        // picture=false gives a null picture, which must leave the cell empty but keep the hint;
        // the hint "item <id>" is what tests compare with cell hints.
        return MakeIntrusive<ListBoxItem>(picture ? Box(16, 16) : nullptr, "item " + std::to_string(id), id);
    }
    void Fill(int count)
    {
        // Ids run 0..count-1, so on a list that started empty, index n holds id n and hint "item
        // n".
        for (int i = 0; i < count; ++i)
            m_list->AddItem(Item(i));
    }
    /// The ids of the items in list order.
    std::vector<int64_t> Ids() const
    {
        std::vector<int64_t> ids;
        // Walks indexes up to GetItemCount(), so the ids come in list order and the vector is
        // empty for an empty list.
        for (int i = 0; i < m_list->GetItemCount(); ++i)
            ids.push_back(m_list->GetItem(i)->GetId());
        return ids;
    }
    /// The picture drawn in a cell, null when the cell is empty.
    IntrusivePtr<Node> CellPicture(int cell) const
    {
        // The first child of the cell's node is taken as its picture; a cell with no item, or
        // whose item has no picture, has no child.
        const std::vector<IntrusivePtr<Node>> children =
            ChildrenByPosition(*m_list->GetCells()[static_cast<size_t>(cell)]->GetSceneNode());
        return children.empty() ? nullptr : children[0];
    }

    IntrusivePtr<ListBox> m_list;
    // Indexes passed to the GUIEventChange handler, in call order.
    std::vector<int> m_changes;
};

TEST_F(ListBoxTest, BuildsAGridOfCellsRowByRowWithInsetHitSizesAndParityColours)
{
    // 4 columns x 2 rows gives 8 cells, built even when the list holds no items.
    ASSERT_EQ(m_list->GetCellCount(), 8);
    ASSERT_EQ(m_list->GetCells().size(), 8u);
    EXPECT_EQ(m_list->GetRootComponent()->GetWidth(), 0);
    EXPECT_EQ(m_list->GetRootComponent()->GetSceneNode()->GetSpriteInfo().colors[0], ListBox::kBackgroundColor);
    for (int i = 0; i < 8; ++i)
    {
        const IntrusivePtr<GUIComponent>& cell = m_list->GetCells()[static_cast<size_t>(i)];
        // Cells run row by row, so cell 5 is row 1, column 1.
        const int r = i / 4;
        const int c = i % 4;
        EXPECT_EQ(cell->GetUserData(), i);
        // Cells are centred on the root: x = -60 + 40c gives -60, -20, 20, 60 for a 160-wide grid,
        // and y is -15 or 15 for a 60-high one. With the root at (200, 100) these become the
        // screen centres given in the fixture comment.
        EXPECT_EQ(cell->GetPosition(), Vector3(-60.0f + 40.0f * static_cast<float>(c), r == 0 ? -15.0f : 15.0f, -0.5f));
        // The hit size is the cell size less 2 (40 -> 38, 30 -> 28), so neighbouring cells do not
        // touch.
        EXPECT_EQ(cell->GetWidth(), 38);
        EXPECT_EQ(cell->GetHeight(), 28);
        // Colours alternate like a chequerboard: cells where r + c is even take the even colour,
        // so cells 0 and 5 match and cell 1 differs.
        EXPECT_EQ(cell->GetSceneNode()->GetSpriteInfo().colors[0],
                  (r + c) % 2 == 0 ? ListBox::kEvenCellColor : ListBox::kOddCellColor);
    }
    // The first argument is the odd colour and the second the even one: cells 0 and 5 (even) take
    // 0x22222222 and cell 1 takes 0x11111111.
    m_list->SetCellColors(0x11111111u, 0x22222222u);
    EXPECT_EQ(m_list->GetCells()[0]->GetSceneNode()->GetSpriteInfo().colors[0], 0x22222222u);
    EXPECT_EQ(m_list->GetCells()[1]->GetSceneNode()->GetSpriteInfo().colors[0], 0x11111111u);
    EXPECT_EQ(m_list->GetCells()[5]->GetSceneNode()->GetSpriteInfo().colors[0], 0x22222222u);
    // With nothing selected the marker is hidden, and with no items no row is hidden, so the
    // scroll bar is not shown.
    EXPECT_FALSE(m_list->GetMarker()->GetVisibleFlag());
    EXPECT_FALSE(m_list->IsScrollShown());
}

TEST_F(ListBoxTest, NineItemsScrollOneRowAndRemovingAnItemScrollsBack)
{
    // 9 items need ceil(9 / 4) = 3 rows, and 2 rows are shown, so the scroll range is 0..1.
    Fill(9);
    EXPECT_TRUE(m_list->IsScrollShown());
    EXPECT_EQ(m_list->GetScrollMaximum(), 1);

    // Scrolling works in rows: row 1 makes index 4 the first shown, and the scroll value stays the
    // row number.
    m_list->ScrollToRow(1);
    EXPECT_EQ(m_list->GetFirstVisibleRow(), 4);
    EXPECT_EQ(m_list->GetScrollValue(), 1);
    for (int cell = 0; cell < 8; ++cell)
    {
        const IntrusivePtr<GUIComponent>& c = m_list->GetCells()[static_cast<size_t>(cell)];
        // Cells 0-4 show items 4-8. Cells 5-7 would show indexes 9-11, which do not exist, so they
        // have no picture, an empty hint and cursor 0 instead of 1.
        if (cell < 5)
        {
            EXPECT_TRUE(CellPicture(cell)) << cell;
            EXPECT_EQ(c->GetHint(), "item " + std::to_string(cell + 4));
            EXPECT_EQ(c->GetCursor(), 1);
        }
        else
        {
            EXPECT_FALSE(CellPicture(cell)) << cell;
            EXPECT_EQ(c->GetHint(), "");
            EXPECT_EQ(c->GetCursor(), 0);
        }
    }

    // At 8 items both rows hold everything, so the view returns to the top and the bar hides. Cell
    // 7 now shows index 7, which is the item with id 8.
    m_list->RemoveItem(0);
    EXPECT_EQ(m_list->GetFirstVisibleRow(), 0);
    EXPECT_FALSE(m_list->IsScrollShown());
    EXPECT_TRUE(CellPicture(7));
    EXPECT_EQ(m_list->GetCells()[7]->GetHint(), "item 8");

    // An item without a picture leaves its cell empty but still gives the hint and the hand.
    m_list->ReplaceItem(7, Item(99, false));
    EXPECT_FALSE(CellPicture(7));
    EXPECT_EQ(m_list->GetCells()[7]->GetHint(), "item 99");
    EXPECT_EQ(m_list->GetCells()[7]->GetCursor(), 1);

    // Cell 0 holds an item and takes the first value.
    m_list->SetCellCursors(2, 1);
    EXPECT_EQ(m_list->GetCells()[0]->GetCursor(), 2);
}

TEST_F(ListBoxTest, PicturesAreVividCopiesOnTheScreenLayerDimmedWhileDisabled)
{
    Fill(2);
    // Fill(2) puts items 0 and 1 in cells 0 and 1.
    IntrusivePtr<Node> picture = CellPicture(0);
    ASSERT_TRUE(picture);
    // The cell draws its own node, not the item's picture node itself.
    EXPECT_NE(picture, m_list->GetItem(0)->GetPicture());
    EXPECT_TRUE(picture->IsVivid());
    // The copy sits on the screen's layer, at z -0.03 within the cell, at full alpha.
    EXPECT_EQ(picture->GetLayer(), m_screen->GetLayer());
    EXPECT_EQ(picture->GetPosition(), Vector3(0, 0, -0.03f));
    EXPECT_EQ(picture->GetAlpha(), 255);

    // Disabling dims every shown picture from 255 to 170; enabling restores 255.
    m_list->SetEnabled(false);
    EXPECT_FALSE(m_list->IsEnabled());
    EXPECT_EQ(CellPicture(0)->GetAlpha(), 170);
    EXPECT_EQ(CellPicture(1)->GetAlpha(), 170);

    // Disabled cells ignore the mouse.
    m_list->SetSelectOnClick(true);
    int clicks = 0;
    m_list->SetHandler(GUIEventClick, [&clicks](IntrusivePtr<ListBox>, int) { ++clicks; });
    // (140, 85) is cell 0. While the list is disabled, neither the click handler nor
    // select-on-click react.
    Click(140, 85);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(m_list->GetSelectedIndex(), -1);

    m_list->SetEnabled(true);
    EXPECT_EQ(CellPicture(0)->GetAlpha(), 255);
    // (180, 85) is cell 1, which holds item 1, so one click is reported and index 1 is selected.
    Click(180, 85);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(m_list->GetSelectedIndex(), 1);
}

// Each refresh shows every cell's own item: rows added at the end (the view following them), put
// in front, removed and replaced, a picture swapped on an item the list holds, and the dimming of
// a disabled list, each show the pictures of the items now in the cells, one picture per cell.
TEST_F(ListBoxTest, EveryChangeShowsThePicturesOfTheItemsNowInTheCells)
{
    // The picture's width tells the items apart.
    const auto item = [](int64_t id) {
        // A width of 10 + id gives each item a distinct picture width for expectCells to match.
        return MakeIntrusive<ListBoxItem>(Box(static_cast<float>(10 + id), 8), "item " + std::to_string(id), id);
    };
    // For each cell, the item at GetFirstVisibleRow() + cell must be drawn as exactly one child
    // with the matching width, alpha and hint. An index past the end must leave the cell with no
    // children, so a stale picture from an earlier refresh fails the check.
    const auto expectCells = [this](int alpha, const std::string& step) {
        for (int cell = 0; cell < 8; ++cell)
        {
            const IntrusivePtr<Node>& node = m_list->GetCells()[static_cast<size_t>(cell)]->GetSceneNode();
            // A node without a children list counts as having 0 children.
            const size_t children = node->GetChildren() ? node->GetChildren()->size() : 0;
            const IntrusivePtr<ListBoxItem> shown = m_list->GetItem(m_list->GetFirstVisibleRow() + cell);
            if (!shown)
            {
                EXPECT_EQ(children, 0u) << step << ": cell " << cell;
                continue;
            }
            ASSERT_EQ(children, 1u) << step << ": cell " << cell;
            const IntrusivePtr<Node> picture = CellPicture(cell);
            ASSERT_TRUE(picture) << step << ": cell " << cell;
            EXPECT_EQ(picture->GetSpriteInfo().width, shown->GetPicture()->GetSpriteInfo().width)
                << step << ": cell " << cell;
            EXPECT_EQ(picture->GetAlpha(), alpha) << step << ": cell " << cell;
            EXPECT_EQ(m_list->GetCells()[static_cast<size_t>(cell)]->GetHint(), shown->GetHint()) << step;
        }
    };
    // Items 0-7 fill both rows without scrolling.
    for (int64_t id = 0; id < 8; ++id)
    {
        m_list->AddItem(item(id));
        expectCells(255, "row " + std::to_string(id) + " added");
    }
    // Items 8-10 each need a third row, and the first shown row must have moved off 0.
    for (int64_t id = 8; id < 11; ++id)
    {
        m_list->AddItem(item(id));
        ASSERT_GT(m_list->GetFirstVisibleRow(), 0);
        expectCells(255, "row " + std::to_string(id) + " added: the view follows");
    }
    // Inserting at the first shown index pushes every shown item one cell on.
    m_list->InsertItem(m_list->GetFirstVisibleRow(), item(20));
    expectCells(255, "a row put before the first shown");
    m_list->RemoveItem(m_list->GetFirstVisibleRow() + 2);
    expectCells(255, "a shown row removed");
    EXPECT_TRUE(m_list->ReplaceItem(m_list->GetFirstVisibleRow() + 1, item(30)));
    expectCells(255, "a shown row replaced");
    // The picture is changed on the held item, not through the list, so setting the current first
    // row again is the step that makes the cells show the new 50-wide picture.
    m_list->GetItem(m_list->GetFirstVisibleRow() + 3)->SetPicture(Box(50, 8));
    m_list->SetFirstVisibleRow(m_list->GetFirstVisibleRow());
    expectCells(255, "a picture swapped on a held item");
    m_list->SetFirstVisibleRow(0);
    expectCells(255, "scrolled to the top");
    m_list->SetEnabled(false);
    expectCells(170, "dimmed");
    // Clearing while disabled leaves every cell empty; the alpha argument is not checked when a
    // cell shows no item.
    m_list->Clear();
    expectCells(170, "cleared");
}

// The translucent backdrop and cells (and cells made clear) tint only themselves: the pictures on
// them keep their whole alpha, and the disabled dimming stays the list's own.
TEST_F(ListBoxTest, CellColoursDoNotFadeThePictures)
{
    Fill(2);
    // Checks the premise: the top byte of the even cell colour is below 255, so the cell is
    // translucent and any fade passed on from it would show.
    ASSERT_LT(ListBox::kEvenCellColor >> 24, 255u);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(CellPicture(0)->GetEffectiveAlpha(corner), 255) << corner;
    // Clear colours on both parities still leave the picture at 255.
    m_list->SetCellColors(0, 0);
    EXPECT_EQ(CellPicture(1)->GetEffectiveAlpha(0), 255);
    // Only the list's own disabled dimming lowers the picture's effective alpha, to 170.
    m_list->SetEnabled(false);
    EXPECT_EQ(CellPicture(0)->GetEffectiveAlpha(0), 170);
}

TEST_F(ListBoxTest, SelectionMovesTheMarkerAndAnInvalidIndexClearsIt)
{
    // 9 items scrolled to row 1: first shown index 4, with items 4-8 in cells 0-4.
    Fill(9);
    m_list->ScrollToRow(1);
    m_changes.clear();

    // Selecting reports the new index once and puts the marker on cell 8 - 4 = 4.
    m_list->SetSelectedIndex(8);
    EXPECT_EQ(m_list->GetSelectedIndex(), 8);
    EXPECT_EQ(m_changes, std::vector<int>{8});
    EXPECT_TRUE(m_list->GetMarker()->GetVisibleFlag());
    // Item 8 is in cell 4 (first visible 4).
    const Vector3 cell = m_list->GetCells()[4]->GetPosition();
    const Vector3 marker = m_list->GetMarker()->GetPosition();
    EXPECT_EQ(marker.x, cell.x);
    EXPECT_EQ(marker.y, cell.y);
    // The marker shares the cell's x and y and sits 0.01 below its z.
    EXPECT_FLOAT_EQ(marker.z, cell.z - 0.01f);

    // Selecting the index that is already selected reports nothing.
    m_list->SetSelectedIndex(8);
    EXPECT_EQ(m_changes.size(), 1u);

    // Scrolled out of view: the marker hides but the selection stays.
    m_list->ScrollToRow(0);
    EXPECT_FALSE(m_list->GetMarker()->GetVisibleFlag());
    EXPECT_EQ(m_list->GetSelectedIndex(), 8);
    m_list->ScrollToRow(1);
    EXPECT_TRUE(m_list->GetMarker()->GetVisibleFlag());

    // Index 9 is past the 9 items (0-8), so the selection becomes -1, the marker hides and -1 is
    // reported.
    m_list->SetSelectedIndex(9);
    EXPECT_EQ(m_list->GetSelectedIndex(), -1);
    EXPECT_FALSE(m_list->GetMarker()->GetVisibleFlag());
    EXPECT_EQ(m_changes.back(), -1);
}

TEST_F(ListBoxTest, CellEventsAreForwardedAsItemIndexesAndSelectOnClickNeedsTheLeftButton)
{
    // Cell n shows index 4 + n.
    Fill(9);
    m_list->ScrollToRow(1);
    std::vector<std::string> events;
    for (EGUIEvent event : {GUIEventClick, GUIEventMouseIn, GUIEventMouseLeftPressed})
        m_list->SetHandler(event, [&events, event](IntrusivePtr<ListBox> list, int index) {
            events.push_back(std::string(GetGUIEventName(event)) + " " + std::to_string(index));
            EXPECT_TRUE(list);
        });

    // Cell 5 (second row, second column) shows item 9, which does not exist.
    Click(180, 115);
    EXPECT_EQ(events, (std::vector<std::string>{"mousein 9", "mouseleftpressed 9", "click 9"}));
    EXPECT_EQ(m_list->GetSelectedIndex(), -1); // select on click is off

    m_list->SetSelectOnClick(true);
    events.clear();
    // (220, 85) is cell 2, index 6; with select-on-click on, the click selects it.
    Click(220, 85);
    EXPECT_EQ(events, (std::vector<std::string>{"mousein 6", "mouseleftpressed 6", "click 6"}));
    EXPECT_EQ(m_list->GetSelectedIndex(), 6);

    // A click on an empty cell clears the selection.
    Click(260, 115);
    EXPECT_EQ(m_list->GetSelectedIndex(), -1);

    // Hovering with the button up selects nothing.
    m_screen->Step(140, 85);
    EXPECT_EQ(m_list->GetSelectedIndex(), -1);
}

TEST_F(ListBoxTest, ItemOperationsKeepOrderSelectionAndReportChanges)
{
    // Insert indexes are clamped: -5 goes to the front and 100 to the end, so the four inserts
    // give ids 0, 1, 2, 3. Each insert reports one change.
    m_list->InsertItem(0, Item(1));
    m_list->InsertItem(-5, Item(0));
    m_list->InsertItem(100, Item(3));
    m_list->InsertItem(2, Item(2));
    EXPECT_EQ(Ids(), (std::vector<int64_t>{0, 1, 2, 3}));
    EXPECT_EQ(m_changes.size(), 4u);

    m_list->SetSelectedIndex(2);
    m_changes.clear();
    // Replacing at 4 (with only 4 items) or at -1 returns false and reports nothing.
    EXPECT_FALSE(m_list->ReplaceItem(4, Item(9)));
    EXPECT_FALSE(m_list->ReplaceItem(-1, Item(9)));
    EXPECT_TRUE(m_changes.empty());
    // A valid replace keeps the selected index 2 and reports it.
    EXPECT_TRUE(m_list->ReplaceItem(2, Item(7)));
    EXPECT_EQ(Ids(), (std::vector<int64_t>{0, 1, 7, 3}));
    EXPECT_EQ(m_list->GetSelectedIndex(), 2);
    EXPECT_EQ(m_changes.back(), 2);

    m_changes.clear();
    // Out-of-range removes and the row change on a list whose items all fit report nothing.
    // GetItem returns null outside 0..count-1.
    m_list->RemoveItem(4);
    m_list->RemoveItem(-1);
    m_list->SetFirstVisibleRow(4);
    EXPECT_TRUE(m_changes.empty());
    EXPECT_FALSE(m_list->GetItem(4));
    EXPECT_FALSE(m_list->GetItem(-1));

    // A valid remove reports exactly one change.
    m_list->RemoveItem(0);
    EXPECT_EQ(Ids(), (std::vector<int64_t>{1, 7, 3}));
    EXPECT_EQ(m_changes.size(), 1u);

    // Clear resets the items, the selection, the view and the marker together.
    m_list->Clear();
    EXPECT_EQ(m_list->GetItemCount(), 0);
    EXPECT_EQ(m_list->GetSelectedIndex(), -1);
    EXPECT_EQ(m_list->GetFirstVisibleRow(), 0);
    EXPECT_FALSE(CellPicture(0));
    EXPECT_FALSE(m_list->GetMarker()->GetVisibleFlag());
}

TEST_F(ListBoxTest, SettingAllItemsShowsTheFirstRowsClearsTheSelectionAndReportsOnce)
{
    // 12 items need 3 rows; selecting index 11 brings it into view, so the first shown row is past
    // 0.
    Fill(12);
    m_list->SetSelectedIndex(11);
    ASSERT_GT(m_list->GetFirstVisibleRow(), 0);
    m_changes.clear();
    std::vector<IntrusivePtr<ListBoxItem>> items;
    for (int64_t id = 20; id < 30; ++id)
        items.push_back(Item(id, id != 21));
    // SetItems puts in 10 new items, returns to the top, drops the selection and reports -1 once.
    m_list->SetItems(items);
    EXPECT_EQ(Ids(), (std::vector<int64_t>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
    EXPECT_EQ(m_changes, std::vector<int>{-1});
    EXPECT_EQ(m_list->GetFirstVisibleRow(), 0);
    EXPECT_FALSE(m_list->GetMarker()->GetVisibleFlag());
    ASSERT_TRUE(CellPicture(0));
    EXPECT_FALSE(CellPicture(1)) << "item 21 has no picture";
    // Cell 7 shows index 7, id 27; 10 items in 3 rows keep the bar shown.
    EXPECT_EQ(m_list->GetCells()[7]->GetHint(), "item 27");
    EXPECT_TRUE(m_list->IsScrollShown());

    // An empty set leaves every cell without a picture and with an empty hint.
    m_list->SetItems({});
    EXPECT_EQ(m_list->GetItemCount(), 0);
    EXPECT_FALSE(CellPicture(0));
    EXPECT_EQ(m_list->GetCells()[0]->GetHint(), "");
}

TEST_F(ListBoxTest, ReplacingAllItemsKeepsTheShownRowsAndTheSelectionWhereTheyStillFit)
{
    // 20 items make 5 rows. First shown index 8 is row 2, and selected index 9 sits in cell 1.
    Fill(20);
    m_list->SetFirstVisibleRow(8);
    m_list->SetSelectedIndex(9);
    m_changes.clear();
    std::vector<IntrusivePtr<ListBoxItem>> items;
    for (int64_t id = 100; id < 120; ++id)
        items.push_back(Item(id));
    // ReplaceItems keeps the first row and the selection while both still fit, and reports the
    // kept selection once.
    m_list->ReplaceItems(items);
    EXPECT_EQ(Ids().front(), 100);
    EXPECT_EQ(m_list->GetFirstVisibleRow(), 8);
    EXPECT_EQ(m_list->GetSelectedIndex(), 9);
    EXPECT_EQ(m_changes, std::vector<int>{9}) << "one change call";
    EXPECT_EQ(m_list->GetCells()[1]->GetHint(), "item 109");
    EXPECT_TRUE(m_list->GetMarker()->GetVisibleFlag());

    // 6 items fit in both rows, so the first row drops to 0 and selection 9 is lowered to the last
    // index, 5.
    items.resize(6);
    m_list->ReplaceItems(items);
    EXPECT_EQ(m_list->GetSelectedIndex(), 5) << "lowered to the last item";
    EXPECT_EQ(m_list->GetFirstVisibleRow(), 0) << "the view stays full";
    m_list->ReplaceItems({});
    EXPECT_EQ(m_list->GetSelectedIndex(), -1);
}

TEST_F(ListBoxTest, TheScrollRangeFollowsTheRowsAndCanBeTurnedOff)
{
    Fill(17);
    // ceil(17 / 4) = 5 rows, 2 shown.
    EXPECT_EQ(m_list->GetScrollMaximum(), 3);
    // Row 3 covers indexes 12-19, of which 12-16 exist.
    m_list->ScrollToRow(3);
    EXPECT_EQ(m_list->GetFirstVisibleRow(), 12);
    EXPECT_EQ(m_list->GetScrollValue(), 3);
    // Past the items: ignored.
    m_list->ScrollToRow(5);
    EXPECT_EQ(m_list->GetFirstVisibleRow(), 12);
    // Turning the bar off hides it whatever the rows; turning it back on shows it again because
    // rows are still hidden.
    m_list->SetScrollBarEnabled(false);
    EXPECT_FALSE(m_list->IsScrollShown());
    m_list->SetScrollBarEnabled(true);
    EXPECT_TRUE(m_list->IsScrollShown());
}

TEST_F(ListBoxTest, TheScrollBarShowsOnlyWhenRowsAreHiddenAndMovingItScrollsTheList)
{
    // Pictures give the bar's buttons their hit size; the bar is rebuilt to pick them up.
    for (const char* name : {"scrollbar-background.xml", "scrollbar-minmax.xml", "scrollbar-minmax-hl.xml",
                             "scrollbar-cursor.xml", "scrollbar-cursor-hl.xml"})
        Write(std::string("data/object/") + name,
              "<node><mesh><width>20</width><height>20</height><color>0xFF808080</color></mesh></node>");
    // Turning the bar off and on again builds it anew with the files just written; while it is off
    // the list holds no bar.
    m_list->SetScrollBarEnabled(false);
    EXPECT_FALSE(m_list->GetScrollBar());
    m_list->SetScrollBarEnabled(true);
    const IntrusivePtr<ScrollBar> bar = m_list->GetScrollBar();
    ASSERT_TRUE(bar);
    const IntrusivePtr<GUIComponent> track = bar->GetPart(ScrollBar::PartTrack);
    // At the list's right edge: (4 x 40 + 20) / 2 right of its centre.
    EXPECT_EQ(track->GetSceneNode()->GetPosition(), Vector3(90, 0, -1));
    // The track height is the list height 2 x 30 = 60 less the two 20-high end buttons.
    EXPECT_EQ(track->GetHeight(), 60 - 2 * 20);

    // 8 items hide no row, so the track stays hidden.
    Fill(8);
    EXPECT_FALSE(track->GetVisibleFlag());
    Fill(5);
    // 13 items need 4 rows.
    EXPECT_TRUE(track->GetVisibleFlag());
    // 4 rows less 2 shown gives a maximum of 2, and the bar's value follows the list's.
    EXPECT_EQ(bar->GetMaximum(), 2);
    EXPECT_EQ(bar->GetValue(), m_list->GetScrollValue());
    m_list->SetFirstVisibleRow(0);
    EXPECT_EQ(bar->GetValue(), 0);

    // The increment button sits at the bar's lower end, (290, 120).
    Click(290, 120);
    // (290, 120) is 200 + 90 across and 100 + 30 - 10 down, half a button above the list's lower
    // edge. The click raises the bar to 1, which scrolls the list to row 1, first index 4.
    EXPECT_EQ(bar->GetValue(), 1);
    EXPECT_EQ(m_list->GetFirstVisibleRow(), 4);
    EXPECT_EQ(m_list->GetScrollValue(), 1);

    // Five removes leave 8 items, which all fit, so the track hides.
    for (int i = 0; i < 5; ++i)
        m_list->RemoveItem(0);
    EXPECT_FALSE(track->GetVisibleFlag());

    // Disabling the bar removes it from the list, and the track it had stays hidden.
    m_list->SetScrollBarEnabled(false);
    EXPECT_FALSE(m_list->GetScrollBar());
    EXPECT_FALSE(track->GetVisibleFlag());
}

/// Which nodes of a subtree the render list draws, depth first: it draws every node by its own
/// flag, whatever its parent's.
void CollectShown(HierarchyNode& node, std::vector<bool>& shown)
{
    // Only sprite nodes add an entry, but the children of every node are still walked.
    if (SpriteNode* sprite = node.AsSpriteNode())
        shown.push_back(sprite->IsVisible());
    if (const IntrusivePtr<NodeChildren> children = node.GetChildren())
        for (const IntrusivePtr<HierarchyNode>& child : children->GetNodes())
            CollectShown(*child, shown);
}

std::vector<bool> ShownNodes(const ListBox& list)
{
    std::vector<bool> shown;
    // Flags come root first, depth first, so two lists built the same way can be compared entry by
    // entry.
    CollectShown(*list.GetRootComponent()->GetSceneNode(), shown);
    return shown;
}

int CountShown(const std::vector<bool>& shown)
{
    return static_cast<int>(std::count(shown.begin(), shown.end(), true));
}

// A list hidden through its own root, its parent or a grandparent (a page of tabs) draws nothing
// whatever changes its rows, selection, scrolling or state; shown again, it draws exactly what a
// list that stayed shown through the same changes draws.
TEST_F(ListBoxTest, AListHiddenWithAnAncestorDrawsNothingWhateverChanges)
{
    // A named step applied the same way to the hidden list and to the reference.
    struct Change
    {
        const char* name;
        std::function<void(ListBox&)> apply;
    };
    // The steps run in order and build on each other: the fill leaves 10 items, and clear and
    // refill ends with three items and index 1 selected.
    const Change changes[] = {
        {"add", [](ListBox& list) { list.AddItem(Item(1)); }},
        {"fill past the view", [](ListBox& list) {
             for (int i = 2; i <= 10; ++i)
                 list.AddItem(Item(i));
         }},
        {"select", [](ListBox& list) { list.SetSelectedIndex(list.GetFirstVisibleRow() + 1); }},
        {"scroll", [](ListBox& list) { list.ScrollToRow(0); }},
        {"select in view", [](ListBox& list) { list.SetSelectedIndex(2); }},
        {"replace all", [](ListBox& list) {
             list.ReplaceItems({Item(20), Item(21), Item(22), Item(23), Item(24)});
         }},
        {"disable", [](ListBox& list) { list.SetEnabled(false); }},
        {"enable", [](ListBox& list) { list.SetEnabled(true); }},
        {"cursors", [](ListBox& list) { list.SetCellCursors(1, 0); }},
        {"clear and refill", [](ListBox& list) {
             list.Clear();
             list.SetItems({Item(30), Item(31), Item(32)});
             list.SetSelectedIndex(1);
         }},
    };
    // Each pass hides a different level: the page above the list's parent, the parent, or the
    // list's own root.
    for (const char* hidden : {"grandparent", "parent", "list"})
    {
        SCOPED_TRACE(hidden);
        // The list and one beside it on a page that stays shown, which takes the same changes.
        const IntrusivePtr<GUIComponent> page = MakeIntrusive<GUIComponent>(m_root, nullptr, GUIPanel);
        const IntrusivePtr<GUIComponent> holder = MakeIntrusive<GUIComponent>(page, nullptr, GUIPanel);
        const IntrusivePtr<ListBox> list = MakeIntrusive<ListBox>(holder, 4, 2, 40.0f, 30.0f);
        const IntrusivePtr<GUIComponent> shownPage = MakeIntrusive<GUIComponent>(m_root, nullptr, GUIPanel);
        const IntrusivePtr<ListBox> reference = MakeIntrusive<ListBox>(shownPage, 4, 2, 40.0f, 30.0f);
        const IntrusivePtr<GUIComponent> hiddenOne = std::string(hidden) == "grandparent" ? page
                                                     : std::string(hidden) == "parent" ? holder
                                                                                        : list->GetRootComponent();
        // Hidden before any change, so even the empty list must already draw nothing.
        hiddenOne->SetVisible(false);
        ASSERT_EQ(CountShown(ShownNodes(*list)), 0);
        for (const Change& change : changes)
        {
            change.apply(*list);
            change.apply(*reference);
            // Every step, including those that add pictures or show the marker, must leave each
            // sprite's own flag off, because drawing ignores the parent's flag.
            EXPECT_EQ(CountShown(ShownNodes(*list)), 0) << "after " << change.name;
        }

        // Shown again: the background, the eight cells, the three pictures and the marker, as the
        // list that stayed shown draws them.
        hiddenOne->SetVisible(true);
        // The same order and flags as the reference, which took the same steps while shown.
        EXPECT_EQ(ShownNodes(*list), ShownNodes(*reference));
        // A lower bound: the background, 8 cells, the pictures of the 3 items and the marker for
        // selection 1.
        EXPECT_GE(CountShown(ShownNodes(*list)), 1 + 8 + 3 + 1);
        EXPECT_TRUE(list->GetMarker()->IsVisible());
        for (int cell = 0; cell < 3; ++cell)
        {
            const std::vector<IntrusivePtr<Node>> pictures =
                ChildrenByPosition(*list->GetCells()[static_cast<size_t>(cell)]->GetSceneNode());
            ASSERT_EQ(pictures.size(), 1u) << cell;
            EXPECT_TRUE(pictures[0]->IsVisible()) << cell;
        }
        // A change while shown draws as on the list that was never hidden.
        list->AddItem(Item(33));
        reference->AddItem(Item(33));
        EXPECT_EQ(ShownNodes(*list), ShownNodes(*reference));
        // Removing both pages stops this pass's nodes from staying under m_root during the next
        // pass.
        ASSERT_TRUE(m_root->RemoveChild(page));
        ASSERT_TRUE(m_root->RemoveChild(shownPage));
    }
}

TEST_F(ListBoxTest, DestroyingTheListUnbindsItsCells)
{
    // One item gives cell 0 content.
    Fill(1);
    IntrusivePtr<GUIComponent> cell = m_list->GetCells()[0];
    // Releases the list while the test still holds cell 0.
    m_list.Reset();
    // The cell no longer names an owner.
    EXPECT_FALSE(cell->GetOwner());
    Click(140, 85); // the cell stays on the screen; its handlers were unbound
}

} // namespace
