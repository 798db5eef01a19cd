// The edit box's caret, selection, visible window and key editing of GUIComponent. The input step
// and SetCaption call into them.
#include "engine/presentation/gui/GUIComponent.h"

#include "engine/core/Core.h"
#include "engine/core/PlatformUtils.h"
#include "engine/presentation/gui/GUIEventReaction.h"
#include "engine/presentation/input/KeyNames.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"

#include <algorithm>

namespace {

// Key codes compared with the `key` argument of ProcessEditKeys. X, C and V act only with Control;
// Insert copies with Control and pastes with Shift; Delete cuts with Shift and deletes otherwise.
constexpr int kEditKeyBack = 14;
constexpr int kEditKeyX = 45;
constexpr int kEditKeyC = 46;
constexpr int kEditKeyV = 47;
constexpr int kEditKeyHome = 121;
constexpr int kEditKeyLeft = 124;
constexpr int kEditKeyRight = 125;
constexpr int kEditKeyEnd = 126;
constexpr int kEditKeyInsert = 129;
constexpr int kEditKeyDelete = 130;

// The caret is shown this long, then hidden until the blink period is over.
constexpr int64_t kCaretShownMs = 200;
// Once more than this has passed since the last reset, the caret is made opaque again and the
// timer restarts. With a reset at 1000 ms: at 1150 nothing changes, at 1250 alpha becomes 0, and
// at 1301 alpha is 255 again with the timer at 1301.
constexpr int64_t kCaretPeriodMs = 300;
constexpr uint32_t kSelectionColor = 0xFF0000FFu;
constexpr float kCaretZ = -10.1f;
constexpr float kSelectionZ = 0.05f;
// Dragging this close to either end of the visible window scrolls it.
constexpr int kDragScrollMargin = 5;
// Each drag step near an edge moves the caret this many characters before the window is scrolled
// to it.
constexpr int kDragScrollStep = 2;

// The modifier is a single key code compared for equality, not a mask, so Shift held together with
// Control counts as neither.
bool IsShiftModifier(int modifier)
{
    return modifier == kKeyLShift || modifier == kKeyRShift;
}

bool IsControlModifier(int modifier)
{
    return modifier == kKeyLControl || modifier == kKeyRControl;
}

// Characters that end a word for Control+Left and Control+Right.
bool IsWordSeparator(char c)
{
    return c == ' ' || c == ',' || c == '.' || c == ':' || c == ';' || c == '-';
}

// Falls back to font 0 when the language has no font at `index`; the result may still be null, and
// every caller checks it.
IntrusivePtr<Font> EditFont(int index)
{
    IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(index);
    return font ? font : LanguageManager::Instance().GetFont(0);
}

// System timer time, measured against the millisecond constants above.
int64_t EditNow()
{
    return static_cast<int64_t>(Core::Instance().GetSystemTimer()->GetTime());
}

// Width of the characters [from, to) after clamping both ends into the text. An empty or reversed
// range gives 0 without asking the font, so "abc" from 1 to 10 measures "bc".
float TextWidth(const Font& font, const std::string& text, int from, int to)
{
    const int size = static_cast<int>(text.size());
    from = std::clamp(from, 0, size);
    to = std::clamp(to, 0, size);
    if (to <= from)
        return 0.0f;
    return font.GetTextWidth(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

int Length(const std::string& text)
{
    return static_cast<int>(text.size());
}

} // namespace

// Appends characters from the first visible one until the scaled width reaches the text room,
// keeping the one that crosses it. With 30-unit glyphs, scale 1 and room 100, the sums run 30, 60,
// 90, 120, giving four characters. A null font gives an empty window.
std::string GUIComponent::GetVisibleWindow() const
{
    // The same window SetCaption lays out: characters up to and including the one reaching the width.
    std::string window;
    const IntrusivePtr<Font> font = EditFont(m_font);
    if (!font)
        return window;
    float width = 0.0f;
    for (size_t i = static_cast<size_t>(std::max(0, m_firstVisibleChar)); i < m_caption.size(); ++i)
    {
        window += m_caption[i];
        width += font->GetCharWidth(static_cast<uint8_t>(m_caption[i]));
        if (width * m_captionScale >= static_cast<float>(GetTextRoom()))
            break;
    }
    return window;
}

// Does nothing unless this is a focused, visible, enabled edit box with a caret node.
// MoveCaretWord relies on the unchanged position to stop. The clamp uses the caption's length, not
// that of any edited copy.
void GUIComponent::MoveCaret(int delta)
{
    if (m_type != GUIEditBox || !m_hasFocus || !m_caretNode || !IsVisible() || !IsEnabled())
        return;
    m_caretPosition = std::clamp(m_caretPosition + delta, 0, Length(m_caption));
}

void GUIComponent::MoveCaretWord(const std::string& text, int direction)
{
    const int length = Length(text);
    if (direction > 0)
    {
        // Steps right until a separator has been passed and the next character is not one. For
        // "ab, cd" from 0 the caret passes ',' and ' ' and stops at 4, the start of "cd"; it stops
        // at the end when no word follows.
        bool passedSeparator = false;
        while (m_caretPosition < length)
        {
            const int before = m_caretPosition;
            MoveCaret(1);
            // Stops when MoveCaret refused to move; without this the loop would never end.
            if (m_caretPosition == before || m_caretPosition >= length)
                break;
            if (IsWordSeparator(text[static_cast<size_t>(m_caretPosition - 1)]))
                passedSeparator = true;
            if (passedSeparator && !IsWordSeparator(text[static_cast<size_t>(m_caretPosition)]))
                break;
        }
        return;
    }
    // Over the separators left of the caret, then to the start of the word before them; from inside
    // a word this is the start of that word.
    auto charBefore = [&]() { return text[static_cast<size_t>(std::min(m_caretPosition, length) - 1)]; };
    // For "ab, cd", from 6 the first loop does nothing and the second stops at 4. From 4 the first
    // loop crosses ' ' and ',' to 2, and the second reaches 0.
    while (m_caretPosition > 0 && m_caretPosition <= length && IsWordSeparator(charBefore()))
    {
        const int before = m_caretPosition;
        MoveCaret(-1);
        if (m_caretPosition == before)
            return;
    }
    while (m_caretPosition > 0 && m_caretPosition <= length && !IsWordSeparator(charBefore()))
    {
        const int before = m_caretPosition;
        MoveCaret(-1);
        if (m_caretPosition == before)
            return;
    }
}

// Picks m_firstVisibleChar for `text`. A text that fits whole starts at 0. A caret right of the
// first visible character either pins it to the right edge (keepRight) or advances the start only
// as far as needed. Otherwise the window starts at the caret and is pulled back near the end.
void GUIComponent::ScrollToCaret(const std::string& text, bool keepRight)
{
    const IntrusivePtr<Font> font = EditFont(m_font);
    if (!font)
        return;
    const float boxWidth = static_cast<float>(GetTextRoom());
    // A non-positive scale counts as 1 here, unlike in GetVisibleWindow.
    const float scale = m_captionScale > 0.0f ? m_captionScale : 1.0f;
    const int length = Length(text);
    if (text.empty() || font->GetTextWidth(text) * scale <= boxWidth)
    {
        m_firstVisibleChar = 0;
        return;
    }
    const int caret = std::clamp(m_caretPosition, 0, length);
    if (caret > m_firstVisibleChar)
    {
        if (keepRight)
        {
            // Scans left from the caret for the first start whose text up to the caret is wider
            // than the box. With 10-unit glyphs, box 35 and caret 8, n = 4 (width 40) becomes the
            // start; when no start overflows, the window is left as it was.
            for (int n = caret; n >= 0; --n)
            {
                if (TextWidth(*font, text, n, caret) > boxWidth / scale)
                {
                    m_firstVisibleChar = n;
                    break;
                }
            }
        }
        else if (TextWidth(*font, text, m_firstVisibleChar, caret) * scale > boxWidth)
        {
            // Advances until the text before the caret is narrower than the box. With the first
            // visible character at 0, caret 8, 10-unit glyphs and box 35, it stops at 5, where the
            // remaining width is 30.
            while (m_firstVisibleChar < caret && TextWidth(*font, text, m_firstVisibleChar, caret) >= boxWidth / scale)
                ++m_firstVisibleChar;
        }
        return;
    }
    // Caret at or left of the window start: the window starts at the caret. At the last character
    // or the end, it moves back while the tail still fits. For length 10, caret 10 and box 35 it
    // stops at 6, where the tail is 40 wide.
    m_firstVisibleChar = std::max(caret, 0);
    if (m_firstVisibleChar >= length - 1)
    {
        while (m_firstVisibleChar > 0 && TextWidth(*font, text, m_firstVisibleChar, length) * scale <= boxWidth)
            --m_firstVisibleChar;
    }
}

void GUIComponent::PlaceCaretAt(int x)
{
    if (!m_caretNode || !m_sceneNode || !m_captionNode)
        return;
    m_caretNode->SetVisible(true, true, true);
    // The selection is reset before the font check, so even without a font a press drops the old
    // selection.
    m_selectionAnchor = 0;
    m_selectionEnd = -1;
    const IntrusivePtr<Font> font = EditFont(m_font);
    if (!font)
        return;
    // Mouse x relative to the caption's left edge: the scene node's world x plus the caption
    // node's local x.
    const float rx = static_cast<float>(x) - (m_sceneNode->GetWorldPosition().x + m_captionNode->GetPosition().x);
    const std::string window = GetVisibleWindow();
    // The box takes the mouse a few units left of its text too: a press there (or left of a window
    // scrolled along the text) goes before the first character shown, and a drag from it anchors
    // there, never on characters scrolled out of view.
    int g = Length(window);
    // Ends at the largest prefix narrower than rx, so the caret goes before the glyph under the
    // mouse. With 10-unit glyphs and rx 25, g falls 4, 3, 2 and the caret goes after two
    // characters; rx at or below 0 gives 0.
    while (g > 0 && rx <= TextWidth(*font, window, 0, g) * m_captionScale)
        --g;
    m_selectionAnchor = m_firstVisibleChar + g;
    m_caretPosition = m_firstVisibleChar + g;
    // Re-lays the caption (which also fires change) so the caret and selection follow the new
    // position.
    SetCaption(m_caption);
}

void GUIComponent::ExtendSelectionTo(int x)
{
    if (!m_caretNode || !m_sceneNode || !m_captionNode)
        return;
    const IntrusivePtr<Font> font = EditFont(m_font);
    if (!font)
        return;
    const float rx = static_cast<float>(x) - (m_sceneNode->GetWorldPosition().x + m_captionNode->GetPosition().x);
    const std::string window = GetVisibleWindow();
    const int windowLength = Length(window);
    // Takes the longest prefix with rx beyond its width minus half a unit. For rx 25 with 10-unit
    // glyphs that is g = 2. For rx at or below -0.5 no g matches, and the selection end stays as
    // before.
    for (int g = windowLength; g >= 0; --g)
    {
        if (rx > TextWidth(*font, window, 0, g) * m_captionScale - 0.5f)
        {
            m_selectionEnd = m_firstVisibleChar + g;
            m_caretPosition = m_firstVisibleChar + g;
            SetCaption(m_caption);
            break;
        }
    }
    if (m_selectionEnd >= 0)
    {
        // Near either end of the window the drag pulls the text along. The two pulls are separate:
        // in a short window both apply and cancel out, so a click held still leaves the caret where
        // it was put (summed, so that the clamp at the text's ends cannot make them uneven).
        int delta = 0;
        // With first visible 10 and a 20-character window, an end at 13 pulls by -2 and one at 27
        // pulls by +2. In an 8-character window, an end at 12 meets both tests and the pulls
        // cancel.
        if (m_selectionEnd <= m_firstVisibleChar + kDragScrollMargin)
            delta -= kDragScrollStep;
        if (m_selectionEnd >= m_firstVisibleChar + windowLength - kDragScrollMargin)
            delta += kDragScrollStep;
        if (delta != 0)
        {
            MoveCaret(delta);
            ScrollToCaret(m_caption, false);
            SetCaption(m_caption);
        }
    }
    UpdateSelectionNode();
}

void GUIComponent::UpdateSelectionNode()
{
    if (!m_caretNode || !m_captionNode)
        return;
    const IntrusivePtr<Font> font = EditFont(m_font);
    const bool active = m_hasFocus && IsVisible() && IsEnabled();

    // The caret hangs on the current caption node, at the insertion point just below the text line.
    if (m_caretNode->GetParent() != m_captionNode.Get())
    {
        // SetCaption builds a new caption node, so the caret is moved under the current one and
        // takes its layer.
        if (HierarchyNode* parent = m_caretNode->GetParent())
            parent->RemoveChild(m_caretNode, true);
        m_caretNode->SetLayer(m_captionNode->GetLayer(), true);
        m_captionNode->AddChild(m_caretNode);
    }
    m_caretNode->SetVisible(active, true, true);
    // The caret x is the scaled width from the first visible character to the caret.
    if (m_hasFocus && font)
    {
        const float x = TextWidth(*font, m_caption, m_firstVisibleChar, m_caretPosition) * m_captionScale;
        m_caretNode->SetPosition(Vector3(x, font->GetLineHeight(), kCaretZ), true);
    }

    if (!m_selectionNode)
        return;
    // The selection node is always detached and re-added only when there is something to draw, so
    // a stale highlight never stays.
    if (HierarchyNode* parent = m_selectionNode->GetParent())
        parent->RemoveChild(m_selectionNode, true);
    if (!active || !font || m_caption.empty() || m_selectionAnchor < 0 || m_selectionEnd < 0)
        return;
    // Clips the selection to the visible window. With anchor 2, end 12, first visible 5 and a
    // 4-character window, the highlighted range is 5 to 9.
    const int first = std::max(0, m_firstVisibleChar);
    const int start = std::max(std::min(m_selectionAnchor, m_selectionEnd), first);
    const int end = std::min(std::max(m_selectionAnchor, m_selectionEnd), first + Length(GetVisibleWindow()));
    if (end < start)
        return;
    const float width = TextWidth(*font, m_caption, 0, end) - TextWidth(*font, m_caption, 0, start);
    const float lineHeight = font->GetLineHeight();
    SpriteInfo info = m_selectionNode->GetSpriteInfo();
    info.Set(width, lineHeight, -1.0f, -1.0f);
    info.SetColor(kSelectionColor);
    m_selectionNode->ApplySpriteInfo(info);
    m_selectionNode->SetLayer(m_captionNode->GetLayer(), true);
    m_captionNode->AddChild(m_selectionNode);
    const float left = TextWidth(*font, m_caption, 0, start) - TextWidth(*font, m_caption, 0, first);
    // Placed at the midpoint of the highlighted span, half a line down, relative to the caption
    // node.
    m_selectionNode->SetPosition(Vector3(left + width / 2.0f, lineHeight / 2.0f, kSelectionZ), true);
    m_selectionNode->SetVisible(true, true, true);
}

// Both ends are clamped into `text`. For "abcdefgh" with anchor 7 and end 3, "defg" is erased and
// the caret goes to 3. An empty range leaves the anchor and end untouched.
bool GUIComponent::RemoveSelectionFrom(std::string& text)
{
    if (m_selectionAnchor < 0 || m_selectionEnd < 0)
        return false;
    const int length = Length(text);
    const int start = std::clamp(std::min(m_selectionAnchor, m_selectionEnd), 0, length);
    const int end = std::clamp(std::max(m_selectionAnchor, m_selectionEnd), 0, length);
    if (end <= start)
        return false;
    text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
    m_caretPosition = start;
    m_selectionAnchor = -1;
    m_selectionEnd = -1;
    return true;
}

// Runs in order: caret blink, a Shift-alone selection start, the typed character, then the command
// key. A character and a key can both act in one step, and each path ends by scrolling and
// re-laying the caption.
void GUIComponent::ProcessEditKeys(int key, int modifier, int character)
{
    if (m_type != GUIEditBox || !m_hasFocus)
        return;
    const bool shift = IsShiftModifier(modifier);
    const bool control = IsControlModifier(modifier);

    if (m_caretNode && m_caretNode->IsVisible())
    {
        const int64_t now = EditNow();
        if (now - m_caretBlinkTime > kCaretPeriodMs)
        {
            m_caretNode->SetAlpha(255);
            m_caretBlinkTime = now;
        }
        else if (now - m_caretBlinkTime > kCaretShownMs)
        {
            m_caretNode->SetAlpha(0);
        }
    }

    // Shift going down with no key, after a step with neither key nor modifier, anchors a new
    // selection at the caret.
    if (key == 0 && shift && m_previousKey == 0 && m_previousModifier == 0)
    {
        m_selectionAnchor = m_caretPosition;
        m_selectionEnd = -1;
        m_selecting = true;
    }

    // Only the low byte is used. Bytes below 32 are not typed; everything else is, including bytes
    // above 127.
    const int byte = character & 0xFF;
    const bool printable = byte >= 32;
    if (printable && !control)
    {
        std::string text = m_caption;
        // A caption already over the maximum ignores typing entirely. At exactly the maximum a
        // selection is still replaced: with max 5, "abcde", selection 1 to 3 and caret 1, typing
        // 'x' gives "axde".
        if (Length(text) <= m_maxChars)
        {
            (void)RemoveSelectionFrom(text);
            const char c = static_cast<char>(byte);
            if (Length(text) < m_maxChars &&
                (m_allowedChars.empty() || m_allowedChars.find(c) != std::string::npos))
            {
                m_caretPosition = std::clamp(m_caretPosition, 0, Length(text));
                text.insert(static_cast<size_t>(m_caretPosition), 1, c);
                ++m_caretPosition;
            }
            // Runs even when the character was rejected, so an erased selection still shows.
            ScrollToCaret(text, false);
            SetCaption(text);
        }
    }

    if (key == 0)
        return;
    std::string text = m_caption;
    const int length = Length(text);
    m_caretPosition = std::clamp(m_caretPosition, 0, length);
    bool keepRight = false;

    // Control+X and Shift+Delete cut; Control+C and Control+Insert only copy.
    const bool copyKey = (control && (key == kEditKeyC || key == kEditKeyInsert || key == kEditKeyX)) ||
                         (shift && key == kEditKeyDelete);
    const bool pasteKey = (control && key == kEditKeyV) || (shift && key == kEditKeyInsert);
    if (copyKey)
    {
        if (m_selectionAnchor < 0 || m_selectionEnd < 0)
            return;
        const int start = std::clamp(std::min(m_selectionAnchor, m_selectionEnd), 0, length);
        const int end = std::clamp(std::max(m_selectionAnchor, m_selectionEnd), 0, length);
        // A failed clipboard write cuts nothing. A plain copy returns before the caption is
        // re-laid.
        if (!SetClipboardText(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))))
            return;
        const bool cut = key == kEditKeyX || key == kEditKeyDelete;
        if (!cut || !RemoveSelectionFrom(text))
            return;
    }
    else if (pasteKey)
    {
        std::string pasted;
        for (const char c : GetClipboardText())
        {
            // Control characters and characters outside the allowed set are dropped; bytes above
            // 127 pass, as the cast makes them unsigned.
            if (static_cast<unsigned char>(c) < 32)
                continue;
            if (!m_allowedChars.empty() && m_allowedChars.find(c) == std::string::npos)
                continue;
            pasted += c;
        }
        // When nothing usable was pasted, the selection is kept.
        if (pasted.empty())
            return;
        (void)RemoveSelectionFrom(text);
        // A screen may have set a text longer than the maximum: then there is no room at all.
        const int room = std::max(0, m_maxChars - Length(text));
        // Cut to the room left after removing the selection: with max 10 and 7 characters left,
        // pasting "12345" inserts "123".
        pasted.resize(std::min(pasted.size(), static_cast<size_t>(room)));
        text.insert(static_cast<size_t>(std::clamp(m_caretPosition, 0, Length(text))), pasted);
        m_caretPosition += Length(pasted);
    }
    else if (key == kEditKeyBack)
    {
        // Erases the selection, else the character before the caret. keepRight pins the caret to
        // the right edge when it is at the end or near the window start, so the text scrolls back
        // into view.
        if (!text.empty() && !RemoveSelectionFrom(text) && m_caretPosition > 0)
        {
            text.erase(static_cast<size_t>(m_caretPosition - 1), 1);
            --m_caretPosition;
            keepRight = m_caretPosition == Length(text) || m_caretPosition <= m_firstVisibleChar + 1;
        }
    }
    else if (key == kEditKeyDelete)
    {
        // `length` is the length before the erase; it is only read when no selection was removed.
        if (!RemoveSelectionFrom(text) && m_caretPosition < length)
            text.erase(static_cast<size_t>(m_caretPosition), 1);
    }
    else if (key == kEditKeyLeft || key == kEditKeyRight)
    {
        // Without Shift the selection is dropped. With Shift an anchor is set at the caret when
        // none exists, and the end follows the caret after the move.
        const int direction = key == kEditKeyLeft ? -1 : 1;
        if (!shift)
        {
            m_selectionAnchor = -1;
            m_selectionEnd = -1;
        }
        else if (m_selectionAnchor < 0)
        {
            m_selectionAnchor = std::min(m_caretPosition, length);
        }
        if (control)
            MoveCaretWord(text, direction);
        else
            MoveCaret(direction);
        if (shift)
            m_selectionEnd = std::min(m_caretPosition, length);
    }
    else if (key == kEditKeyHome || key == kEditKeyEnd)
    {
        // With Shift only the end moves; the anchor stays where Shift-alone or an arrow put it.
        m_caretPosition = key == kEditKeyHome ? 0 : length;
        if (shift)
        {
            m_selectionEnd = m_caretPosition;
            m_selecting = true;
        }
        else
        {
            m_selectionAnchor = -1;
            m_selectionEnd = -1;
        }
    }
    // Every branch that did not return, including keys with no command, scrolls and re-lays the
    // caption here.
    ScrollToCaret(text, keepRight);
    SetCaption(text);
}
