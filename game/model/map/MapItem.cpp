/*
 * Places a map object prototype at a cell and turns a state number into that state's obstacle grid
 * and, for visual items, scene nodes under the map view. SetState is the one place where both are
 * rebuilt. It clears earlier nodes first, so repeated calls do not stack nodes. The constructor's
 * call builds only the grid, because m_visual starts false; nodes appear on a later SetState after
 * SetVisual(true). GetHintText picks a localised text key from the prototype type and the current
 * state.
 */
#include "game/model/map/MapItem.h"

#include "engine/core/Log.h"
#include "engine/core/Matrix.h"
#include "engine/presentation/scene/Keyframe.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/map/MapViewHook.h"
#include "game/model/names/GameNames.h"

namespace {

constexpr uint32_t kTransparentWhite = 0x00FFFFFF;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

/// The element node appears from transparent to opaque white within `fadeTime` ms, the first
/// 100 ms before the end only when the fade is long enough to hold them.
void FadeIn(Node& node, int fadeTime)
{
    // Times come from the node's own timer, and old keyframes are reset so an earlier fade does
    // not mix in. Example: at time 1000 with fadeTime 500, the node holds transparent until 1400
    // and is opaque at 1500. With fadeTime 100, only the end keyframe at 1100 is added.
    const int64_t now = node.GetTimerTime();
    node.ResetKeyframes();
    node.SetColor(kTransparentWhite);
    if (fadeTime >= 101)
    {
        IntrusivePtr<Keyframe> hold = MakeIntrusive<Keyframe>(now + fadeTime - 100);
        hold->SetColor(kTransparentWhite);
        node.AddKeyframe(hold);
    }
    IntrusivePtr<Keyframe> end = MakeIntrusive<Keyframe>(now + fadeTime);
    end->SetColor(kOpaqueWhite);
    node.AddKeyframe(end);
}

} // namespace

MapItem::MapItem(CellPoint cell, IntrusivePtr<MapObject> prototype) : m_cell(cell), m_prototype(std::move(prototype))
{
    (void)SetState(0, 0);
}

bool MapItem::SetState(int n, int fadeTime)
{
    if (!m_prototype || !m_prototype->IsValidState(n))
    {
        *GetLog() << LogLevel::Warning << "Invalid MapItemState: " << static_cast<int32_t>(n) << LogEnd();
        return false;
    }
    // With no earlier state, as in the constructor, the previous state counts as 0.
    const int old = m_state == kNoState ? 0 : m_state;
    m_state = static_cast<MapItemState>(n);

    MapViewHook& view = MapViewHook::Get();
    if (m_visual)
    {
        // Old nodes are killed before new ones are cloned, so only the current state's nodes stay
        // in the view.
        ClearNodes();
        const Vector2 p = view.CellToScreen(m_cell, false);
        m_coverNode = m_prototype->CloneCoverNode();
        if (m_coverNode)
        {
            const Vector3& position = m_coverNode->GetPosition();
            // The cloned node's own position is shifted by the cell's screen point, and its z is
            // lowered by the screen y. The ground node's z is instead raised by 4000.
            m_coverNode->SetPosition(Vector3(position.x + p.x, position.y + p.y, position.z - p.y), true);
            view.AddNode(m_coverNode);
        }
        m_groundNode = m_prototype->CloneGroundNode();
        if (m_groundNode)
        {
            const Vector3& position = m_groundNode->GetPosition();
            m_groundNode->SetPosition(Vector3(position.x + p.x, position.y + p.y, position.z + 4000.0f), true);
            view.AddNode(m_groundNode);
        }
    }

    // A fresh zero-filled grid the size of the prototype footprint replaces the previous one on
    // every call.
    m_cellGrid = MakeIntrusive<Matrix>(m_prototype->GetWidth(), m_prototype->GetHeight());
    m_cellGrid->Fill(0);
    int16_t created = 0;
    for (const IntrusivePtr<MapElement>& element : m_prototype->GetElements())
    {
        // An element that lacks state n reuses its record for the previous state.
        const MapElementState& state = element->GetState(element->HasState(n) ? n : old);
        int32_t& cell = m_cellGrid->At(element->GetX(), element->GetY());
        // The larger value wins and -1 overwrites, so the result depends on element order.
        // Example: 2 then -1 gives -1, but -1 then 2 gives 2.
        if (cell < state.obstacleType || state.obstacleType == -1)
            cell = state.obstacleType;
        if (!m_visual || !state.node)
            continue;
        IntrusivePtr<Node> node = state.CloneNode();
        // An element's node index is set only once, by the first item that shows it. The counter
        // counts only elements that get a node here.
        if (element->GetNodeIndex() == -1)
            element->SetNodeIndex(created);
        ++created;
        m_elementNodes.push_back(MakeIntrusive<MapItemNode>(node));
        const CellPoint at = m_cell + CellPoint(element->GetX(), element->GetY());
        const Vector2 q = view.CellToScreen(at, false);
        node->SetPosition(Vector3(q.x, q.y, element->GetZOffset() - q.y), true);
        node->SetVivid(true);
        // With fadeTime 0 the nodes show at once, at their cloned colour.
        if (fadeTime != 0)
            FadeIn(*node, fadeTime);
        view.AddNode(node);
    }
    return true;
}

bool MapItem::IsInsideFootprint(CellPoint offset) const
{
    return m_prototype && offset.x >= 0 && offset.x < m_prototype->GetWidth() && offset.y >= 0 &&
           offset.y < m_prototype->GetHeight();
}

std::string MapItem::GetHintText() const
{
    if (!m_prototype)
        return {};
    const char* key = nullptr;
    // For a door, state 1 shows the opened hint and any other state the closed one. A container in
    // state 0 has no hint.
    if (m_prototype->GetType() == MapObject::kTypeDoor)
        key = m_state == 1 ? "hint.door_opened" : "hint.door_closed";
    else if (m_prototype->GetType() == MapObject::kTypeContainer && m_state != 0)
    {
        // A temporary container shows the same hint in states 1 and 2.
        if (m_prototype->GetName() == GameNames::kTemporaryContainerName)
            key = "hint.temp_container";
        else
            key = m_state == 2 ? "hint.container_opened" : "hint.container_closed";
    }
    // Without a key the language manager is not asked and the result is empty.
    return key ? LanguageManager::Instance().GetText(key) : std::string();
}

void MapItem::ClearNodes()
{
    if (m_coverNode)
        m_coverNode->Kill(true);
    if (m_groundNode)
        m_groundNode->Kill(true);
    // Resetting after Kill drops the item's references, so the next SetState starts without nodes.
    m_coverNode.Reset();
    m_groundNode.Reset();
    // Element holders without a node are skipped, so their Kill is not called.
    for (const IntrusivePtr<MapItemNode>& holder : m_elementNodes)
        if (holder->GetNode())
            holder->GetNode()->Kill(true);
    m_elementNodes.clear();
}
