/*
 * Draws one battle unit on the map as a root node under the map view. The root carries the face
 * figure, a holder for hit flashes, a team marker, a life bar holder, a status icon holder and,
 * while selected, a selector. The constructor builds this tree invisible with a random facing and
 * registers a periodic face update task. SetCell then fades the figure in, walks it or fades it
 * out. The destructor removes the task and kills the parts, leaving the figure to fade where the
 * unit stood. Every keyframe time comes from Now(), the root's timer, which is the game timer.
 */
#include "game/battle/BattleUnitView.h"

#include "engine/core/Core.h"
#include "engine/core/Matrix.h"
#include "engine/core/Timer.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/battle/BattleGame.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/FaceUpdateTask.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/map/MapView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr int kViewLayer = 3;
constexpr int kSelectorLayer = 1;
// Holders above the cell's point: the flash over the figure, the life bar and the icons above it.
const Vector3 kFlashHolderPosition(0.0f, 0.0f, -100.0f);
const Vector3 kLifeBarHolderPosition(0.0f, -71.0f, -10.0f);
const Vector3 kStatusIconHolderPosition(0.0f, -88.0f, -1000.0f);
constexpr float kLifeBarWidth = 24.0f;
constexpr float kLifeBarHeight = 2.0f;
// Shares of the health below which the bar turns red-orange, then yellow.
constexpr float kLowLife = 0.33f;
constexpr float kHalfLife = 0.66f;
constexpr uint32_t kLifeFrameColor = 0xFF1FB013u;
constexpr uint32_t kLifeBackColor = 0xFF000000u;
constexpr uint32_t kLifeLowColor = 0xFFFF3300u;
constexpr uint32_t kLifeHalfColor = 0xFFFFFF00u;
constexpr uint32_t kLifeFullColor = 0xFFBFF354u;
// States shown as icons only from this fraction on.
constexpr float kStateThreshold = 0.001f;
// AlignAt: centre horizontally, keep the vertical place.
constexpr int kAlignCentre = 0;
constexpr int kAlignKeep = -1;

void AddColorKeyframe(Node& node, int64_t time, uint32_t argb)
{
    IntrusivePtr<Keyframe> keyframe = MakeIntrusive<Keyframe>(time);
    keyframe->SetColor(argb);
    node.AddKeyframe(keyframe);
}

IntrusivePtr<Node> ChildAt(const IntrusivePtr<Node>& parent, const Vector3& position)
{
    IntrusivePtr<Node> child = MakeIntrusive<Node>();
    child->SetPosition(position, true);
    parent->AddChild(child);
    return child;
}

void KillNode(const IntrusivePtr<Node>& node)
{
    if (node)
        node->Kill(true);
}

IntrusivePtr<Node> BarPart(float width, float height, uint32_t argb, const Vector3& position)
{
    IntrusivePtr<Node> part = MakeIntrusive<Node>();
    SpriteInfo info = part->GetSpriteInfo();
    info.Set(width, height, -1.0f, -1.0f);
    info.SetColor(argb);
    part->ApplySpriteInfo(info);
    part->SetPosition(position, true);
    return part;
}

} // namespace

BattleUnitView::BattleUnitView(const UnitFace& face, const UnitLook& look)
    : m_look(look), m_figure(MakeIntrusive<UnitFaceManager>(face)), m_root(MakeIntrusive<Node>()),
      m_figureNode(MakeIntrusive<Node>())
{
    m_figure->SetParentNode(m_figureNode);
    m_root->AddChild(m_figureNode);
    // std::rand() % 4 gives 0..3, so the start facing is one of the even directions 0, 2, 4 or 6.
    SetDirection(2 * (std::rand() % 4), UnitFaceManager::Standing);
    UpdateFigure(look);

    m_flashHolder = ChildAt(m_root, kFlashHolderPosition);
    m_marker = NodeManager::Instance().CreateNode("/object/status/teamcolor.xml");
    if (m_marker)
        m_root->AddChild(m_marker);
    m_lifeBarHolder = ChildAt(m_root, kLifeBarHolderPosition);
    m_statusIconHolder = ChildAt(m_root, kStatusIconHolderPosition);

    m_root->SetLayer(kViewLayer, true);
    // Binding the root to the game timer makes Now() and every keyframe below run on game time.
    m_root->SetTimer(Core::Instance().GetGameTimer(), true, true);
    MapView::Instance().AddNode(m_root);
    SetCell(m_cell);
    // Invisible until the unit's first real cell.
    m_root->SetAlpha(0);

    // The task keeps refreshing the figure every kFaceUpdatePeriod until the destructor removes
    // it.
    m_faceUpdateTask = MakeIntrusive<FaceUpdateTask>(m_figure);
    (void)Core::Instance().GetTaskManager()->AddTask(m_faceUpdateTask, kFaceUpdatePeriod);
}

