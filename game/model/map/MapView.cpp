/*
 * Implements the battle camera and forwards the map model's view calls to it. SetMap or Reset
 * build the root node tree, the cell and point conversions use the stored size, and UpdateScroll,
 * called each frame, moves the root toward the scroll target and drives the pop-ups. The last
 * update time links Reset, IsScrolling and UpdateScroll: it is 0 after Reset, and only a later
 * UpdateScroll starts counting elapsed time.
 */
#include "game/model/map/MapView.h"

#include "engine/core/Core.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/core/MathUtils.h"
#include "engine/core/Timer.h"
#include "engine/core/Vector3.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "game/model/map/FloatingEffectList.h"
#include "game/model/map/MapViewHook.h"
#include "game/model/names/GameNames.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Half of a 60 x 30 tile; CellToScreen multiplies by these and ScreenToCell divides by them.
constexpr float kHalfTileWidth = 30.0f;
constexpr float kHalfTileHeight = 15.0f;
constexpr float kPlacedDepth = -20.0f;
constexpr float kOverlayDepth = 1.0f;
constexpr int kBackgroundLayer = 0;
constexpr int kOverlayLayer = 2;
constexpr int kFloatingLayer = 5;
constexpr float kStopDistance = 3.0f;
constexpr float kMinScrollDistance = 4.0f;
constexpr float kMaxScrollDistance = 600.0f;
constexpr float kScrollRate = 5.0f;
constexpr int64_t kFloatingLife = 1500;

IntrusivePtr<Timer> GameTimer()
{
    return Core::Instance().GetGameTimer();
}

/// Truncates toward zero after taking 1 from a negative value, clamped to the cell range (a point
/// far outside the map must not overflow the conversion).
int16_t ToCellCoordinate(float value)
{
    // Worked: -0.5 becomes -1.5 and truncates to -1, 0.7 truncates to 0, while -2.0 becomes -3.0
    // and gives -3.
    if (value < 0.0f)
        value -= 1.0f;
    constexpr float kLow = static_cast<float>(std::numeric_limits<int16_t>::min());
    constexpr float kHigh = static_cast<float>(std::numeric_limits<int16_t>::max());
    // Written negated so that NaN also fails the test and gives the minimum.
    if (!(value >= kLow))
        return std::numeric_limits<int16_t>::min();
    if (value > kHigh)
        return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(std::trunc(value));
}

IntrusivePtr<Keyframe> MakeKeyframe(int64_t time)
{
    return MakeIntrusive<Keyframe>(time);
}

/// Hands the map model's calls to the map view, making the view on first use, so that a level built
/// before the battle first touches the view still lands in it. Holds no state.
class MapViewForwarder final : public MapViewHook
{
public:
    void SetMap(int16_t width, int16_t height, const IntrusivePtr<Node>& background) override
    {
        MapView::Instance().SetMap(width, height, background);
    }
    void SetSize(int16_t width, int16_t height) override { MapView::Instance().SetSize(width, height); }
    Vector2 CellToScreen(CellPoint cell, bool withCamera) const override
    {
        return MapView::Instance().CellToScreen(cell, withCamera);
    }
    void AddNode(const IntrusivePtr<Node>& node) override { MapView::Instance().AddNode(node); }
};

// Lives at namespace scope, so the pointer handed to Install stays valid while the program runs.
MapViewForwarder g_forwarder;
// Installed while the program starts: every program that links the view uses it.
[[maybe_unused]] const bool g_forwarderInstalled = (MapViewHook::Install(&g_forwarder), true);

} // namespace

// The list is made here, so Reset, the destructor and UpdateScroll use it without a null check.
MapView::MapView() : m_floatingEffects(MakeIntrusive<FloatingEffectList>()) {}

MapView::~MapView()
{
    m_floatingEffects->Clear();
    if (m_root)
        m_root->Kill(true);
}

void MapView::SetSize(int16_t width, int16_t height)
{
    m_width = width;
    m_height = height;
}

