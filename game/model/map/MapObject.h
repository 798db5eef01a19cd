#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/presentation/scene/Node.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class XMLElement;

/// The look and obstacle of one map element in one item state.
struct MapElementState
{
    /// Value the element adds to the obstacle grid: 0 free, -1 a marker that overrides.
    int obstacleType = 0;
    /// Shift of a door's footprint when it is hit-tested.
    CellPoint zoneOffset;
    /// 0 or less: the node lies on layer 1, else on layer 3.
    int16_t height = 0;
    /// The element's visual in this state; may be null.
    IntrusivePtr<Node> node;

    /// A copy of the node alone (no children), moved to its timer's present; null without a node.
    [[nodiscard]] IntrusivePtr<Node> CloneNode() const;
};

/// One cell of a map object: its offset in the object's footprint and up to three states.
class MapElement : public RefCountedObject
{
public:
    static constexpr int kMaxStates = 3;

    MapElement() = default;
    /// Reads the children x, y, zofs and state of a "mapelement" element; `fileName` is for messages.
    MapElement(const XMLElement& element, const std::string& fileName);

    [[nodiscard]] int16_t GetX() const { return m_x; }
    [[nodiscard]] int16_t GetY() const { return m_y; }
    [[nodiscard]] float GetZOffset() const { return m_zOffset; }
    /// 0 <= n < the number of states read.
    [[nodiscard]] bool HasState(int n) const { return n >= 0 && n < m_stateCount; }
    /// State n (0..2); states beyond the count read are zeroed.
    [[nodiscard]] const MapElementState& GetState(int n) const { return m_states[static_cast<size_t>(n)]; }
    [[nodiscard]] int16_t GetStateCount() const { return m_stateCount; }

    /// Position of this element's node in a placed item's node list; -1 until the first item that
    /// shows the element numbers it (the same for every item of the object).
    [[nodiscard]] int16_t GetNodeIndex() const { return m_nodeIndex; }
    void SetNodeIndex(int16_t index) { m_nodeIndex = index; }

    /// For building objects in code (tests, tools): position and states.
    void SetPosition(int16_t x, int16_t y) { m_x = x; m_y = y; }
    void AddState(const MapElementState& state);

private:
    int16_t m_x = 0;
    int16_t m_y = 0;
    float m_zOffset = 0.0f;
    std::array<MapElementState, kMaxStates> m_states{};
    int16_t m_stateCount = 0;
    int16_t m_nodeIndex = -1;
};

/// A placeable thing of the battle map (a wall piece, a door, a container...): cell-sized elements
/// with up to three visual and obstacle states each.
class MapObject : public RefCountedObject
{
public:
    /// Map object types.
    static constexpr int kTypePlain = 0;
    static constexpr int kTypeDoor = 1;
    static constexpr int kTypeContainer = 2;
    /// The footprint's largest side: an element at x or y of this or more is refused like a negative
    /// one (our largest object is 6 cells wide).
    static constexpr int16_t kMaxSide = 64;

    MapObject() = default;
    /// Reads a map object file ("mapobject" root). A bad file leaves the object without a name.
    explicit MapObject(const std::string& fileName);

    [[nodiscard]] const std::string& GetName() const { return m_name; }
    [[nodiscard]] int GetType() const { return m_type; }
    [[nodiscard]] int16_t GetWidth() const { return m_width; }
    [[nodiscard]] int16_t GetHeight() const { return m_height; }
    [[nodiscard]] const std::vector<IntrusivePtr<MapElement>>& GetElements() const { return m_elements; }

    /// n is a state of this type: 1 state for type 0, 2 for doors, 3 for containers, 2 for types 3
    /// and 4; no state for other types.
    [[nodiscard]] bool IsValidState(int n) const;

    /// Copies of the cover node (layer 4) and ground node (layer 1) alone; null when there is none.
    [[nodiscard]] IntrusivePtr<Node> CloneCoverNode() const;
    [[nodiscard]] IntrusivePtr<Node> CloneGroundNode() const;

    /// For building objects in code (tests, tools).
    void SetName(const std::string& name) { m_name = name; }
    void SetType(int type) { m_type = type; }
    /// The node drawn over the whole object (a roof); put on layer 4 as a file's cover node is.
    void SetCoverNode(IntrusivePtr<Node> node);
    /// Appends the element and widens the footprint to hold it (offsets outside 0 .. kMaxSide - 1 are
    /// refused).
    [[nodiscard]] bool AddElement(const IntrusivePtr<MapElement>& element);

private:
    std::string m_name;
    std::vector<IntrusivePtr<MapElement>> m_elements;
    int m_type = 0;
    int16_t m_width = 0;
    int16_t m_height = 0;
    IntrusivePtr<Node> m_coverNode;
    IntrusivePtr<Node> m_groundNode;
};
