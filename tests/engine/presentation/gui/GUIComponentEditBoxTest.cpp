/*
 * Tests the edit-box behaviour of GUIComponent: typing, deleting, caret and selection keys, word
 * jumps, clipboard copy, cut and paste, character filters and length limits. It also covers
 * scrolling of the visible window, caret placement and dragging with the mouse, and caret
 * blinking. Each box comes from MakeEditBox and is driven either by Run, which hands key steps
 * straight to the root's ProcessInput with the mouse far away, or by the screen's Step for mouse
 * input. Clipboard reads and writes go through platform hooks that the fixture points at its own
 * string, so tests can preset or check the contents and can force both hooks to fail.
 */
#include "engine/presentation/gui/GUIComponent.h"

#include "engine/core/PlatformHooks.h"
#include "engine/presentation/input/KeyNames.h"
#include "tests/engine/presentation/GUIFixture.h"

#include <optional>

namespace {

using testsupport::GUIFixture;

constexpr int kBack = 14;
constexpr int kX = 45;
constexpr int kC = 46;
constexpr int kV = 47;
constexpr int kHome = 121;
constexpr int kLeft = 124;
constexpr int kRight = 125;
constexpr int kEnd = 126;
constexpr int kInsert = 129;
constexpr int kDelete = 130;
constexpr int kShift = kKeyLShift;
constexpr int kCtrl = kKeyLControl;

// One call of ProcessInput: a key code, a modifier key code, and a character code. A zero in any
// field means none, so `{}` is a step that changes nothing but still lets the box run its per-step
// work.
struct KeyStep
{
    int key = 0;
    int modifier = 0;
    int character = 0;
};

using Steps = std::vector<KeyStep>;

// Turns each byte of the text into a character-only step. The cast goes through unsigned char so
// that bytes above 127 stay positive instead of becoming negative ints.
Steps Type(const std::string& text)
{
    Steps steps;
    for (const char c : text)
        steps.push_back({0, 0, static_cast<unsigned char>(c)});
    return steps;
}

// Takes the left operand by value and appends to it, so `Steps{...} + Type(...)` builds a sequence
// without changing either argument.
Steps operator+(Steps a, const Steps& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Steps Repeat(const KeyStep& step, int count)
{
    return Steps(static_cast<size_t>(count), step);
}

// Font 1 of the fixture: letters and digits 8 wide, the space 4.
class GUIEditBoxTest : public GUIFixture
{
protected:
    // Shows the screen so its components take input. Both clipboard hooks capture this fixture:
    // while m_clipboardFails is set, they return false and leave m_clipboard and the caller's
    // string untouched.
    void SetUp() override
    {
        GUIFixture::SetUp();
        m_screen->Show();
        PlatformHooks::Instance().m_setClipboardText = [this](const std::string& text) {
            if (m_clipboardFails)
                return false;
            m_clipboard = text;
            return true;
        };
        PlatformHooks::Instance().m_getClipboardText = [this](std::string& text) {
            if (m_clipboardFails)
                return false;
            text = m_clipboard;
            return true;
        };
    }
    void TearDown() override
    {
        // The hook lambdas capture `this`, so they are cleared before the fixture is destroyed.
        // Without this, a later test's clipboard call would reach a dead object.
        PlatformHooks::Instance().m_setClipboardText = nullptr;
        PlatformHooks::Instance().m_getClipboardText = nullptr;
        GUIFixture::TearDown();
    }

    /// A focused edit box at (200, 100) as the layout reader builds it, its caret at the end.
    IntrusivePtr<GUIComponent> MakeEditBox(const std::string& text, int width = 400, int maxChars = 20)
    {
        // The box is a child of the root, with its centre at x 200, y 100 and a height of 20.
        IntrusivePtr<GUIComponent> box = MakeIntrusive<GUIComponent>(m_root, Box(static_cast<float>(width), 20.0f, 200, 100),
                                                                     GUIEditBox);
        box->SetWidth(width);
        box->SetMaxChars(maxChars);
        box->SetHorizontalAlign(AlignLeft);
        // The caret node is hidden until the box handles input. The blink test checks that it is
        // visible and parented to the caption node once the box is focused.
        IntrusivePtr<Node> caret = MakeIntrusive<Node>();
        SpriteInfo info = caret->GetSpriteInfo();
        info.Set(8.0f, 1.0f, -1.0f, -1.0f);
        caret->ApplySpriteInfo(info);
        caret->SetVisible(false, false, true);
        box->SetCaretNode(caret);
        box->SetSelectionNode(MakeIntrusive<Node>());
        box->SetCaptionText(text);
        // The caret index is the caption's length, so the box starts with its caret after the last
        // character. The KeyTable cases with an empty step list rely on this start, for example a
        // caret of 3 for "abc".
        box->SetCaretPosition(static_cast<int>(text.size()));
        box->SetCaption(text);
        box->Focus();
        return box;
    }

    /// Key steps with the mouse far away from every component.
    void Run(const Steps& steps)
    {
        // The position (-1000, -1000) hits no component, so only the focused box reacts to each
        // key step.
        for (const KeyStep& step : steps)
            m_root->ProcessInput(-1000, -1000, step.key, step.modifier, step.character);
    }

    /// Screen x of the caption's character boundary `index` (8 wide letters).
    static int CharX(const GUIComponent& box, int index)
    {
        // The caption node's origin in world x, truncated to int, plus 8 per character. For
        // example, index 2 is 16 units right of the caption's origin. In scrolled boxes, the index
        // counts from the first visible character, because the caption node moves with the window.
        return static_cast<int>(box.GetSceneNode()->GetWorldPosition().x + box.GetCaptionNode()->GetPosition().x) +
               8 * index;
    }

    std::string m_clipboard;
    bool m_clipboardFails = false;
};

// One row of the KeyTable test. An empty `allowed` string means no filter, as shown by "type into
// empty", which accepts "ab1". A selection of {-1, -1} means nothing is selected.
struct EditCase
{
    const char* name;
    std::string text;
    int maxChars;
    std::string allowed;
    std::string clipboard;
    Steps steps;
    std::string expectedText;
    int expectedCaret;
    std::pair<int, int> expectedSelection; // as stored: anchor, end
    std::string expectedClipboard;
};

TEST_F(GUIEditBoxTest, KeyTable)
{
    // A step with only the shift modifier and no key. It starts a selection at the caret before
    // the shifted arrow or Home keys move the caret.
    const KeyStep shiftDown{0, kShift, 0};
    // Clipboard text for "paste cut to the room left": 30 characters offered to a box with room
    // for only 5 more.
    const std::string thirty(30, 'z');
    // Worked cases: In "selection replaced at the limit", three shifted Rights from Home select
    // "aaa", and "b" replaces them, giving 1 + 17 = 18 characters with the caret at 1. In "refused
    // character still removes the selection", the shifted Lefts select "cd"; the "x" that the
    // filter refuses still deletes them. In "paste drops control bytes and disallowed characters",
    // only a, b, c, 1 and 2 pass the filter, so the result is "abc12" with the caret at 5. In
    // "shift left twice", the selection is stored as anchor 4, end 2.
    const std::vector<EditCase> cases = {
        {"type into empty", "", 20, "", "", Type("ab1"), "ab1", 3, {-1, -1}, ""},
        {"type at home", "bc", 20, "", "", Steps{{kHome}} + Type("a"), "abc", 1, {-1, -1}, ""},
        {"full box refuses", std::string(20, 'a'), 20, "", "", Type("b"), std::string(20, 'a'), 20, {-1, -1}, ""},
        {"selection replaced at the limit", std::string(20, 'a') , 20, "", "",
         Steps{{kHome}, shiftDown} + Repeat({kRight, kShift}, 3) + Type("b"), std::string("b").append(17, 'a'), 1,
         {-1, -1}, ""},
        {"refused character still removes the selection", "abcd", 20, "abcd", "",
         Steps{shiftDown, {kLeft, kShift}, {kLeft, kShift}} + Type("x"), "ab", 2, {-1, -1}, ""},
        {"allowed filters typing", "", 20, "abc", "", Type("a-b c!"), "abc", 3, {-1, -1}, ""},
        {"backspace at end", "abc", 20, "", "", Steps{{kBack}}, "ab", 2, {-1, -1}, ""},
        {"backspace at start", "abc", 20, "", "", Steps{{kHome}, {kBack}}, "abc", 0, {-1, -1}, ""},
        {"backspace removes the selection", "abcd", 20, "", "", Steps{{kLeft}, {kLeft, kShift}, {kLeft, kShift}, {kBack}},
         "ad", 1, {-1, -1}, ""},
        {"delete at caret", "abc", 20, "", "", Steps{{kHome}, {kDelete}}, "bc", 0, {-1, -1}, ""},
        {"delete at end", "abc", 20, "", "", Steps{{kDelete}}, "abc", 3, {-1, -1}, ""},
        {"home end", "abc", 20, "", "", Steps{{kHome}, {kRight}, {kEnd}}, "abc", 3, {-1, -1}, ""},
        {"shift left twice selects the last two", "abcd", 20, "", "", Steps{{kLeft, kShift}, {kLeft, kShift}}, "abcd", 2,
         {4, 2}, ""},
        {"left without shift clears", "abcd", 20, "", "", Steps{{kLeft, kShift}, {kLeft, kShift}, {kLeft}}, "abcd", 1,
         {-1, -1}, ""},
        {"shift home selects to the start", "abcd", 20, "", "", Steps{shiftDown, {kHome, kShift}}, "abcd", 0, {4, 0}, ""},
        {"ctrl left from inside the second word", "ab cde", 20, "", "", Steps{{kLeft}, {kLeft}, {kLeft, kCtrl}}, "ab cde",
         3, {-1, -1}, ""},
        {"ctrl left twice", "ab cde", 20, "", "", Steps{{kLeft}, {kLeft}, {kLeft, kCtrl}, {kLeft, kCtrl}}, "ab cde", 0,
         {-1, -1}, ""},
        {"ctrl left over several separators", "ab, cd", 20, "", "", Steps{{kLeft, kCtrl}, {kLeft, kCtrl}}, "ab, cd", 0,
         {-1, -1}, ""},
        {"ctrl right to the next words", "ab, cd.ef", 20, "", "", Steps{{kHome}, {kRight, kCtrl}}, "ab, cd.ef", 4,
         {-1, -1}, ""},
        {"ctrl right twice then the end", "ab, cd.ef", 20, "", "",
         Steps{{kHome}, {kRight, kCtrl}, {kRight, kCtrl}, {kRight, kCtrl}}, "ab, cd.ef", 9, {-1, -1}, ""},
        {"ctrl c copies", "hello", 20, "", "", Steps{{kLeft, kShift}, {kLeft, kShift}, {kC, kCtrl}}, "hello", 3, {5, 3},
         "lo"},
        {"ctrl insert copies", "hello", 20, "", "", Steps{{kHome}, shiftDown, {kRight, kShift}, {kInsert, kCtrl}},
         "hello", 1, {0, 1}, "h"},
        {"copy without selection", "hello", 20, "", "old", Steps{{kC, kCtrl}}, "hello", 5, {-1, -1}, "old"},
        {"ctrl x cuts", "hello", 20, "", "", Steps{{kLeft, kShift}, {kLeft, kShift}, {kX, kCtrl}}, "hel", 3, {-1, -1},
         "lo"},
        {"shift delete cuts", "hello", 20, "", "", Steps{{kHome}, {kRight, kShift}, {kDelete, kShift}}, "ello", 0,
         {-1, -1}, "h"},
        {"ctrl v pastes at the caret", "ad", 20, "", "bc", Steps{{kLeft}, {kV, kCtrl}}, "abcd", 3, {-1, -1}, "bc"},
        {"shift insert pastes over the selection", "axxd", 20, "", "bc",
         Steps{{kLeft}, {kLeft, kShift}, {kLeft, kShift}, {kInsert, kShift}}, "abcd", 3, {-1, -1}, "bc"},
        {"paste cut to the room left", "12345", 10, "", thirty, Steps{{kV, kCtrl}}, "12345zzzzz", 10, {-1, -1}, thirty},
        {"paste drops control bytes and disallowed characters", "", 20,
         "abcdefghijklmnopqrstuvwxyz0123456789", "a b,\tc-1!\n2", Steps{{kV, kCtrl}}, "abc12", 5, {-1, -1},
         "a b,\tc-1!\n2"},
        {"typing the same text gives the same", "", 20, "abcdefghijklmnopqrstuvwxyz0123456789", "",
         Type("a b,\tc-1!\n2"), "abc12", 5, {-1, -1}, ""},
        {"paste of nothing usable", "ab", 20, "ab", "xyz", Steps{{kV, kCtrl}}, "ab", 2, {-1, -1}, "xyz"},
        {"text over the maximum: paste inserts nothing", std::string(25, 'a'), 20, "", "bb", Steps{{kV, kCtrl}},
         std::string(25, 'a'), 25, {-1, -1}, "bb"},
        {"text over the maximum: typing does nothing, backspace works", std::string(25, 'a'), 20, "", "",
         Type("b") + Steps{{kBack}}, std::string(24, 'a'), 24, {-1, -1}, ""},
        {"ctrl with a character types nothing", "ab", 20, "", "", Steps{{kC, kCtrl, 'c'}}, "ab", 2, {-1, -1}, ""},
    };
    // Each case gets a fresh box with the clipboard preset, and the box is removed at the end. As
    // a result, the next case's box is the only child of the root and holds the focus.
    for (const EditCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_clipboard = c.clipboard;
        IntrusivePtr<GUIComponent> box = MakeEditBox(c.text, 400, c.maxChars);
        box->SetAllowedCharacters(c.allowed);
        Run(c.steps);
        EXPECT_EQ(box->GetCaption(), c.expectedText);
        EXPECT_EQ(box->GetCaretPosition(), c.expectedCaret);
        EXPECT_EQ(box->GetSelection(), c.expectedSelection);
        EXPECT_EQ(m_clipboard, c.expectedClipboard);
        EXPECT_TRUE(m_root->RemoveChild(box));
    }
}

TEST_F(GUIEditBoxTest, ClipboardThatCannotBeWrittenOrReadLeavesTheText)
{
    // One shifted Left selects the "o" (anchor 5, end 4). Ctrl+X fails to write the clipboard, so
    // nothing is cut. Ctrl+V fails to read it, so nothing is pasted or replaced.
    IntrusivePtr<GUIComponent> box = MakeEditBox("hello");
    m_clipboardFails = true;
    Run(Steps{{kLeft, kShift}, {kX, kCtrl}, {kV, kCtrl}});
    EXPECT_EQ(box->GetCaption(), "hello");
    EXPECT_EQ(box->GetSelection(), std::make_pair(5, 4));
}

TEST_F(GUIEditBoxTest, TypingIntoANarrowBoxKeepsTheCaretVisible)
{
    // 40 units show five 8-wide letters.
    IntrusivePtr<GUIComponent> box = MakeEditBox("", 40);
    // Four 8-wide letters take 32 of the 40 units, so nothing needs to scroll.
    Run(Type("abcd"));
    EXPECT_EQ(box->GetFirstVisibleChar(), 0);
    // Eight letters are 64 wide. Starting the window at index 4 leaves "efgh", 32 wide, between
    // the first visible character and the caret.
    Run(Type("efgh"));
    EXPECT_EQ(box->GetCaption(), "abcdefgh");
    // The text from the first visible character to the caret is narrower than the box.
    EXPECT_EQ(box->GetFirstVisibleChar(), 4);
    Run(Steps{{kHome}});
    // Home brings the caret to 0, and the window follows it back to the start.
    EXPECT_EQ(box->GetFirstVisibleChar(), 0);
    Run(Steps{{kEnd}});
    EXPECT_GT(box->GetFirstVisibleChar(), 0);
    // Backspace at the end starts the window at the first character from which the text up to the
    // caret is wider than the box: "bcdefg" (48) from 1.
    Run(Steps{{kBack}});
    EXPECT_EQ(box->GetCaption(), "abcdefg");
    EXPECT_EQ(box->GetFirstVisibleChar(), 1);
}

TEST_F(GUIEditBoxTest, ATextWidthNarrowsTheWindowWhileTheWholeWidthTakesTheMouse)
{
    // The box takes the mouse over its 400 units; its text keeps to 40, five 8-wide letters.
    IntrusivePtr<GUIComponent> box = MakeEditBox("", 400);
    // Only the text's window shrinks to 40 units. The hit area keeps the full 400 units set by
    // MakeEditBox.
    box->SetTextWidth(40);
    Run(Type("abcdefgh"));
    EXPECT_EQ(box->GetFirstVisibleChar(), 4);
    Run(Steps{{kHome}});
    EXPECT_EQ(box->GetFirstVisibleChar(), 0);
    // A click near the right end of the box, far right of the text, focuses it.
    m_root->Unfocus();
    ASSERT_FALSE(box->HasFocus());
    // x 395 is 195 units right of the box's centre at x 200, inside its half width of 200 but far
    // beyond the 40 units of text. The three steps are hover, press and release.
    m_screen->Step(395, 100, false);
    m_screen->Step(395, 100, true);
    m_screen->Step(395, 100, false);
    EXPECT_TRUE(box->HasFocus());
    Run(Type("X"));
    EXPECT_EQ(box->GetCaption(), "Xabcdefgh");
}

TEST_F(GUIEditBoxTest, ClickPutsTheCaretBeforeTheCharacterUnderTheMouse)
{
    IntrusivePtr<GUIComponent> box = MakeEditBox("abcdef");
    const int y = 100;
    struct Click
    {
        int x;
        int caret;
    };
    // Each pair is a screen x and the caret index expected after pressing there. Both halves of
    // "c" give index 2. Any point right of the text gives the end (6), and a point left of the
    // text but inside the box gives 0.
    const std::vector<Click> clicks = {
        {CharX(*box, 2) + 1, 2}, // left half of "c"
        {CharX(*box, 2) + 7, 2}, // right half of "c"
        {CharX(*box, 0) + 1, 0},
        {CharX(*box, 6) + 100, 6}, // right of the text
        {CharX(*box, 0) - 3, 0},   // left of the text, still inside the box
    };
    for (const Click& click : clicks)
    {
        SCOPED_TRACE(click.x);
        // The mouse moves in before pressing, and it is released before the next case, so each
        // press starts a new click.
        m_screen->Step(click.x, y, false);
        m_screen->Step(click.x, y, true);
        EXPECT_EQ(box->GetCaretPosition(), click.caret);
        m_screen->Step(click.x, y, false);
    }
}

TEST_F(GUIEditBoxTest, APressLeftOfAScrolledTextAnchorsAtTheFirstCharacterShown)
{
    // 120 units show fourteen 8-wide letters of twenty-four; the box takes the mouse from 6 units
    // left of the text.
    constexpr int kWidth = 120;
    // The limit is raised to 40 so that the 24 letters are not over the maximum.
    IntrusivePtr<GUIComponent> box = MakeEditBox("abcdefghijklmnopqrstuvwx", kWidth, 40);
    // This moves the hit area's centre to 254 (200 + 54). With a half width of 60, the box takes
    // the mouse from x 194, which is 6 units left of the text's start.
    box->SetCenterOffset({kWidth / 2 - 6, 0});
    Run(Steps{{kEnd}});
    // After End, the window shows the last fourteen letters, so it starts at 24 - 14 = 10.
    ASSERT_EQ(box->GetFirstVisibleChar(), 10);
    const int y = 100;
    const int left = CharX(*box, 0) - 3;
    m_screen->Step(left, y, false);
    m_screen->Step(left, y, true);
    // A press left of the scrolled text places the caret at the first visible character, 10, not
    // at 0.
    EXPECT_EQ(box->GetCaretPosition(), 10);
    EXPECT_EQ(box->GetSelection().first, 10);
    // Held there, then dragged to the seventh letter shown: away from both ends of the window, so
    // it does not scroll.
    m_screen->Step(left, y, true);
    // CharX(*box, 7) + 1 lies inside the seventh letter shown. Its index is 10 + 7 = 17, which
    // becomes the selection's end.
    m_screen->Step(CharX(*box, 7) + 1, y, true);
    EXPECT_EQ(box->GetFirstVisibleChar(), 10);
    EXPECT_EQ(box->GetSelection(), std::make_pair(10, 17));
    m_screen->Step(CharX(*box, 7) + 1, y, false);
    // Typing replaces the seven selected letters "klmnopq" with X.
    Run(Type("X"));
    EXPECT_EQ(box->GetCaption(), "abcdefghijXrstuvwx");
}

TEST_F(GUIEditBoxTest, AClickHeldForSeveralStepsInAShortTextKeepsTheCaretWhereItWasPut)
{
    // The whole text fits the window, so both of its ends are near: their pulls cancel out.
    struct Click
    {
        int index;
        const char* typed;
    };
    // Each entry is a character boundary to press at and the caption expected after typing X
    // there. Boundaries at both ends and in the middle show that the caret does not drift while
    // the button is held.
    const std::vector<Click> clicks = {
        {0, "Xabcdef"}, {1, "aXbcdef"}, {2, "abXcdef"}, {5, "abcdeXf"}, {6, "abcdefX"},
    };
    for (const Click& click : clicks)
    {
        SCOPED_TRACE(click.index);
        IntrusivePtr<GUIComponent> box = MakeEditBox("abcdef");
        const int x = CharX(*box, click.index) + 1;
        const int y = 100;
        m_screen->Step(x, y, false);
        // Four steps with the button held and the mouse still over the same point.
        for (int step = 0; step < 4; ++step)
            m_screen->Step(x, y, true);
        m_screen->Step(x, y, false);
        EXPECT_EQ(box->GetCaretPosition(), click.index);
        Run(Type("X"));
        EXPECT_EQ(box->GetCaption(), click.typed);
        // The box is removed so that the next iteration's box, at the same place, is the only one
        // that takes the clicks.
        m_root->RemoveChild(box);
    }
}

TEST_F(GUIEditBoxTest, AllowedCharactersWrittenByAScreenFilterTyping)
{
    IntrusivePtr<GUIComponent> box = MakeEditBox("");
    // The field is written directly, without SetAllowedCharacters. Typing is still filtered, and
    // the getter reads back the same string.
    box->m_allowedChars = "0123456789";
    Run(Type("a1b2 3"));
    EXPECT_EQ(box->GetCaption(), "123");
    EXPECT_EQ(box->GetAllowedCharacters(), "0123456789");
}

TEST_F(GUIEditBoxTest, DraggingSelectsAndShowsTheSelectionBarBehindTheText)
{
    IntrusivePtr<GUIComponent> box = MakeEditBox("abcdefghijklmnop");
    const int y = 100;
    // Hover, then press at the boundary before "c" (index 2), which becomes the selection's
    // anchor.
    m_screen->Step(CharX(*box, 2) + 1, y, false);
    m_screen->Step(CharX(*box, 2) + 1, y, true);
    EXPECT_EQ(box->GetSelection().first, 2);
    // Dragging to the boundary before "j" ends the selection at 9, so seven characters are
    // selected.
    m_screen->Step(CharX(*box, 9) + 1, y, true);
    EXPECT_EQ(box->GetSelection(), std::make_pair(2, 9));
    const IntrusivePtr<Node>& bar = box->GetSelectionNode();
    ASSERT_EQ(bar->GetParent(), box->GetCaptionNode().Get());
    // The bar is 7 × 8 = 56 wide. Its x is its centre: 2 × 8 + 56 / 2 = 44 in the caption node's
    // space. Its z of 0.05 places it behind the glyphs.
    EXPECT_FLOAT_EQ(bar->GetSpriteInfo().width, 7 * 8.0f);
    EXPECT_FLOAT_EQ(bar->GetPosition().x, 2 * 8.0f + 7 * 8.0f / 2.0f);
    EXPECT_FLOAT_EQ(bar->GetPosition().z, 0.05f);
    // Typing replaces the selection.
    m_screen->Step(CharX(*box, 9) + 1, y, false);
    // X replaces the seven selected characters "cdefghi". The selection bar is then detached from
    // the caption node.
    Run(Type("X"));
    EXPECT_EQ(box->GetCaption(), "abXjklmnop");
    EXPECT_NE(bar->GetParent(), box->GetCaptionNode().Get());
}

TEST_F(GUIEditBoxTest, DraggingToTheRightEdgeScrollsTwoCharactersPerStep)
{
    // 80 units show ten letters of twenty.
    IntrusivePtr<GUIComponent> box = MakeEditBox("abcdefghijklmnopqrst", 80);
    // The left-aligned text starts at the node's origin: the hit area is moved over it.
    box->SetCenterOffset({40, 0});
    Run(Steps{{kHome}});
    ASSERT_EQ(box->GetFirstVisibleChar(), 0);
    const int y = 100;
    m_screen->Step(CharX(*box, 1) + 1, y, false);
    m_screen->Step(CharX(*box, 1) + 1, y, true);
    // One unit left of the boundary after the tenth letter, which is the window's right end.
    const int edge = CharX(*box, 10) - 1;
    m_screen->Step(edge, y, true);
    // The exact amount of the first scroll is not checked, only that it happened. The next held
    // step then adds exactly two characters.
    const int first = box->GetFirstVisibleChar();
    EXPECT_GT(first, 0);
    m_screen->Step(edge, y, true);
    EXPECT_EQ(box->GetFirstVisibleChar(), first + 2);
}

TEST_F(GUIEditBoxTest, CaretBlinksTwoHundredMillisecondsOnAndOneHundredOff)
{
    IntrusivePtr<GUIComponent> box = MakeEditBox("abc");
    // After MakeEditBox, the caret node is visible and a child of the caption node, as the
    // assertions below require.
    const IntrusivePtr<Node>& caret = box->GetCaretNode();
    ASSERT_TRUE(caret->IsVisible());
    ASSERT_EQ(caret->GetParent(), box->GetCaptionNode().Get());
    // The alpha is the top byte of the caret's first corner colour: 255 while shown, 0 while
    // blinked off.
    auto alpha = [&]() { return caret->GetSpriteInfo().colors[0] >> 24; };
    // An empty step lets the box update the caret without any key or character.
    Run(Steps{{}});
    EXPECT_EQ(alpha(), 255u);
    // Advance moves time forward. The comments keep a running total from the first step: on up to
    // 200 ms, off from 200 to 300 ms, then on again.
    Advance(150);
    Run(Steps{{}});
    EXPECT_EQ(alpha(), 255u);
    Advance(60); // 210 ms
    Run(Steps{{}});
    EXPECT_EQ(alpha(), 0u);
    Advance(80); // 290 ms
    Run(Steps{{}});
    EXPECT_EQ(alpha(), 0u);
    Advance(20); // 310 ms
    Run(Steps{{}});
    EXPECT_EQ(alpha(), 255u);
    // The caret sits at the insertion point below the line.
    Run(Steps{{kLeft}});
    EXPECT_FLOAT_EQ(caret->GetPosition().x, 16.0f);
    EXPECT_FLOAT_EQ(caret->GetPosition().z, -10.1f);
}

} // namespace