// Zeroing the last update time makes the next UpdateScroll only record the time, and IsScrolling
// reports false until then. The new root is not put into the render list here; only SetMap does
// that.
void MapView::Reset()
{
    if (m_root)
        m_root->Kill(true);
    m_background.Reset();
    m_overlay.Reset();
    m_root = MakeIntrusive<Node>();
    m_root->SetTimer(GameTimer(), true, false);
    m_root->SetPosition(Vector3(0.0f, 0.0f, 0.0f), true);
    m_lastUpdateTime = 0;
    m_floatingEffects->Clear();
}

void MapView::SetMap(int16_t width, int16_t height, const IntrusivePtr<Node>& background)
{
    // SetSize comes first because Reset keeps the size; the overlay is made after Reset so it
    // hangs under the new root.
    SetSize(width, height);
    Reset();
    if (background)
    {
        m_background = background;
        m_background->SetLayer(kBackgroundLayer, true);
        m_root->AddChild(m_background);
    }
    m_overlay = MakeIntrusive<Node>();
    m_overlay->SetPosition(Vector3(0.0f, 0.0f, kOverlayDepth), true);
    m_overlay->SetLayer(kOverlayLayer, false);
    m_root->AddChild(m_overlay);
    (void)Application::Instance().AddToRenderList(m_root, true, true);
}

bool MapView::IsInsideMap(CellPoint cell) const
{
    return cell.x >= 0 && cell.x < m_width && cell.y >= 0 && cell.y < m_height;
}

// Worked on a 50 x 50 map: cell (25, 25) gives (30, 0), cell (26, 25) gives (60, -15) and cell
// (25, 26) gives (60, 15).
Vector2 MapView::CellToScreen(CellPoint cell, bool withCamera) const
{
    const float fx = static_cast<float>(cell.x) - static_cast<float>(m_width) * 0.5f;
    const float fy = static_cast<float>(cell.y) - static_cast<float>(m_height) * 0.5f;
    Vector2 point((fx + fy + 1.0f) * kHalfTileWidth, (fy - fx) * kHalfTileHeight);
    if (withCamera)
        point += GetCameraPosition();
    return point;
}

// Inverts CellToScreen: u = fx + fy + 1 and v = fy - fx give cx = x + 0.5 and cy = y + 0.5, so a
// cell's own point lies at its centre and truncates back to it; (30, 0) on 50 x 50 gives (25.5,
// 25.5), cell (25, 25). The round trip holds only at root scale 1.
CellPoint MapView::ScreenToCell(Vector2 point, bool withCamera) const
{
    const float scale = m_root ? m_root->GetScale().x : 1.0f;
    if (withCamera)
        point -= GetCameraPosition();
    const float u = point.x / (kHalfTileWidth * scale);
    const float v = point.y / (kHalfTileHeight * scale);
    const float cx = (u - v) * 0.5f + static_cast<float>(m_width) * 0.5f;
    const float cy = (u + v) * 0.5f + static_cast<float>(m_height) * 0.5f;
    return CellPoint(ToCellCoordinate(cx), ToCellCoordinate(cy));
}

bool MapView::IsOnScreen(CellPoint cell) const
{
    const Vector2 corner(GameNames::kViewLeft, GameNames::kViewTop);
    return PointInRect(CellToScreen(cell, true), corner,
                       corner + Vector2(GameNames::kViewWidth, GameNames::kViewHeight));
}

Vector2 MapView::GetCameraPosition() const
{
    if (!m_root)
        return Vector2();
    const Vector3& position = m_root->GetPosition();
    return Vector2(position.x, position.y);
}

void MapView::SetCameraPosition(Vector2 point)
{
    if (!m_root)
        Reset();
    m_root->SetPosition(Vector3(point.x, point.y, 0.0f), true);
}

// The point is checked as a root point without camera, yet it is stored as the camera position
// that UpdateScroll moves the root toward.
bool MapView::ScrollTo(Vector2 point)
{
    if (!IsInsideMap(ScreenToCell(point, false)))
        return false;
    m_scrollTarget = point;
    return true;
}

