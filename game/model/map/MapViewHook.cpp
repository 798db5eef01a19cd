#include "game/model/map/MapViewHook.h"

#include "engine/presentation/scene/Node.h"

namespace {

/// Keeps the map size and the map's nodes until the real map view is installed.
class StandInMapView : public MapViewHook
{
public:
    void SetMap(int16_t width, int16_t height, const IntrusivePtr<Node>& background) override
    {
        SetSize(width, height);
        m_root = MakeIntrusive<Node>();
        if (background)
            m_root->AddChild(background);
    }

    void SetSize(int16_t width, int16_t height) override
    {
        m_width = width;
        m_height = height;
    }

    Vector2 CellToScreen(CellPoint cell, bool /*withCamera*/) const override
    {
        const float fx = static_cast<float>(cell.x) - static_cast<float>(m_width) * 0.5f;
        const float fy = static_cast<float>(cell.y) - static_cast<float>(m_height) * 0.5f;
        return Vector2((fx + fy + 1.0f) * 30.0f, (fy - fx) * 15.0f);
    }

    void AddNode(const IntrusivePtr<Node>& node) override
    {
        if (!m_root)
            m_root = MakeIntrusive<Node>();
        m_root->AddChild(node);
    }

private:
    int16_t m_width = 50;
    int16_t m_height = 50;
    IntrusivePtr<Node> m_root;
};

MapViewHook* g_installed = nullptr;

} // namespace

MapViewHook& MapViewHook::Get()
{
    if (g_installed)
        return *g_installed;
    // Never destroyed: nodes must not outlive the core services that are torn down at exit.
    static StandInMapView* standIn = new StandInMapView();
    return *standIn;
}

void MapViewHook::Install(MapViewHook* view)
{
    g_installed = view;
}
