#pragma once

#include "engine/core/IntrusivePtr.h"

#include <cstdint>
#include <vector>

class Node;
class RenderList;

/// Timed node actions: copies of node trees that burst when their time comes (delayed life-time
/// ends). Bursts spawn their copies into the schedule's render list.
class NodeSchedule
{
public:
    explicit NodeSchedule(RenderList& scene);
    ~NodeSchedule();
    NodeSchedule(const NodeSchedule&) = delete;
    NodeSchedule& operator=(const NodeSchedule&) = delete;

    /// Schedules a copy of `node`'s tree to burst at `time` (ms of the node's timer); the copy
    /// keeps the same life after the delayed start. Runs ProcessDue at once.
    void Add(IntrusivePtr<Node> node, int64_t time);
    /// Bursts and drops every entry whose time its node's timer has reached.
    void ProcessDue();
    /// Drops every entry whose node's layer lies in [from, to].
    void RemoveLayerRange(int from, int to);
    [[nodiscard]] size_t GetSize() const { return m_entries.size(); }
    void Clear();

private:
    struct Entry
    {
        int64_t time = 0;
        IntrusivePtr<Node> node;
    };

    RenderList& m_scene;
    std::vector<Entry> m_entries;
};
