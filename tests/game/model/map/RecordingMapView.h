#pragma once

#include "game/model/map/MapViewHook.h"

#include <vector>

namespace testsupport {

/// A map view that records how the model sets it up and keeps the nodes hung under it; installed for
/// the life of the object.
class RecordingMapView : public MapViewHook
{
public:
    struct SetUp
    {
        int16_t width;
        int16_t height;
        IntrusivePtr<Node> background;
    };

    RecordingMapView() { MapViewHook::Install(this); }
    ~RecordingMapView() override { MapViewHook::Install(nullptr); }

    void SetMap(int16_t width, int16_t height, const IntrusivePtr<Node>& background) override
    {
        m_width = width;
        m_height = height;
        m_setUps.push_back(SetUp{width, height, background});
        m_nodes.clear();
    }
    void SetSize(int16_t width, int16_t height) override
    {
        m_width = width;
        m_height = height;
    }
    Vector2 CellToScreen(CellPoint cell, bool) const override
    {
        const float fx = static_cast<float>(cell.x) - static_cast<float>(m_width) * 0.5f;
        const float fy = static_cast<float>(cell.y) - static_cast<float>(m_height) * 0.5f;
        return Vector2((fx + fy + 1.0f) * 30.0f, (fy - fx) * 15.0f);
    }
    void AddNode(const IntrusivePtr<Node>& node) override { m_nodes.push_back(node); }

    std::vector<SetUp> m_setUps;
    std::vector<IntrusivePtr<Node>> m_nodes;

private:
    int16_t m_width = 50;
    int16_t m_height = 50;
};

} // namespace testsupport
