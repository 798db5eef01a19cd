/*
 * Builds a scroll bar out of five GUI components hung below one track panel: the track, a capture
 * area without a picture, two end buttons and a cursor, each wired to handlers that capture the
 * bar. Clicks on the buttons or the track go through ChangeBy, which clamps the value with
 * SetValue, moves the cursor and then runs the change callback. A press on the cursor starts a
 * drag that the capture area's move and release handlers carry on and end. Step and HalfTravel
 * turn the value into the cursor's offset along the track, and the picture file names are shared
 * by every bar.
 */
#include "engine/presentation/gui/ScrollBar.h"

#include "engine/presentation/gui/GUIEventReaction.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/sound/PlayList.h"
#include "engine/presentation/sound/Sound.h"

#include <algorithm>
#include <cmath>

namespace {

// These five function-local statics are shared by every bar; the static setters overwrite them, so
// a change reaches only pictures loaded afterwards, that is bars built later and later ShowPicture
// calls.
std::string& TrackFile()
{
    static std::string name = "/object/scrollbar-background.xml";
    return name;
}
std::string& ButtonFile()
{
    static std::string name = "/object/scrollbar-minmax.xml";
    return name;
}
std::string& ButtonHighlightFile()
{
    static std::string name = "/object/scrollbar-minmax-hl.xml";
    return name;
}
std::string& CursorFile()
{
    static std::string name = "/object/scrollbar-cursor.xml";
    return name;
}
std::string& CursorHighlightFile()
{
    static std::string name = "/object/scrollbar-cursor-hl.xml";
    return name;
}

// Applied only to the track picture of a horizontal bar; the end buttons and the cursor are still
// placed along local y.
constexpr float kHorizontalTrackRotation = -1.57f;
constexpr float kButtonZ = -2.0f;
constexpr float kCursorZ = -1.0f;
constexpr float kDraggedCursorZ = -2.0f;
// Side of the square capture area, large so that the drag move and release handlers it carries get
// events far beyond the track itself.
constexpr int kCaptureSize = 2000;

/// The node of a node file; an empty node when the file cannot be read (the manager logs it).
IntrusivePtr<Node> LoadPicture(const std::string& fileName)
{
    IntrusivePtr<Node> node = NodeManager::Instance().CreateNode(fileName);
    return node ? node : MakeIntrusive<Node>();
}

// The part's hit rectangle takes its sprite's size; a part without a scene node keeps its size.
void SetHitSizeFromNode(GUIComponent& part)
{
    if (const IntrusivePtr<Node>& node = part.GetSceneNode())
    {
        part.SetWidth(static_cast<int>(node->GetSpriteInfo().width));
        part.SetHeight(static_cast<int>(node->GetSpriteInfo().height));
    }
}

// Positions go to the scene node, not the component; a part without a node stays where it is.
void PlacePart(GUIComponent& part, const Vector3& position)
{
    if (const IntrusivePtr<Node>& node = part.GetSceneNode())
        node->SetPosition(position, true);
}

} // namespace

void ScrollBar::SetTrackFile(const std::string& name)
{
    TrackFile() = name;
}

void ScrollBar::SetButtonFiles(const std::string& normal, const std::string& highlighted)
{
    ButtonFile() = normal;
    ButtonHighlightFile() = highlighted;
}

void ScrollBar::SetCursorFiles(const std::string& normal, const std::string& highlighted)
{
    CursorFile() = normal;
    CursorHighlightFile() = highlighted;
}

