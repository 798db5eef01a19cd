/*
 * Keeps delayed bursts. Add stores a whole tree copy with its emitter rule. ProcessDue, run by Add
 * and by the render list's node update, bursts each copy whose timer reached its time into the
 * schedule's render list.
 */
#include "engine/presentation/scene/NodeSchedule.h"

#include "engine/presentation/scene/Node.h"

#include <algorithm>

NodeSchedule::NodeSchedule(RenderList& scene) : m_scene(scene) {}

NodeSchedule::~NodeSchedule() = default;

void NodeSchedule::Clear()
{
    m_entries.clear();
}

void NodeSchedule::Add(IntrusivePtr<Node> node, int64_t time)
{
    if (!node)
        return;
    IntrusivePtr<Node> copy = StaticPointerCast<Node>(node->CloneTree(true));
    copy->SetCurrentTime(0);
    const int64_t now = copy->GetTimerTime();
    // The life is shifted by the delay: death 900, now 100 and time 600 give 1400. A death time of
    // 0 stays 0.
    if (copy->GetDeathTime() != 0 && time > now)
        copy->SetDeathTime(copy->GetDeathTime() + (time - now));
    m_entries.push_back(Entry{time, copy});
    ProcessDue();
}

void NodeSchedule::ProcessDue()
{
    // A burst may schedule further entries: search afresh after each one.
    for (;;)
    {
        auto due = std::find_if(m_entries.begin(), m_entries.end(),
                                [](const Entry& e) { return e.time <= e.node->GetTimerTime(); });
        if (due == m_entries.end())
            return;
        IntrusivePtr<Node> node = due->node;
        // The entry is erased before the burst, so it cannot be found again.
        m_entries.erase(due);
        node->Burst(&m_scene);
    }
}

void NodeSchedule::RemoveLayerRange(int from, int to)
{
    std::erase_if(m_entries, [from, to](const Entry& e) {
        const int layer = e.node->GetLayer();
        return layer >= from && layer <= to;
    });
}