BattleUnitView::~BattleUnitView()
{
    if (m_faceUpdateTask)
        Core::Instance().GetTaskManager()->RemoveTask(m_faceUpdateTask);
    if (!m_root)
        return;
    KillNode(m_marker);
    KillNode(m_selector);
    KillNode(m_lifeBarHolder);
    KillNode(m_statusIconHolder);
    KillNode(m_flashHolder);
    // A unit off the map (x below 0) has already faded out or was never shown, so its figure goes
    // at once. Otherwise the figure fades to transparent in place.
    if (m_cell.x < 0)
    {
        KillNode(m_figureNode);
    }
    else
    {
        // The figure fades away where the unit fell.
        m_figureNode->ResetKeyframes();
        // Dropping the figure's pending keyframes leaves the fade as its only animation.
        AddColorKeyframe(*m_figureNode, Now() + kDeathFadeTime, 0x00FFFFFFu);
    }
    // The root lives exactly as long as the figure's fade, so the fade can finish before the tree
    // goes.
    m_root->KillAfter(kDeathFadeTime);
}

int64_t BattleUnitView::Now() const
{
    return m_root->GetTimerTime();
}

void BattleUnitView::UpdateFigure(const UnitLook& look)
{
    m_look = look;
    m_figure->FillFromUnit(look);
    m_figure->Update(true);
}

int BattleUnitView::FacingFromUnseenNeighbour(CellPoint cell)
{
    const BattleGame& battle = BattleGame::Instance();
    const IntrusivePtr<Matrix>& obstacles = battle.GetPathObstacles();
    const IntrusivePtr<Matrix>& zone = battle.GetZoneGrid();
    // Without both grids no facing is chosen, and the caller keeps the current one.
    if (!obstacles || !zone)
        return -1;
    bool found = false;
    CellPoint chosen;
    // The nine cells, the centre included, are visited with i outer and j inner. The last one that
    // passes is kept. If both (-1,0) and (1,1) pass, chosen is cell + (1,1), and the facing is
    // that of (-1,-1): from the unseen cell towards the unit.
    for (int16_t i = -1; i <= 1; ++i)
        for (int16_t j = -1; j <= 1; ++j)
        {
            const CellPoint neighbour = cell + CellPoint(i, j);
            // The zone grid has the map's size; a cell outside it counts as not seen.
            if (obstacles->IsInside(neighbour) && obstacles->At(neighbour) == 0 &&
                (!zone->IsInside(neighbour) || zone->At(neighbour) == 0))
            {
                chosen = neighbour;
                found = true;
            }
        }
    return found ? UnitFaceManager::GetDirection(cell - chosen) : -1;
}

void BattleUnitView::SetCell(CellPoint cell)
{
    if (cell == m_cell)
        return;
    const int64_t now = Now();
    // Leaving for a cell off the map only fades the view out if it was on the map, and the
    // position stays where it was.
    if (cell.x < 0)
    {
        if (m_cell.x >= 0)
            Fade(true);
    }
    else
    {
        const Vector2 point = MapView::Instance().CellToScreen(cell, false);
        // The depth is the negated screen y, so figures lower on the screen get smaller z.
        const Vector3 position(point.x, point.y, -point.y);
        // Coming from off the map is a placement: the root jumps to the cell and fades in. A move
        // between two map cells is a walk instead, one keyframe reaching the new position after
        // kStepTime.
        if (m_cell.x < 0)
        {
            m_root->SetPosition(position, true);
            Fade(false);
            // The unit turns as if it had stepped out of an unseen cell into sight.
            const int facing = FacingFromUnseenNeighbour(cell);
            if (facing >= 0)
                SetDirection(facing, UnitFaceManager::Standing);
        }
        else
        {
            SetDirection(UnitFaceManager::GetDirection(cell - m_cell), UnitFaceManager::Walking);
            // Clearing the root's keyframes drops any step still under way, so only the newest
            // step is animated.
            m_root->ResetKeyframes();
            IntrusivePtr<Keyframe> step = MakeIntrusive<Keyframe>(now + kStepTime);
            step->SetPosition(position);
            m_root->AddKeyframe(step);
        }
    }
    m_cell = cell;
}

void BattleUnitView::SetDirection(int facing, int phase)
{
    // Every walking turn records the battle's current game time as its last walk time.
    if (phase == UnitFaceManager::Walking)
        BattleGame::Instance().SetLastWalkTime(BattleGame::Instance().GetGameTime());
    m_figure->SetDirection(facing, phase);
    m_figure->Update(true);
}

void BattleUnitView::Fade(bool out)
{
    // Old colour keyframes are cleared first, so a fade in right after a fade out replaces it
    // instead of queuing behind it.
    m_root->ClearKeyframeProperty(AnimatedSpriteNode::PropertyColor);
    AddColorKeyframe(*m_root, Now() + kFadeTime, out ? 0x00FFFFFFu : 0xFFFFFFFFu);
}