// Thickness is the short side and length the long one, so one layout serves both orientations:
// width 40 and height 200 give thickness 40, length 200 and a vertical bar.
ScrollBar::ScrollBar(const IntrusivePtr<GUIComponent>& parent, float width, float height,
                     ScrollBarCallback changeCallback)
    : m_width(width)
    , m_height(height)
    , m_thickness(std::min(width, height))
    , m_length(std::max(width, height))
    , m_vertical(height >= width)
{
    const float t = m_thickness;
    const float l = m_length;

    IntrusivePtr<Node> trackNode = LoadPicture(TrackFile());
    SpriteInfo info = trackNode->GetSpriteInfo();
    // The picture spans the length minus both end buttons, plus 10, while the hit rectangle below
    // leaves out that extra 10.
    info.SetBoundSize(t, l - 2.0f * t + 10.0f);
    trackNode->ApplySpriteInfo(info);
    if (!m_vertical)
        trackNode->SetRotation(kHorizontalTrackRotation, true);
    m_track = MakeIntrusive<GUIComponent>(parent, trackNode, GUIPanel);
    m_track->SetWidth(static_cast<int>(m_vertical ? t : l - 2.0f * t));
    m_track->SetHeight(static_cast<int>(m_vertical ? l - 2.0f * t : t));
    PlacePart(*m_track, Vector3(0.0f, 0.0f, 0.0f));
    // Every handler captures the bar as a raw pointer, which is why the destructor unbinds them
    // all.
    m_track->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent>, int x, int y) { OnTrackClick(x, y); });

    // A child of the track; it alone carries the release and move handlers, so a drag begun on the
    // cursor continues here.
    m_captureArea = MakeIntrusive<GUIComponent>(m_track, nullptr, GUIPanel);
    m_captureArea->SetWidth(kCaptureSize);
    m_captureArea->SetHeight(kCaptureSize);
    PlacePart(*m_captureArea, Vector3(0.0f, 0.0f, 0.0f));
    m_captureArea->SetHandler(GUIEventMouseLeftReleased,
                              [this](IntrusivePtr<GUIComponent>, int x, int y) { OnDragEnd(x, y); });
    m_captureArea->SetHandler(GUIEventMouseMove, [this](IntrusivePtr<GUIComponent>, int x, int y) { OnDragMove(x, y); });

    m_decrement = MakeIntrusive<GUIComponent>(m_track, LoadPicture(ButtonFile()), GUIButton);
    SetHitSizeFromNode(*m_decrement);
    // Centred half a thickness in from the negative end: length 200 and thickness 40 give y -80,
    // and the increment button gets +80.
    PlacePart(*m_decrement, Vector3(0.0f, t / 2.0f - l / 2.0f, kButtonZ));
    m_decrement->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { ChangeBy(-1); });
    m_decrement->SetHandler(GUIEventMouseIn,
                            [this](IntrusivePtr<GUIComponent> part, int, int) { ShowPicture(part, true, false); });
    m_decrement->SetHandler(GUIEventMouseOut,
                            [this](IntrusivePtr<GUIComponent> part, int, int) { ShowPicture(part, false, false); });

    m_increment = MakeIntrusive<GUIComponent>(m_track, LoadPicture(ButtonFile()), GUIButton);
    SetHitSizeFromNode(*m_increment);
    // The increment button shows the button picture flipped vertically; each later ShowPicture for
    // it passes flipped true too.
    ShowPicture(m_increment, false, true);
    PlacePart(*m_increment, Vector3(0.0f, l / 2.0f - t / 2.0f, kButtonZ));
    m_increment->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { ChangeBy(1); });
    m_increment->SetHandler(GUIEventMouseIn,
                            [this](IntrusivePtr<GUIComponent> part, int, int) { ShowPicture(part, true, true); });
    m_increment->SetHandler(GUIEventMouseOut,
                            [this](IntrusivePtr<GUIComponent> part, int, int) { ShowPicture(part, false, true); });

    m_cursor = MakeIntrusive<GUIComponent>(m_track, LoadPicture(CursorFile()), GUIButton);
    SetHitSizeFromNode(*m_cursor);
    PlacePart(*m_cursor, Vector3(0.0f, 0.0f, kCursorZ));
    m_cursor->SetHandler(GUIEventMouseLeftPressed,
                         [this](IntrusivePtr<GUIComponent>, int x, int y) { OnDragStart(x, y); });
    // No hover highlight during a drag; OnDragEnd sets the right picture once it ends.
    m_cursor->SetHandler(GUIEventMouseIn, [this](IntrusivePtr<GUIComponent> part, int, int) {
        if (!m_dragging)
            ShowPicture(part, true, false);
    });
    m_cursor->SetHandler(GUIEventMouseOut,
                         [this](IntrusivePtr<GUIComponent> part, int, int) { ShowPicture(part, false, false); });

    for (const IntrusivePtr<GUIComponent>& part : {m_track, m_captureArea, m_decrement, m_increment, m_cursor})
        part->SetOwner(this);

    // The value starts at 0, putting the cursor at the negative end of its travel; nothing in the
    // constructor runs the change callback.
    m_changeCallback = std::move(changeCallback);
    m_value = 0;
    PlaceCursor();
}

