/*
 * Keeps text lines in a vector and shows a window of them in a fixed set of label rows built once
 * under a root panel, with a background node, a selection bar and an optional ScrollBar. Every
 * change to the lines, the first visible line or the selection ends in Refresh, which clamps the
 * view, rewrites the captions, places the bar, recomputes the scroll range, syncs the scroll bar
 * and calls the change handler. Mouse events on the rows go through ForwardRowEvent, which maps
 * the row to a line, calls the screen's handler and selects the line while the left button is
 * down.
 */
#include "engine/presentation/gui/TextBox.h"

#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The row events passed on to the screen's handlers; the destructor unbinds exactly these.
constexpr std::array<EGUIEvent, 8> kForwardedEvents = {
    GUIEventMouseMove, GUIEventClick,    GUIEventDoubleClick,       GUIEventMouseIn,
    GUIEventMouseOut,  GUIEventMouseLeftPressed, GUIEventMouseLeftReleased, GUIEventRightClick,
};

// A font the language manager cannot supply gives a row height of 1.
float MeasureRowHeight(int font)
{
    const IntrusivePtr<Font> measured = LanguageManager::Instance().GetFont(font);
    return (measured ? measured->MeasureText("W").y : 0.0f) + 1.0f;
}

} // namespace

TextBox::TextBox(const IntrusivePtr<GUIComponent>& parent, int width, int height, int font, int alignment,
                 float rowHeight)
    : m_font(font), m_width(width), m_height(height), m_rowHeight(rowHeight < 1.0f ? MeasureRowHeight(font) : rowHeight)
{
    // The background is a child of the root beside the rows, not the root itself: a node passes its
    // alpha on to its children, and a see-through background must not fade the text with it.
    m_root = MakeIntrusive<GUIComponent>(parent, nullptr, GUIPanel);
    m_root->SetWidth(0);
    m_root->SetHeight(0);
    if (const IntrusivePtr<Node>& rootNode = m_root->GetSceneNode())
    {
        m_background = CreateColoredBoxNode(static_cast<float>(width), static_cast<float>(height), kBackgroundColor);
        // Shares the root's layer and sits at z 1, apart from the rows at -0.5.
        m_background->SetPosition(Vector3(0.0f, 0.0f, 1.0f), true);
        m_background->SetLayer(rootNode->GetLayer(), true);
        (void)rootNode->AddChild(m_background);
    }

    const float halfWidth = static_cast<float>(width) / 2.0f;
    // Left alignment anchors captions at the left edge (-width/2), right alignment at the right
    // edge, anything else at the centre.
    const float xOffset = alignment == AlignLeft ? -halfWidth : (alignment == AlignRight ? halfWidth : 0.0f);
    // The refresh reports the first row's line, so even a box lower than a row keeps one.
    const int rowCount = std::max(1, static_cast<int>(static_cast<float>(height) / m_rowHeight));
    // Rows are centred at floor((i + 0.5) × rowHeight - height/2): height 100 and row height 20
    // give five rows at -40, -20, 0, 20 and 40.
    for (int i = 0; i < rowCount; ++i)
    {
        IntrusivePtr<GUIComponent> row = MakeIntrusive<GUIComponent>(m_root, nullptr, GUILabel);
        row->SetPosition(xOffset,
                         std::floor((static_cast<float>(i) + 0.5f) * m_rowHeight - static_cast<float>(height) / 2.0f),
                         -0.5f);
        row->SetFont(font);
        row->SetCaptionColor(kRowCaptionColor, false);
        row->SetCaptionColors(m_rowShadowType, kRowShadowColor, false);
        row->SetHorizontalAlign(alignment);
        // Centres the hit rectangle on the box whatever side the caption is aligned to.
        row->SetCenterOffset({static_cast<int>(-xOffset), 0});
        // The row's index, which ForwardRowEvent adds to the first visible line.
        row->SetUserData(i);
        row->SetOwner(this);
        row->SetCursor(0);
        for (EGUIEvent event : kForwardedEvents)
        {
            // The handler holds a raw row pointer and the box; the destructor clears these
            // handlers because the rows outlive the box in the parent's tree.
            GUIComponent* rowPointer = row.Get();
            row->SetHandler(event, [this, event, rowPointer](IntrusivePtr<GUIComponent>, int, int) {
                ForwardRowEvent(event, *rowPointer);
            });
        }
        m_rows.push_back(row);
    }

    // The selection bar spans the box width and one row height, starts hidden with zero hit size,
    // and is moved and shown by Refresh.
    m_bar = MakeIntrusive<GUIComponent>(m_root, CreateColoredBoxNode(static_cast<float>(width), m_rowHeight, kBarColor), GUIPanel);
    m_bar->SetWidth(0);
    m_bar->SetHeight(0);
    m_bar->SetVisible(false);

    // m_scrollBarEnabled starts false, so this call builds the scroll bar and runs a first
    // Refresh; SetSelectable(false) then gives the rows zero hit size.
    SetScrollBarEnabled(true);
    SetSelectable(false);
}

