/*
 * Builds map object prototypes from their XML files. Each "mapelement" child becomes an element
 * with up to kMaxStates state records: obstacle value, zone offset, height and node. AddElement
 * grows the footprint to cover every accepted element, and MapItem sizes its obstacle grid from
 * that footprint. Cover, ground and element nodes are copied through the Node copy constructor for
 * each use, so every placed item gets its own node objects. IsValidState fixes how many states
 * each type has.
 */
#include "game/model/map/MapObject.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Node.h"
#include "game/model/map/MapPrototypeFile.h"
#include "game/model/prototypes/PrototypeFile.h"

#include <algorithm>

namespace {

IntrusivePtr<Node> CopyNodeAlone(const IntrusivePtr<Node>& node)
{
    if (!node)
        return nullptr;
    // A null node stays null; otherwise a new node is made with Node's copy constructor.
    return MakeIntrusive<Node>(*node);
}

} // namespace

IntrusivePtr<Node> MapElementState::CloneNode() const
{
    IntrusivePtr<Node> copy = CopyNodeAlone(node);
    // The copy's time is shifted with the source node's current timer time.
    if (copy)
        copy->ShiftTime(node->GetTimerTime(), true);
    return copy;
}

MapElement::MapElement(const XMLElement& element, const std::string& fileName)
{
    for (const XMLElement::Child& child : element.GetChildren())
    {
        const std::string& text = child.element->GetText();
        // Children with other names are ignored. x and y go through StringToShort.
        if (child.name == "x")
            m_x = StringToShort(text);
        else if (child.name == "y")
            m_y = StringToShort(text);
        else if (child.name == "zofs")
            m_zOffset = FileFloat(fileName, "mapelement/zofs", text);
        else if (child.name == "state" && m_stateCount < kMaxStates)
        {
            // The record is filled in place, so fields missing from the file keep their defaults
            // (obstacle 0, height 0, no node).
            MapElementState& state = m_states[static_cast<size_t>(m_stateCount)];
            for (const XMLElement::Child& field : child.element->GetChildren())
            {
                const std::string& value = field.element->GetText();
                if (field.name == "obstacletype")
                    state.obstacleType = StringToInt(value);
                else if (field.name == "zoneoffsetx")
                    state.zoneOffset.x = StringToShort(value);
                else if (field.name == "zoneoffsety")
                    state.zoneOffset.y = StringToShort(value);
                else if (field.name == "height")
                    state.height = StringToShort(value);
                else if (field.name == "node")
                    state.node = NodeManager::Instance().ParseNode(*field.element, nullptr, fileName);
            }
            ++m_stateCount;
        }
    }
    // Layers are set only after all fields are read, because "height" may come after "node" in the
    // file.
    for (int i = 0; i < m_stateCount; ++i)
    {
        MapElementState& state = m_states[static_cast<size_t>(i)];
        if (state.node)
            state.node->SetLayer(state.height < 1 ? 1 : 3, false);
    }
    // An element without states is still returned, with default records only.
    if (m_stateCount == 0)
        *GetLog() << LogLevel::Warning << "MapElement: state missed" << LogEnd();
}

void MapElement::AddState(const MapElementState& state)
{
    // States past kMaxStates are silently ignored, as when reading a file.
    if (m_stateCount < kMaxStates)
        m_states[static_cast<size_t>(m_stateCount++)] = state;
}

MapObject::MapObject(const std::string& fileName)
{
    // Returning here leaves the name empty, which the repository treats as a corrupt prototype.
    const IntrusivePtr<XMLElement> object = LoadMapPrototypeRoot(fileName, "mapobject", "Invalid object prototype: ");
    if (!object)
        return;
    for (const XMLElement::Child& child : object->GetChildren())
    {
        const std::string& text = child.element->GetText();
        if (child.name == "name")
            m_name = text;
        else if (child.name == "type")
            m_type = StringToInt(text);
        else if (child.name == "covernode")
        {
            m_coverNode = NodeManager::Instance().ParseNode(*child.element, nullptr, fileName);
            if (m_coverNode)
                m_coverNode->SetLayer(4, true);
        }
        else if (child.name == "groundnode")
        {
            m_groundNode = NodeManager::Instance().ParseNode(*child.element, nullptr, fileName);
            if (m_groundNode)
                m_groundNode->SetLayer(1, true);
        }
        else if (child.name == "mapelement")
        {
            IntrusivePtr<MapElement> element = MakeIntrusive<MapElement>(*child.element, fileName);
            // A refused element is logged and not stored, so it does not widen the footprint.
            if (!AddElement(element))
                *GetLog() << LogLevel::Warning << fileName << ": invalid element position: (" << element->GetX()
                          << ", " << element->GetY() << ")" << LogEnd();
        }
    }
}

bool MapObject::IsValidState(int n) const
{
    // Example: type 2 allows states 0, 1 and 2 but not 3. Type 5 or a negative n allows none.
    int count = 0;
    switch (m_type)
    {
    case 0: count = 1; break;
    case 1: count = 2; break;
    case 2: count = 3; break;
    case 3: count = 2; break;
    case 4: count = 2; break;
    default: count = 0; break;
    }
    return n >= 0 && n < count;
}

void MapObject::SetCoverNode(IntrusivePtr<Node> node)
{
    m_coverNode = std::move(node);
    if (m_coverNode)
        m_coverNode->SetLayer(4, true);
}

IntrusivePtr<Node> MapObject::CloneCoverNode() const
{
    return CopyNodeAlone(m_coverNode);
}

IntrusivePtr<Node> MapObject::CloneGroundNode() const
{
    return CopyNodeAlone(m_groundNode);
}

bool MapObject::AddElement(const IntrusivePtr<MapElement>& element)
{
    // Every placed item holds a grid of the footprint's size.
    if (element->GetX() < 0 || element->GetY() < 0 || element->GetX() >= kMaxSide || element->GetY() >= kMaxSide)
        return false;
    // The footprint only grows, to the largest offset plus one. Example: elements at x 0 and 5
    // give width 6.
    m_width = std::max<int16_t>(m_width, static_cast<int16_t>(element->GetX() + 1));
    m_height = std::max<int16_t>(m_height, static_cast<int16_t>(element->GetY() + 1));
    m_elements.push_back(element);
    return true;
}