bool MapView::IsScrolling() const
{
    // Only a camera that follows its target frame by frame (the battle's) ever scrolls.
    return m_lastUpdateTime != 0 && (m_scrollTarget - GetCameraPosition()).Length() > kStopDistance;
}

void MapView::AddNode(const IntrusivePtr<Node>& node)
{
    if (!node)
        return;
    if (!m_root)
        Reset();
    m_root->AddChild(node);
}

void MapView::PlaceNodeAtCell(CellPoint cell, const IntrusivePtr<Node>& node, int lifeTime, int layer)
{
    if (!node || !m_root)
        return;
    node->SetLayer(layer, true);
    const Vector2 point = CellToScreen(cell, false);
    node->SetPosition(Vector3(point.x, point.y, kPlacedDepth), true);
    m_root->AddChild(node);
    node->SetLifeTime(lifeTime, false);
}

void MapView::AddFloatingNode(CellPoint cell, const IntrusivePtr<Node>& node, int delay)
{
    if (!node)
        return;
    node->SetTimer(GameTimer(), true, false);
    const int64_t t0 = node->GetTimerTime();
    // Worked with t0 1000 and delay 200: start 1200, swell 1300, settle 1350, hold 2650, gone
    // 2700, and KillAfter(1700) ends the node at 2700 as well.
    const int64_t start = t0 + delay;
    node->KillAfter(delay + kFloatingLife);
    node->SetLayer(kFloatingLayer, true);
    node->AlignAt(Vector2(0.0f, 0.0f), 0, 0);
    node->SetAlpha(0);
    node->SetScaleUniform(0.0f);

    // With no delay the hidden keyframe is skipped; the node already starts at alpha 0 and scale 0
    // from the lines above.
    if (delay != 0)
    {
        IntrusivePtr<Keyframe> hidden = MakeKeyframe(start);
        hidden->SetColor(0x00FFFFFFu);
        hidden->SetScaleUniform(0.0f);
        node->AddKeyframe(hidden);
    }
    IntrusivePtr<Keyframe> swell = MakeKeyframe(start + 100);
    swell->SetColor(0xFFFFFF00u);
    swell->SetScaleUniform(1.2f);
    node->AddKeyframe(swell);
    IntrusivePtr<Keyframe> settle = MakeKeyframe(start + 150);
    settle->SetColor(0xFFFFFFFFu);
    settle->SetScaleUniform(1.0f);
    node->AddKeyframe(settle);
    IntrusivePtr<Keyframe> hold = MakeKeyframe(start + 1450);
    hold->SetScaleUniform(1.0f);
    node->AddKeyframe(hold);
    IntrusivePtr<Keyframe> gone = MakeKeyframe(start + kFloatingLife);
    gone->SetScaleUniform(0.0f);
    node->AddKeyframe(gone);

    m_floatingEffects->Add(cell, node);
}

void MapView::UpdateScroll()
{
    const uint64_t now = GameTimer()->GetTime();
    // Skips the first call after Reset and any frame whose time has the same low 32 bits as the
    // last one; the time is recorded either way.
    if (m_lastUpdateTime != 0 && static_cast<uint32_t>(now) != static_cast<uint32_t>(m_lastUpdateTime))
    {
        const uint64_t elapsed = now - m_lastUpdateTime;
        const Vector2 camera = GetCameraPosition();
        Vector2 toTarget = m_scrollTarget - camera;
        const float distance = toTarget.Length();
        if (distance > kStopDistance)
        {
            // Worked at 16 ms elapsed: 100 pixels away gives a step of 100 * 16 * 0.001 * 5 = 8,
            // 2000 away counts as 600 and gives 48, and 3.5 away counts as 4 and gives 0.32.
            const float counted = std::clamp(distance, kMinScrollDistance, kMaxScrollDistance);
            const float step = counted * static_cast<float>(elapsed) * 0.001f * kScrollRate;
            toTarget.Normalize();
            SetCameraPosition(camera + toTarget * step);
        }
        // Pop-ups advance only on frames that pass the time check above, even when the camera
        // stands still.
        m_floatingEffects->Update();
    }
    m_lastUpdateTime = now;
}