TextBox::~TextBox()
{
    // Only the row handlers are unbound here; the scroll bar's parts are unbound by the ScrollBar
    // destructor once its last reference goes.
    for (const IntrusivePtr<GUIComponent>& row : m_rows)
    {
        for (EGUIEvent event : kForwardedEvents)
            row->SetHandler(event, nullptr);
        row->SetOwner(nullptr);
    }
}

void TextBox::AddLine(const std::string& text)
{
    InsertLine(GetLineCount(), text);
    ScrollToEnd();
}

void TextBox::InsertLine(int index, const std::string& text)
{
    // Negative indexes go to the front and indexes past the end append.
    if (index <= 0)
        m_lines.insert(m_lines.begin(), text);
    else if (index < GetLineCount())
        m_lines.insert(m_lines.begin() + index, text);
    else
        m_lines.push_back(text);
    Refresh();
}

void TextBox::SetLine(int index, const std::string& text)
{
    if (!IsValidLine(index))
        return;
    m_lines[static_cast<size_t>(index)] = text;
    Refresh();
}

std::string TextBox::GetLine(int index) const
{
    return IsValidLine(index) ? m_lines[static_cast<size_t>(index)] : std::string();
}

void TextBox::Clear()
{
    m_lines.clear();
    m_firstVisible = 0;
    m_selectedLine = -1;
    Refresh();
}

void TextBox::SetFirstVisibleLine(int index)
{
    // Refresh then clamps the view: with 12 lines and 5 rows, index 10 becomes 7, so every row
    // stays filled.
    if (!IsValidLine(index))
        return;
    m_firstVisible = index;
    Refresh();
}

void TextBox::ScrollToEnd()
{
    // Either the box's own drag flag or the bar's live drag stops the jump to the end, so new
    // lines do not move the view while the user drags.
    if (m_scrollDragging || (m_scrollBar && m_scrollBar->IsDragging()))
        return;
    SetFirstVisibleLine(GetLineCount() - GetVisibleRowCount());
}

void TextBox::SetSelectedLine(int index)
{
    if (!IsValidLine(index))
        index = -1;
    // An unchanged selection skips Refresh, and so the change handler.
    if (index == m_selectedLine)
        return;
    m_selectedLine = index;
    Refresh();
}

void TextBox::SetSelectable(bool selectable)
{
    m_selectable = selectable;
    for (const IntrusivePtr<GUIComponent>& row : m_rows)
    {
        // Selectable rows get the box width by one row height less 1; others get zero size.
        row->SetWidth(selectable ? m_width : 0);
        row->SetHeight(selectable ? static_cast<int>(m_rowHeight) - 1 : 0);
    }
}