ScrollBar::~ScrollBar()
{
    // The parts outlive the bar in their parent's tree: their handlers must not reach it any more.
    for (const IntrusivePtr<GUIComponent>& part : {m_track, m_captureArea, m_decrement, m_increment, m_cursor})
    {
        if (!part)
            continue;
        for (int event = 0; event < GUIEventCount; ++event)
            part->SetHandler(static_cast<EGUIEvent>(event), nullptr);
        part->SetOwner(nullptr);
    }
}

// The capture area has no index here; it is reached through GetCaptureArea.
IntrusivePtr<GUIComponent> ScrollBar::GetPart(int index) const
{
    switch (index)
    {
    case PartTrack:
        return m_track;
    case PartDecrement:
        return m_decrement;
    case PartIncrement:
        return m_increment;
    case PartCursor:
        return m_cursor;
    default:
        return nullptr;
    }
}

// The upper bound is m_maximum, or 0 when it is negative. SetMaximum does not move the cursor, so
// a new maximum shows only after the next value change.
void ScrollBar::SetValue(int value)
{
    value = std::clamp(value, 0, std::max(0, m_maximum));
    if (value == m_value)
        return;
    m_value = value;
    PlaceCursor();
}

void ScrollBar::SetVisible(bool visible)
{
    m_track->SetVisible(visible);
}

void ScrollBar::MoveTo(const Vector3& position)
{
    // Moving the track node moves every other part, as all are its children.
    PlacePart(*m_track, position);
}

// The cursor travels l - 3t, split into m_maximum steps: length 200, thickness 20 and maximum 9
// give (200 - 60) / 9 ≈ 15.6 per value.
float ScrollBar::Step() const
{
    // The owners hide the bar rather than give it a maximum of 0; keep the step finite anyway.
    return (m_length - 3.0f * m_thickness) / static_cast<float>(std::max(1, m_maximum));
}

// Equals l/2 - 1.5t, half of Step() times the maximum, so value 0 lands at -HalfTravel and the
// maximum at +HalfTravel: -70 and 70 for length 200 and thickness 20.
float ScrollBar::HalfTravel() const
{
    const float d = m_length - 2.0f * m_thickness;
    return d / 2.0f - m_thickness / 2.0f;
}

void ScrollBar::PlaceCursor()
{
    // With the numbers above, value 3 puts the cursor at 3 × 15.6 - 70 ≈ -23.3 along local y.
    PlacePart(*m_cursor, Vector3(0.0f, Step() * static_cast<float>(m_value) - HalfTravel(), kCursorZ));
}

void ScrollBar::Notify()
{
    // Holds the bar while the callback runs, since the callback may drop the last outside
    // reference to it.
    IntrusivePtr<ScrollBar> self(this);
    if (m_changeCallback)
        m_changeCallback(*this);
}

void ScrollBar::ChangeBy(int delta)
{
    // SetValue clamps, so a click on increment at the maximum still calls Notify with an unchanged
    // value.
    IntrusivePtr<ScrollBar> self(this);
    SetValue(m_value + delta);
    Notify();
}

