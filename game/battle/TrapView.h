#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <string>

class Node;

/// A trap on the map: its placed visual and a side marker (red for an enemy trap, yellow for the
/// own side's), on layer 3 under the map view's root, on the game timer. It fades in over 800 ms
/// where the trap is first seen and out when it is no longer; destruction kills the nodes.
class TrapView : public RefCountedObject
{
public:
    /// ms of a fade.
    static constexpr int64_t kFadeTime = 800;
    static constexpr uint32_t kEnemyColor = 0xFFFF0000u;
    static constexpr uint32_t kFriendColor = 0xFFFFFF00u;

    /// The visual of `visualFile` (left out when empty or missing) and the marker, at the node
    /// origin and transparent until the first SetPosition with a real cell fades it in.
    TrapView(const std::string& visualFile, bool enemy);
    ~TrapView() override;

    /// x -1 fades the view out ("Trap disappear"); the first real cell after a hidden state places
    /// it there and fades it in; a visible view keeps its place. The same position does nothing.
    void SetPosition(CellPoint position);
    /// Fades to transparent (`out`) or opaque over 800 ms from the current colour.
    void Fade(bool out);

    [[nodiscard]] CellPoint GetPosition() const { return m_position; }
    [[nodiscard]] const IntrusivePtr<Node>& GetRoot() const { return m_root; }
    [[nodiscard]] const IntrusivePtr<Node>& GetMarker() const { return m_marker; }

private:
    IntrusivePtr<Node> m_root;
    CellPoint m_position{-1, -1000};
    IntrusivePtr<Node> m_marker;
};
