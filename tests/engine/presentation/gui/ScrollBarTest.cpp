#include "engine/presentation/gui/ScrollBar.h"

#include "engine/presentation/scene/Node.h"
#include "tests/engine/presentation/GUIFixture.h"

namespace {

using testsupport::GUIFixture;

// A vertical bar 20 wide and 200 long below a panel at (100, 300): thickness 20, the cursor travels
// 140 units (70 each side of the centre); with the maximum 10 one value is 14 units.
class ScrollBarTest : public GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        m_screen->Show();
        WriteQuad("scrollbar-background.xml", 20, 200, "0xFF808080");
        WriteQuad("scrollbar-minmax.xml", 20, 20, "0xFF0000FF");
        WriteQuad("scrollbar-minmax-hl.xml", 20, 20, "0xFF00FFFF");
        WriteQuad("scrollbar-cursor.xml", 20, 20, "0xFFFF0000");
        WriteQuad("scrollbar-cursor-hl.xml", 20, 20, "0xFFFFFF00");
        m_panel = MakeIntrusive<GUIComponent>(m_root, Box(300, 300, 100, 300), GUIPanel);
        m_bar = MakeIntrusive<ScrollBar>(m_panel, 20.0f, 200.0f, [this](ScrollBar& bar) {
            ++m_calls;
            m_lastValue = bar.GetValue();
        });
        m_bar->SetMaximum(10);
    }
    void TearDown() override
    {
        m_bar.Reset();
        m_panel.Reset();
        GUIFixture::TearDown();
    }

    void WriteQuad(const std::string& name, int w, int h, const std::string& argb)
    {
        Write("data/object/" + name, "<node><mesh><width>" + std::to_string(w) + "</width><height>" +
                                         std::to_string(h) + "</height><color>" + argb + "</color></mesh></node>");
    }

    void ClickAt(int x, int y)
    {
        m_screen->Step(x, y, false);
        m_screen->Step(x, y, true);
        m_screen->Step(x, y, false);
    }

    [[nodiscard]] float CursorY() const { return m_bar->GetPart(ScrollBar::PartCursor)->GetSceneNode()->GetPosition().y; }

    IntrusivePtr<GUIComponent> m_panel;
    IntrusivePtr<ScrollBar> m_bar;
    int m_calls = 0;
    int m_lastValue = -1;
};

TEST_F(ScrollBarTest, SetValueKeepsTheRangeAndPlacesTheCursorWithoutCallback)
{
    EXPECT_TRUE(m_bar->IsVertical());
    EXPECT_EQ(m_bar->GetValue(), 0);
    EXPECT_FLOAT_EQ(CursorY(), -70.0f);
    const std::vector<std::pair<int, float>> cases = {{-5, -70.0f}, {50, 70.0f}, {5, 0.0f}, {3, -28.0f}};
    for (const auto& [value, y] : cases)
    {
        m_bar->SetValue(value);
        EXPECT_EQ(m_bar->GetValue(), std::clamp(value, 0, 10));
        EXPECT_FLOAT_EQ(CursorY(), y);
    }
    EXPECT_EQ(m_calls, 0);
    // The buttons sit at both ends, in front of the track.
    EXPECT_FLOAT_EQ(m_bar->GetPart(ScrollBar::PartDecrement)->GetSceneNode()->GetPosition().y, -90.0f);
    EXPECT_FLOAT_EQ(m_bar->GetPart(ScrollBar::PartIncrement)->GetSceneNode()->GetPosition().y, 90.0f);
    EXPECT_EQ(m_bar->GetPart(ScrollBar::PartTrack)->GetHeight(), 160);
    EXPECT_FALSE(m_bar->GetPart(4));
}

TEST_F(ScrollBarTest, ButtonsStepTheValueAndAlwaysCallBack)
{
    ClickAt(100, 210); // decrement at value 0
    EXPECT_EQ(m_bar->GetValue(), 0);
    EXPECT_EQ(m_calls, 1);
    ClickAt(100, 390);
    ClickAt(100, 390);
    EXPECT_EQ(m_bar->GetValue(), 2);
    EXPECT_EQ(m_calls, 3);
    EXPECT_EQ(m_lastValue, 2);
    EXPECT_FLOAT_EQ(CursorY(), -42.0f);
}

TEST_F(ScrollBarTest, TrackClickMovesOneStepTowardTheClick)
{
    ClickAt(100, 340); // below the cursor at 230
    EXPECT_EQ(m_bar->GetValue(), 1);
    EXPECT_EQ(m_calls, 1);
    m_bar->SetValue(5); // cursor centre at 300
    ClickAt(100, 250);
    EXPECT_EQ(m_bar->GetValue(), 4);
    // On the cursor (now centred at 286) nothing happens.
    ClickAt(100, 290);
    EXPECT_EQ(m_bar->GetValue(), 4);
    EXPECT_EQ(m_calls, 2);
}

TEST_F(ScrollBarTest, DraggingMovesTheCursorWithTheMouseAndTheValueByWholeSteps)
{
    m_screen->Step(100, 230, false);
    m_screen->Step(100, 230, true); // on the cursor
    EXPECT_TRUE(m_bar->IsDragging());
    m_screen->Step(100, 240, true); // 10 units: less than one step
    EXPECT_FLOAT_EQ(CursorY(), -60.0f);
    EXPECT_EQ(m_bar->GetValue(), 0);
    EXPECT_EQ(m_calls, 0);
    m_screen->Step(100, 258, true); // 28 units from the start
    EXPECT_EQ(m_bar->GetValue(), 2);
    EXPECT_EQ(m_calls, 1);
    // Far beyond the end and off the bar: the capture area still follows.
    m_screen->Step(600, 900, true);
    EXPECT_FLOAT_EQ(CursorY(), 70.0f);
    EXPECT_EQ(m_bar->GetValue(), 10);
    EXPECT_EQ(m_lastValue, 10);
    m_screen->Step(600, 900, false);
    EXPECT_FALSE(m_bar->IsDragging());
    // Moves after the release change nothing.
    m_screen->Step(600, 500, false);
    EXPECT_FLOAT_EQ(CursorY(), 70.0f);
    EXPECT_EQ(m_calls, 2);
}

} // namespace

namespace {

TEST_F(ScrollBarTest, PartsLeftInTheTreeAfterTheBarIsGoneIgnoreInput)
{
    const IntrusivePtr<GUIComponent> increment = m_bar->GetPart(ScrollBar::PartIncrement);
    m_bar.Reset();
    EXPECT_EQ(increment->GetOwner(), nullptr);
    ClickAt(100, 390);
    ClickAt(100, 340);
    EXPECT_EQ(m_calls, 0);
}

} // namespace
