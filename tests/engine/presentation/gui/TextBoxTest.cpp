/*
 * Tests a text box made of a fixed set of label rows that show a window onto a longer list of
 * lines. The rows scroll through that list, and the box also has a scroll bar, a selection bar and
 * a background. Each test builds the box, adds lines and checks row captions, positions, scroll
 * range, selection and alpha. The change handler records the first visible line each time the view
 * moves, so tests read the latest value from m_changes.back().
 */
#include "engine/presentation/gui/TextBox.h"

#include "tests/engine/presentation/WidgetFixture.h"

#include <string>
#include <vector>

namespace {

// Tests call MakeBox themselves unless they need another parent or size, so m_box may still be
// null at TearDown.
class TextBoxTest : public testsupport::WidgetFixture
{
protected:
    void TearDown() override
    {
        // The box is released before the fixture's own teardown runs, so its rows and bar go away
        // first.
        m_box.Reset();
        WidgetFixture::TearDown();
    }

    /// A left-aligned box of 120 x 100 with rows of 20 at (200, 100): row centres at y 60, 80,
    /// 100, 120, 140; the hit rectangles span x 140 to 260.
    void MakeBox()
    {
        // Width 120, height 100, font 0, left alignment and rows 20 high give 100 / 20 = 5 visible
        // rows.
        m_box = MakeIntrusive<TextBox>(m_root, 120, 100, 0, AlignLeft, 20.0f);
        m_box->SetPosition(Vector3(200, 100, 0));
        m_box->SetHandler(GUIEventChange, [this](IntrusivePtr<TextBox>, int first) { m_changes.push_back(first); });
    }
    void AddLines(int count)
    {
        // Each line is named after the count before it, so names match indexes until lines are
        // inserted.
        for (int i = 0; i < count; ++i)
            m_box->AddLine("line " + std::to_string(m_box->GetLineCount()));
    }
    // Rows without a line show an empty caption, so the result always has one entry per visible
    // row.
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> captions;
        for (const IntrusivePtr<GUIComponent>& row : m_box->GetRows())
            captions.push_back(row->GetCaption());
        return captions;
    }

    IntrusivePtr<TextBox> m_box;
    std::vector<int> m_changes;
};

TEST_F(TextBoxTest, RowsAreLabelsPlacedDownTheBoxAndMeasuredFromTheFontWhenNoHeightIsGiven)
{
    MakeBox();
    ASSERT_EQ(m_box->GetVisibleRowCount(), 5);
    // Rows are centred on the box: the first centre is -50 + 10 = -40, and each next row is 20
    // lower.
    const std::vector<float> ys = {-40, -20, 0, 20, 40};
    for (size_t i = 0; i < 5; ++i)
    {
        const IntrusivePtr<GUIComponent>& row = m_box->GetRows()[i];
        EXPECT_EQ(row->GetType(), GUILabel);
        // With left alignment a row sits at the left edge, x -60 (half of 120), and a centre
        // offset of +60 brings its anchor back to the box's middle.
        EXPECT_EQ(row->GetPosition(), Vector3(-60, ys[i], -0.5f));
        EXPECT_EQ(row->GetCenterOffset(), (std::pair<int, int>(60, 0)));
        EXPECT_EQ(row->GetHorizontalAlign(), AlignLeft);
        EXPECT_EQ(row->GetCaptionColor(), TextBox::kRowCaptionColor);
        EXPECT_EQ(row->GetUserData(), static_cast<int>(i));
        // Rows get a width only when the box is made selectable, so until then they take no
        // clicks.
        EXPECT_EQ(row->GetWidth(), 0); // not selectable yet
    }
    EXPECT_FALSE(m_box->GetBar()->GetVisibleFlag());

    // Font 0: "W" is 10 high, so rows of 11 and 9 rows in 100 units; odd heights floor the row y.
    IntrusivePtr<TextBox> measured = MakeIntrusive<TextBox>(m_root, 80, 100, 0, AlignCenter, 0.0f);
    // With no row height given, it is the glyph height 10 plus 1, and 100 / 11 floors to 9 rows.
    EXPECT_EQ(measured->GetRowHeight(), 11.0f);
    EXPECT_EQ(measured->GetVisibleRowCount(), 9);
    EXPECT_EQ(measured->GetRows()[0]->GetPosition().y, -45.0f); // floor(5.5 - 50)
    EXPECT_EQ(measured->GetRows()[0]->GetCenterOffset(), (std::pair<int, int>(0, 0)));

    // Lower than a row: still one row.
    IntrusivePtr<TextBox> flat = MakeIntrusive<TextBox>(m_root, 80, 5, 0, AlignRight, 20.0f);
    // A box lower than one row still gets a single row; right alignment mirrors the left case,
    // with x +40 and offset -40 for a width of 80.
    EXPECT_EQ(flat->GetVisibleRowCount(), 1);
    EXPECT_EQ(flat->GetRows()[0]->GetPosition().x, 40.0f);
    EXPECT_EQ(flat->GetRows()[0]->GetCenterOffset(), (std::pair<int, int>(-40, 0)));
}