void BattleUnitView::SetTeamColor(uint32_t argb)
{
    m_teamColor = argb;
    if (m_marker)
        m_marker->SetColor(argb);
}

void BattleUnitView::SetShadowColor(uint32_t argb)
{
    m_figure->SetShadowColour(argb);
}

void BattleUnitView::FlashHit()
{
    // The flash is a copy of the figure's tree, drawn with blend mode 1 in the flash holder above
    // the figure. It fades to transparent and is killed after kFlashTime. If the copy is not a
    // Node, no flash is shown.
    IntrusivePtr<Node> flash = DynamicPointerCast<Node>(m_figureNode->CloneTree(false));
    if (!flash)
        return;
    flash->SetBlendMode(1, true);
    AddColorKeyframe(*flash, Now() + kFlashTime, 0x00FFFFFFu);
    flash->KillAfter(kFlashTime);
    m_flashHolder->AddChild(flash);
}

void BattleUnitView::SetLifeBar(float fraction)
{
    // The bar is rebuilt from scratch on every call, so repeated changes never stack bars.
    m_lifeBarHolder->RemoveAllChildren();
    IntrusivePtr<Node> bar = BuildLifeBar(true, kLifeBarWidth, kLifeBarHeight, fraction);
    bar->SetLayer(m_lifeBarHolder->GetLayer(), true);
    m_lifeBarHolder->AddChild(bar);
}

void BattleUnitView::UpdateStatusIcons(const BattleUnitCondition& condition, bool overloaded)
{
    m_statusIconHolder->RemoveAllChildren();
    std::string text;
    // Icons appear in the order overload, poison, blindness, shock. Poison needs a strength above
    // 0, so a negative value shows nothing. Blindness and shock need more than 0.001.
    if (overloaded)
        text += "#{overload_small}";
    if (condition.poison > 0)
        text += "#{poison_small}";
    if (condition.blindness > kStateThreshold)
        text += "#{blind_small}";
    if (condition.shock > kStateThreshold)
        text += "#{shock_small}";
    if (text.empty())
        return;
    IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(0);
    if (!font)
        return;
    IntrusivePtr<Node> icons = MakeIntrusive<Node>();
    font->BuildText(text, icons, 0xFFFFFFFFu, -1, 0xFF000000u, true);
    icons->AlignAt(Vector2(0.0f, 0.0f), kAlignCentre, kAlignKeep);
    m_statusIconHolder->AddChild(icons);
    // The layer is set after the icons are added, so they take the view's layer too.
    m_statusIconHolder->SetLayer(kViewLayer, true);
}

void BattleUnitView::SetSelected(bool selected)
{
    // The old selector is always removed first, so selecting twice leaves one selector and
    // deselecting leaves none.
    KillNode(m_selector);
    m_selector.Reset();
    if (!selected)
        return;
    m_selector = NodeManager::Instance().CreateNode("/object/status/selector.xml");
    if (!m_selector)
        return;
    m_selector->SetLayer(kSelectorLayer, true);
    m_root->AddChild(m_selector);
}

IntrusivePtr<Node> BuildLifeBar(bool horizontal, float width, float height, float fraction)
{
    // No number counts as empty.
    fraction = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    IntrusivePtr<Node> bar = MakeIntrusive<Node>();
    // The frame is 2 wider and taller than the back, giving a one-unit border on each side. Frame,
    // back and fill stand at z -10, -10.1 and -10.2 in that order.
    bar->AddChild(BarPart(width + 2.0f, height + 2.0f, kLifeFrameColor, Vector3(0.0f, 0.0f, -10.0f)));
    bar->AddChild(BarPart(width, height, kLifeBackColor, Vector3(0.0f, 0.0f, -10.1f)));
    // The fraction is already clamped to 0..1 here. With width 24, a fraction of 0.5 gives a
    // yellow fill 12 wide, 0.2 a red-orange fill 4.8 wide, and 0.7 or more the full-life colour.
    const uint32_t fillColor = fraction < kLowLife ? kLifeLowColor : fraction < kHalfLife ? kLifeHalfColor : kLifeFullColor;
    // The fill stands at -width/2 with its anchor set to x 0 below, so its left edge stays put as
    // the fraction changes.
    IntrusivePtr<Node> fill = BarPart(width * fraction, height, fillColor, Vector3(-width / 2.0f, 0.0f, -10.2f));
    // The fill grows from the bar's left edge.
    SpriteInfo info = fill->GetSpriteInfo();
    info.anchorX = 0.0f;
    fill->ApplySpriteInfo(info);
    bar->AddChild(fill);
    // A vertical bar is the horizontal one turned by a quarter turn, -pi/2.
    if (!horizontal)
        bar->SetRotation(-std::numbers::pi_v<float> / 2.0f, true);
    return bar;
}
