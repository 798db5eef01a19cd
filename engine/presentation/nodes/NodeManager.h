#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/presentation/scene/Node.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class XMLElement;

/// The engine's factory of scene nodes described in node files (XML whose root element is "node").
/// Each file is read once into a prototype tree kept by the file name exactly as the caller gave
/// it; callers only ever get deep copies, so changes to a created node never reach the cache.
/// Also builds line, outline and path nodes from points.
class NodeManager : public Singleton<NodeManager>
{
public:
    /// A copy of the file's prototype, started: unless it is an emitter, every time of the tree
    /// (keyframes, death times, ...) is moved by `startTime` ms, 0 meaning the copy's timer's now.
    /// Null when the file cannot be loaded.
    [[nodiscard]] IntrusivePtr<Node> CreateNode(const std::string& fileName, int64_t startTime = 0);
    /// A deep copy of the cached prototype with times relative to 0; null when loading failed.
    [[nodiscard]] IntrusivePtr<Node> GetPrototype(const std::string& fileName);
    /// The cached prototype itself (loaded on first request). A failed load is not cached: it logs
    /// "Failed to load node from ..." and a later call tries again.
    [[nodiscard]] IntrusivePtr<Node> LoadPrototype(const std::string& fileName);
    /// Reads the file (never from the cache) and parses its root "node" element onto `target`, or
    /// onto a new node when `target` is null. Null on a missing file, a wrong root element, or a
    /// file that is already being read further up (a file applying or nesting itself).
    [[nodiscard]] IntrusivePtr<Node> LoadNodeFile(const std::string& fileName, IntrusivePtr<Node> target);
    /// Builds a node from the children of a "node" element, onto `target` or a new node; the
    /// result may be another node than `target` when the element holds "replace". `fileName`
    /// is only used in messages.
    [[nodiscard]] IntrusivePtr<Node> ParseNode(const XMLElement& element, IntrusivePtr<Node> target,
                                               const std::string& fileName);

    /// A bar from a to b, line width thick, coloured `argb`, without texture.
    [[nodiscard]] IntrusivePtr<Node> CreateLineNode(const Vector3& a, const Vector3& b, uint32_t argb);
    /// An empty node with one line child per edge of the closed outline through the points.
    [[nodiscard]] IntrusivePtr<Node> CreatePolylineNode(const std::vector<Vector3>& points, uint32_t argb);
    /// An empty node with a line child per segment at depth 0 (n segments when closed, n - 1 when
    /// not) and, while joints are drawn, a dot of 5 line widths at each segment's end point.
    [[nodiscard]] IntrusivePtr<Node> CreatePathNode(const std::vector<Vector2>& points, uint32_t argb, bool closed);
    /// The outline of the axis-aligned rectangle with corners a and b at depth 0.
    [[nodiscard]] IntrusivePtr<Node> CreateQuadNode(const Vector2& a, const Vector2& b, uint32_t argb);
    /// The outline through the sorted corners; the two corners keep their own depth and the other
    /// two take the mean depth.
    [[nodiscard]] IntrusivePtr<Node> CreateQuadNode(const Vector3& a, const Vector3& b, uint32_t argb);

    [[nodiscard]] float GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(float width) { m_lineWidth = width; }
    [[nodiscard]] bool GetDrawJoints() const { return m_drawJoints; }
    void SetDrawJoints(bool draw) { m_drawJoints = draw; }

    /// Deepest nesting of nodes that node files may describe (through "node", "apply" and
    /// "replace"); a node below it is refused with an error, so that a hostile file cannot exhaust
    /// the stack.
    static constexpr int kMaxNesting = 256;

    /// Whether a prototype of this name is cached.
    [[nodiscard]] bool HasPrototype(const std::string& fileName) const { return m_prototypes.count(fileName) != 0; }

private:
    friend Singleton<NodeManager>;
    NodeManager() = default;
    ~NodeManager() = default;

    /// A child node from a "node"-like element: its own content when it has child elements,
    /// otherwise the prototype of the file its text names.
    [[nodiscard]] IntrusivePtr<Node> ReadChildNode(const XMLElement& element, const std::string& fileName);

    float m_lineWidth = 1.0f;
    bool m_drawJoints = true;
    std::map<std::string, IntrusivePtr<Node>> m_prototypes;
    /// Files being read right now (by their path on disk), so that a file reached again through
    /// its own "apply", "replace" or "node" elements is refused instead of recursing forever.
    std::set<std::string> m_filesInProgress;
    /// Nodes being parsed right now, one inside the other.
    int m_nesting = 0;
};
