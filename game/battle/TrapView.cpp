/*
 * Builds and animates the map nodes of one trap. The constructor puts the optional visual and the
 * coloured marker under one root node and hands it to the map view. SetPosition turns cell changes
 * into placement and fades. Fade replaces the root's colour animation with one keyframe 800 ms
 * ahead on the root's timer.
 */
#include "game/battle/TrapView.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/Node.h"
#include "game/model/map/MapView.h"

namespace {

constexpr int kTrapLayer = 3;
// The marker stands just behind the visual.
constexpr float kMarkerDepth = 0.2f;

} // namespace

TrapView::TrapView(const std::string& visualFile, bool enemy) : m_root(MakeIntrusive<Node>())
{
    NodeManager& nodes = NodeManager::Instance();
    if (!visualFile.empty())
        if (IntrusivePtr<Node> visual = nodes.CreateNode(visualFile))
            m_root->AddChild(visual);
    m_marker = nodes.CreateNode("/object/status/enemystatus.xml");
    if (m_marker)
    {
        m_marker->SetPosition(Vector3(0.0f, 0.0f, kMarkerDepth), true);
        m_marker->SetColor(enemy ? kEnemyColor : kFriendColor);
        m_root->AddChild(m_marker);
    }
    m_root->SetLayer(kTrapLayer, true);
    m_root->SetTimer(Core::Instance().GetGameTimer(), true, true);
    MapView::Instance().AddNode(m_root);
    // Invisible until the trap's first real cell, which fades it in from here; a trap reported
    // gone before it was ever seen keeps its view at the origin, unseen.
    m_root->SetAlpha(0);
}

TrapView::~TrapView()
{
    m_root->Kill(true);
}

void TrapView::SetPosition(CellPoint position)
{
    if (position == m_position)
        return;
    // x -1 covers both unseen and gone. Example from the start state {-1,-1000}: {4,7} places the
    // root and fades it in, {5,7} only records the cell, {-1,-1} fades it out, and {6,2} places it
    // there and fades it in again.
    if (position.x == -1)
    {
        Fade(true);
        *GetLog() << LogLevel::Hint << "Trap disappear" << LogEnd();
    }
    else if (m_position.x == -1)
    {
        const Vector2 point = MapView::Instance().CellToScreen(position, false);
        m_root->SetPosition(Vector3(point.x, point.y, -point.y), true);
        Fade(false);
    }
    m_position = position;
}

void TrapView::Fade(bool out)
{
    // Drops the root's earlier colour keyframes so only the new fade target remains.
    m_root->ClearKeyframeProperty(AnimatedSpriteNode::PropertyColor);
    IntrusivePtr<Keyframe> keyframe = MakeIntrusive<Keyframe>(m_root->GetTimerTime() + kFadeTime);
    keyframe->SetColor(out ? 0x00FFFFFFu : 0xFFFFFFFFu);
    m_root->AddKeyframe(keyframe);
}