TEST_F(TextBoxTest, AddedLinesKeepTheEndInViewAndTheScrollRangeFollowsTheCount)
{
    MakeBox();
    AddLines(3);
    // Three lines fit in five rows, so the scroll stays hidden and the last two rows are blank.
    EXPECT_FALSE(m_box->IsScrollShown());
    EXPECT_EQ(Captions(), (std::vector<std::string>{"line 0", "line 1", "line 2", "", ""}));
    EXPECT_EQ(m_box->GetFirstVisibleLine(), 0);

    AddLines(4);
    EXPECT_TRUE(m_box->IsScrollShown());
    // Seven lines in five rows give a scroll range of 7 - 5 = 2, and the view jumps to the end.
    EXPECT_EQ(m_box->GetScrollMaximum(), 2);
    EXPECT_EQ(m_box->GetFirstVisibleLine(), 2);
    EXPECT_EQ(m_box->GetScrollValue(), 2);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"line 2", "line 3", "line 4", "line 5", "line 6"}));
    EXPECT_EQ(m_changes.back(), 2);

    // The view is limited so that the rows stay filled.
    m_box->SetFirstVisibleLine(6);
    // 6 is clamped to the scroll maximum 2.
    EXPECT_EQ(m_box->GetFirstVisibleLine(), 2);
    m_box->SetFirstVisibleLine(0);
    EXPECT_EQ(m_box->GetFirstVisibleLine(), 0);
    // 7 equals the line count and leaves the view where it was, 0, rather than being clamped.
    m_box->SetFirstVisibleLine(7);
    EXPECT_EQ(m_box->GetFirstVisibleLine(), 0);

    // -1 puts the line at the front and 99 appends it; with 7 + 3 = 10 lines, SetLine(10) and
    // GetLine(10) are past the end and change or return nothing.
    m_box->InsertLine(-1, "front");
    m_box->InsertLine(1, "second");
    m_box->InsertLine(99, "end");
    m_box->SetLine(0, "first");
    m_box->SetLine(10, "ignored");
    EXPECT_EQ(m_box->GetLineCount(), 10);
    EXPECT_EQ(m_box->GetLine(0), "first");
    EXPECT_EQ(m_box->GetLine(1), "second");
    EXPECT_EQ(m_box->GetLine(2), "line 0");
    EXPECT_EQ(m_box->GetLine(9), "end");
    EXPECT_EQ(m_box->GetLine(10), "");

    // Clear empties the list, hides the scroll and blanks every row.
    m_box->Clear();
    EXPECT_EQ(m_box->GetLineCount(), 0);
    EXPECT_FALSE(m_box->IsScrollShown());
    EXPECT_EQ(Captions(), (std::vector<std::string>(5, "")));
}

TEST_F(TextBoxTest, AppendingWhileTheScrollBarIsDraggedLeavesTheView)
{
    MakeBox();
    AddLines(7);
    m_box->SetFirstVisibleLine(1);
    // Marks the scroll bar as dragged without any mouse input.
    m_box->SetScrollDragging(true);
    AddLines(1);
    EXPECT_EQ(m_box->GetFirstVisibleLine(), 1);
    m_box->SetScrollDragging(false);
    AddLines(1);
    // After the release, 9 lines give a view of 9 - 5 = 4, and the last row shows the newest line.
    EXPECT_EQ(m_box->GetFirstVisibleLine(), 4);
    EXPECT_EQ(m_box->GetRows()[4]->GetCaption(), "line 8");
}