void TextBox::SetScrollBarEnabled(bool enabled)
{
    if (enabled == m_scrollBarEnabled)
        return;
    m_scrollBarEnabled = enabled;
    if (!enabled)
    {
        // Ends any drag state, hides the old bar's parts and drops it; GetScrollBar is null from
        // here on.
        m_scrollDragging = false;
        // The bar's parts stay in the tree after the bar goes; they must not stay on screen.
        m_scrollBar->SetVisible(false);
        m_scrollBar = nullptr;
        return;
    }
    // The bar is the box height tall and kScrollBarWidth wide, so it is vertical whenever the box
    // is at least that tall; its callback sets the first visible line from the bar's value.
    m_scrollBar = MakeIntrusive<ScrollBar>(m_root, kScrollBarWidth, static_cast<float>(m_height),
                                           [this](ScrollBar& bar) { SetFirstVisibleLine(bar.GetValue()); });
    // Centred on the box's right edge.
    m_scrollBar->MoveTo(Vector3(static_cast<float>(m_width) / 2.0f, 0.0f, -1.0f));
    m_scrollBar->SetOwner(this);
    Refresh();
}

void TextBox::SetBackgroundColor(uint32_t argb)
{
    if (m_background)
        m_background->SetColor(argb);
}

void TextBox::SetPosition(const Vector3& position)
{
    m_root->SetPositionV(position);
}

void TextBox::SetHandler(EGUIEvent event, TextBoxHandler handler)
{
    // Out-of-range events are ignored; the GUIEventChange slot is the one Refresh calls.
    if (event < 0 || event >= GUIEventCount)
        return;
    m_handlers[static_cast<size_t>(event)] = std::move(handler);
}

void TextBox::ForwardRowEvent(EGUIEvent event, const GUIComponent& row)
{
    // A handler may drop the screen's last reference to the box.
    IntrusivePtr<TextBox> self(this);
    // A row past the last line gives an index with no line.
    const int line = m_firstVisible < 0 ? -1 : m_firstVisible + row.GetUserData();
    if (const TextBoxHandler handler = m_handlers[static_cast<size_t>(event)])
        handler(self, line);
    // Otherwise a held left button selects the line, so dragging across rows moves the selection,
    // and a row below the last line clears it.
    if (event == GUIEventChange || !m_selectable)
        return;
    const IntrusivePtr<MouseState>& mouse = InputManager::Instance().GetMouse();
    if (mouse && mouse->IsLeftButtonDown())
        SetSelectedLine(line);
}

void TextBox::Refresh()
{
    const int count = GetLineCount();
    const int rows = GetVisibleRowCount();
    // Clamps the view to 0..count - rows, and to 0 when the lines do not fill the rows: 3 lines in
    // 5 rows give first visible 0.
    m_firstVisible = std::max(0, std::min(m_firstVisible, count - rows));
    // A selection past the end moves to the last line, or to -1 once there are no lines.
    if (m_selectedLine >= count)
        m_selectedLine = count - 1;

    // Hidden first and shown again only if the selected line sits on a row; rows past the end get
    // empty captions from GetLine.
    m_bar->SetVisible(false);
    for (int i = 0; i < rows; ++i)
    {
        const IntrusivePtr<GUIComponent>& row = m_rows[static_cast<size_t>(i)];
        const int line = m_firstVisible + i;
        row->SetCaption(GetLine(line));
        if (line == m_selectedLine)
        {
            const Vector3 position = row->GetPosition();
            m_bar->SetPosition(0.0f, position.y, position.z + 0.01f);
            m_bar->SetVisible(true);
        }
    }

    // A range exists only when the lines outnumber the rows (12 lines and 5 rows give maximum 7);
    // otherwise the last maximum and value stay but are reported as not shown.
    const int steps = count - rows;
    m_scrollShown = steps > 0;
    if (m_scrollShown)
    {
        m_scrollMaximum = steps;
        m_scrollValue = m_firstVisible;
    }
    if (m_scrollBar)
    {
        if (m_scrollShown)
        {
            m_scrollBar->SetMaximum(GetScrollMaximum());
            // SetValue runs no change callback, so syncing the bar does not call back into
            // SetFirstVisibleLine.
            m_scrollBar->SetValue(GetScrollValue());
        }
        m_scrollBar->SetVisible(IsScrollShown());
    }

    // Runs on every refresh, scrolling included; the temporary pointer keeps the box alive during
    // the call.
    if (const TextBoxHandler handler = m_handlers[GUIEventChange])
        handler(IntrusivePtr<TextBox>(this), m_firstVisible);
}