void ScrollBar::OnTrackClick(int x, int y)
{
    // A click on the cursor itself is left to the drag handlers.
    if (m_cursor->HitTest(x, y) || !m_track->GetSceneNode())
        return;
    const Vector3& world = m_track->GetSceneNode()->GetWorldPosition();
    const float step = Step();
    // The cursor centre in the click's coordinates: the track's world position along the axis plus
    // the cursor's local offset.
    const float centre = (m_vertical ? world.y : world.x) + static_cast<float>(m_value) * step - HalfTravel();
    const float m = static_cast<float>(Along(x, y));
    // Clicks within half a step of the cursor do nothing; elsewhere the value moves one step
    // toward the click. Track at y 300, step 15.6, value 3 and half travel 70 give centre 276.7,
    // so a click at y 250 decrements.
    if (std::fabs(m - centre) <= step / 2.0f)
        return;
    ChangeBy(m > centre + step / 2.0f ? 1 : -1);
}

void ScrollBar::OnDragStart(int x, int y)
{
    // OnDragMove turns later coordinates along the axis into deltas from this one.
    m_dragging = true;
    m_dragCoordinate = Along(x, y);
}

void ScrollBar::OnDragMove(int x, int y)
{
    // Moves before a press on the cursor, or after the release, are ignored.
    if (!m_dragging || !m_cursor->GetSceneNode())
        return;
    IntrusivePtr<ScrollBar> self(this);
    const int coordinate = Along(x, y);
    const float half = HalfTravel();
    // The cursor follows the mouse delta, clamped to its travel and drawn at the dragged depth.
    const float position =
        std::clamp(m_cursor->GetSceneNode()->GetPosition().y + static_cast<float>(coordinate - m_dragCoordinate), -half,
                   half);
    PlacePart(*m_cursor, Vector3(0.0f, position, kDraggedCursorZ));
    // Storing the new coordinate makes each move add only its own delta.
    m_dragCoordinate = coordinate;

    const float step = Step();
    const float difference = (position + half) - static_cast<float>(m_value) * step;
    // The value changes only once the cursor is nearly a full step (step less 0.1) from the
    // value's slot, then by the rounded number of steps: step 15.6, value 3 and position + half 64
    // give a difference of 17.3, so the value becomes 4.
    if (std::fabs(difference) > step - 0.1f)
    {
        // The cursor stays where the mouse put it; only the value follows.
        m_value = std::clamp(m_value + static_cast<int>(std::lround(difference / step)), 0, std::max(0, m_maximum));
        Notify();
    }
}

void ScrollBar::OnDragEnd(int x, int y)
{
    // A release that did not end a drag changes nothing.
    if (!m_dragging)
        return;
    m_dragging = false;
    // Each part's picture follows whether the release point is over it, as the cursor's hover
    // highlight was held back during the drag; the cursor stays where it was dropped.
    ShowPicture(m_cursor, m_cursor->HitTest(x, y), false);
    ShowPicture(m_decrement, m_decrement->HitTest(x, y), false);
    ShowPicture(m_increment, m_increment->HitTest(x, y), true);
}

void ScrollBar::ShowPicture(const IntrusivePtr<GUIComponent>& part, bool highlighted, bool flipped)
{
    if (!part)
        return;
    const bool cursor = part == m_cursor;
    const std::string& file = cursor ? (highlighted ? CursorHighlightFile() : CursorFile())
                                     : (highlighted ? ButtonHighlightFile() : ButtonFile());
    // A fresh node is loaded on every call, sized to a thickness square, flipped when asked, and
    // handed to the part as the third argument of an event reaction whose first two are null.
    IntrusivePtr<Node> node = LoadPicture(file);
    SpriteInfo info = node->GetSpriteInfo();
    info.SetBoundSize(m_thickness, m_thickness);
    info.flipVertical = flipped;
    node->ApplySpriteInfo(info);
    part->ApplyEventReaction(GUIEventReaction(nullptr, nullptr, node));
}