TEST_F(TextBoxTest, TheScrollBarFollowsTheLinesAndMovingItScrollsTheBox)
{
    // Pictures give the bar's buttons their hit size.
    for (const char* name : {"scrollbar-background.xml", "scrollbar-minmax.xml", "scrollbar-minmax-hl.xml",
                             "scrollbar-cursor.xml", "scrollbar-cursor-hl.xml"})
        Write(std::string("data/object/") + name,
              "<node><mesh><width>20</width><height>20</height><color>0xFF808080</color></mesh></node>");
    MakeBox();
    // A box gets a scroll bar by default; it is only removed by SetScrollBarEnabled(false) below.
    const IntrusivePtr<ScrollBar> bar = m_box->GetScrollBar();
    ASSERT_TRUE(bar);
    const IntrusivePtr<GUIComponent> track = bar->GetPart(ScrollBar::PartTrack);
    // At the box's right edge: half its width right of its centre.
    EXPECT_EQ(track->GetSceneNode()->GetPosition(), Vector3(60, 0, -1));

    AddLines(3);
    EXPECT_FALSE(track->GetVisibleFlag());
    AddLines(4);
    EXPECT_TRUE(track->GetVisibleFlag());
    EXPECT_EQ(bar->GetMaximum(), 2);
    EXPECT_EQ(bar->GetValue(), 2);
    // Moving the view from the box side also moves the bar's value.
    m_box->SetFirstVisibleLine(0);
    EXPECT_EQ(bar->GetValue(), 0);

    // The increment button sits at the bar's lower end, (260, 130).
    Click(260, 130);
    // The bar's callback moves the box view, which relabels the rows and fires the change handler.
    EXPECT_EQ(bar->GetValue(), 1);
    EXPECT_EQ(m_box->GetFirstVisibleLine(), 1);
    EXPECT_EQ(m_box->GetRows()[0]->GetCaption(), "line 1");
    EXPECT_EQ(m_changes.back(), 1);

    // Holding the cursor (at the bar's centre for value 1) keeps appended lines from moving the view.
    m_screen->Step(260, 100);
    // The button is marked down on the fixture's mouse as well as in the step.
    m_mouse->m_left = true;
    m_screen->Step(260, 100, true);
    ASSERT_TRUE(bar->IsDragging());
    AddLines(1);
    EXPECT_EQ(m_box->GetFirstVisibleLine(), 1);
    m_mouse->m_left = false;
    m_screen->Step(260, 100);
    EXPECT_FALSE(bar->IsDragging());
    AddLines(1);
    // 7 + 1 + 1 = 9 lines, so the view goes to 9 - 5 = 4 once the cursor is let go.
    EXPECT_EQ(m_box->GetFirstVisibleLine(), 4);

    m_box->Clear();
    EXPECT_FALSE(track->GetVisibleFlag());
    m_box->SetScrollBarEnabled(false);
    // Disabling removes the bar entirely instead of only hiding it.
    EXPECT_FALSE(m_box->GetScrollBar());
}

TEST_F(TextBoxTest, SelectionDrawsTheBarAndClearsForAnIndexBeyondTheLines)
{
    MakeBox();
    AddLines(7); // first visible 2
    m_box->SetSelectedLine(4);
    EXPECT_EQ(m_box->GetSelectedLine(), 4);
    EXPECT_TRUE(m_box->GetBar()->GetVisibleFlag());
    const Vector3 bar = m_box->GetBar()->GetPosition(); // row 2
    EXPECT_EQ(bar.x, 0.0f);
    EXPECT_EQ(bar.y, 0.0f);
    EXPECT_FLOAT_EQ(bar.z, -0.5f + 0.01f);

    m_box->SetFirstVisibleLine(0);
    EXPECT_EQ(m_box->GetBar()->GetPosition().y, 40.0f); // row 4
    m_box->SetFirstVisibleLine(2);

    // An index equal to the line count clears the selection to -1 and hides the bar.
    m_box->SetSelectedLine(7);
    EXPECT_EQ(m_box->GetSelectedLine(), -1);
    EXPECT_FALSE(m_box->GetBar()->GetVisibleFlag());

    m_box->SetSelectedLine(6);
    m_box->Clear();
    // Clear also drops the selection.
    EXPECT_EQ(m_box->GetSelectedLine(), -1);
}

TEST_F(TextBoxTest, OnlyASelectableBoxTakesTheMouseAndAClickSelectsTheLineUnderIt)
{
    MakeBox();
    AddLines(7); // first visible 2
    std::vector<int> clicks;
    m_box->SetHandler(GUIEventClick, [&clicks](IntrusivePtr<TextBox>, int line) { clicks.push_back(line); });

    Click(200, 100);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(m_box->GetSelectedLine(), -1);

    m_box->SetSelectable(true);
    // Row hit rectangles take the box width 120 and one less than the row height of 20.
    EXPECT_EQ(m_box->GetRows()[0]->GetWidth(), 120);
    EXPECT_EQ(m_box->GetRows()[0]->GetHeight(), 19);
    Click(200, 100); // row 2
    EXPECT_EQ(clicks, std::vector<int>{4});
    EXPECT_EQ(m_box->GetSelectedLine(), 4);
    Click(145, 138); // row 4, near the left edge
    EXPECT_EQ(m_box->GetSelectedLine(), 6);
    Click(270, 100); // outside the box
    EXPECT_EQ(m_box->GetSelectedLine(), 6);

    // Hovering with the button up does not select.
    m_screen->Step(200, 60);
    EXPECT_EQ(m_box->GetSelectedLine(), 6);

    m_box->SetSelectable(false);
    Click(200, 60);
    EXPECT_EQ(m_box->GetSelectedLine(), 6);
    // Only the two clicks made while selectable reached the handler.
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(TextBoxTest, ALineWithMarkupIsBuiltLikeAnyCaption)
{
    MakeBox();
    m_box->AddLine("#{!0xFFFF0000}AB");
    // The glyphs are the children of the first child of the row's caption node; the colour markup
    // tints both glyphs, and GetLine still returns the raw text.
    const std::vector<IntrusivePtr<Node>> glyphs = ChildrenByPosition(*ChildrenByPosition(*m_box->GetRows()[0]->GetCaptionNode()).at(0));
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0]->GetSpriteInfo().colors[0], 0xFFFF0000u);
    EXPECT_EQ(m_box->GetLine(0), "#{!0xFFFF0000}AB");
}

} // namespace

namespace {

// A see-through background (the battle's chat and players' list have one) must not take the text
// with it; the box's parent still fades both.
TEST_F(TextBoxTest, TheBackgroundsAlphaDoesNotFadeTheRowsButTheParentsDoes)
{
    // A panel that passes its colour on, like the chat's panel.
    const IntrusivePtr<GUIComponent> panel =
        MakeIntrusive<GUIComponent>(m_root, CreateColoredBoxNode(1.0f, 1.0f, 0xFFFFFFFFu), GUIPanel);
    // The box must hang under a scene node whose alpha can be changed.
    ASSERT_TRUE(panel->GetSceneNode());
    m_box = MakeIntrusive<TextBox>(panel, 120, 100, 0, AlignLeft, 20.0f);
    m_box->AddLine("visible");
    struct Case
    {
        uint32_t background;
        uint8_t parentAlpha;
        uint8_t rowAlpha;
    };
    // Background alphas of 0, 0x55 and 0xFF leave the rows at full alpha; only the parent's 0x80
    // fades them.
    for (const Case& c : {Case{0x00000000u, 255, 255}, Case{0x00FFFFFFu, 255, 255}, Case{0x55004488u, 255, 255},
                          Case{0xFF1A232Au, 255, 255}, Case{0x00000000u, 0x80, 0x80}})
    {
        panel->GetSceneNode()->SetAlpha(c.parentAlpha);
        // The panel's colours are refreshed after the alpha change, so the effective alphas read
        // below take it into account.
        panel->GetSceneNode()->UpdateColors();
        m_box->SetBackgroundColor(c.background);
        ASSERT_TRUE(m_box->GetBackground());
        EXPECT_EQ(m_box->GetBackground()->GetSpriteInfo().colors[0], c.background);
        for (const IntrusivePtr<GUIComponent>& row : m_box->GetRows())
        {
            EXPECT_EQ(row->GetSceneNode()->GetEffectiveAlpha(0), c.rowAlpha) << std::hex << c.background;
            if (row->GetCaptionNode())
            {
                EXPECT_EQ(row->GetCaptionNode()->GetEffectiveAlpha(0), c.rowAlpha) << std::hex << c.background;
            }
        }
        // The background's alpha is scaled by the parent's, e.g. 255 × 0x55 / 255 = 0x55, and 0x80
        // × 0 / 255 = 0 in the last case.
        EXPECT_EQ(m_box->GetBackground()->GetEffectiveAlpha(0),
                  static_cast<uint8_t>(c.parentAlpha * (c.background >> 24) / 255u));
    }
}

} // namespace
