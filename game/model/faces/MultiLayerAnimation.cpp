/*
 * Builds the node of one frame of a layered figure. SetLayers stores the packed node sets and
 * checks that they share a frame count. LoadLayerZOrder reads the order table and sorts it by
 * descending frame index. FindFrameOrder relies on that sort to pick a frame's entry, and
 * CreateLayerNode stacks the chosen layers' pictures with growing depth.
 */
#include "game/model/faces/MultiLayerAnimation.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/Vector3.h"
#include "engine/core/XMLElement.h"
#include "engine/core/XMLLoader.h"

#include <algorithm>

MultiLayerAnimation::MultiLayerAnimation(const std::vector<IntrusivePtr<PackedNodeSet>>& layers,
                                         const LayerZOrder* order, float depthStep)
    : m_depthStep(depthStep)
{
    (void)SetLayers(layers);
    // Without a table the order stays empty, and every frame draws its layers in index order.
    if (order)
        m_order = *order;
}

bool MultiLayerAnimation::SetLayers(const std::vector<IntrusivePtr<PackedNodeSet>>& layers)
{
    m_layers = layers;
    // The count is reset first, so an empty vector leaves it at 0.
    m_frameCount = 0;
    if (m_layers.empty())
        return false;
    for (const IntrusivePtr<PackedNodeSet>& layer : m_layers)
    {
        if (!layer)
            continue;
        // The first non-null layer sets the count. With layers of 10, 10 and 12 frames, the third
        // one triggers the warning; the layers stay stored and the count stays 10.
        if (m_frameCount == 0)
            m_frameCount = layer->GetSlotCount();
        else if (layer->GetSlotCount() != m_frameCount)
        {
            *GetLog() << LogLevel::Warning << "MultiLayerAnimation: layers have different frame count" << LogEnd();
            return false;
        }
    }
    return true;
}

void MultiLayerAnimation::SetLayer(int index, const IntrusivePtr<PackedNodeSet>& layer)
{
    if (index >= 0 && static_cast<size_t>(index) < m_layers.size())
        m_layers[static_cast<size_t>(index)] = layer;
}

IntrusivePtr<LayerZOrderEntry> MultiLayerAnimation::FindFrameOrder(int frame) const
{
    // Greatest frame index first: the first entry not above the frame is the one.
    for (const IntrusivePtr<LayerZOrderEntry>& entry : m_order)
    {
        // This works only on a table sorted greatest first. For entries at frames 20, 5 and 0,
        // frame 7 gets the entry for 5; with no entry at 0, frame 3 gets null.
        if (entry->frameIndex <= frame)
            return entry;
    }
    return nullptr;
}

IntrusivePtr<Node> MultiLayerAnimation::CreateLayerNode(int frame) const
{
    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    node->SetVivid(true);
    const IntrusivePtr<LayerZOrderEntry> entry = FindFrameOrder(frame);
    const size_t count = entry ? entry->layers.size() : m_layers.size();
    for (size_t i = 0; i < count; ++i)
    {
        const int number = entry ? entry->layers[i] : static_cast<int>(i);
        if (number < 0 || static_cast<size_t>(number) >= m_layers.size())
        {
            *GetLog() << LogLevel::Warning << "MultiLayerAnimation: invalid layer index: " << number << LogEnd();
            continue;
        }
        const IntrusivePtr<PackedNodeSet>& layer = m_layers[static_cast<size_t>(number)];
        if (!layer)
            continue;
        IntrusivePtr<Node> picture = layer->GetNode(frame);
        if (!picture)
            continue;
        picture->SetVivid(true);
        // Depth follows the drawing position i, not the layer number, and skipped layers still use
        // up their position. For example, i = 2 with a step of 0.1 gives a z of 0.2.
        picture->SetPosition(Vector3(0.0f, 0.0f, static_cast<float>(i) * m_depthStep), true);
        node->AddChild(picture);
    }
    return node;
}

LayerZOrder MultiLayerAnimation::LoadLayerZOrder(const std::string& fileName)
{
    LayerZOrder order;
    IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(fileName);
    const IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
    // The root's first child must be the "multilayerorder" element.
    if (!root || root->GetChildren().empty() || root->GetChildren().front().name != "multilayerorder")
    {
        *GetLog() << LogLevel::Warning << "Invalid LayerZOrder file: " << fileName << LogEnd();
        return order;
    }
    for (const XMLElement::Child& child : root->GetChildren().front().element->GetChildren())
    {
        if (child.name != "frameorder")
            continue;
        IntrusivePtr<LayerZOrderEntry> entry = MakeIntrusive<LayerZOrderEntry>();
        bool hasIndex = false;
        for (const XMLElement::Child& value : child.element->GetChildren())
        {
            if (value.name == "frameindex")
            {
                entry->frameIndex = StringToInt(value.element->GetText());
                hasIndex = true;
            }
            else if (value.name == "nextlayerindex")
                entry->layers.push_back(StringToInt(value.element->GetText()));
        }
        // Entries without a frame index are dropped.
        if (hasIndex)
            order.push_back(entry);
    }
    // A stable sort keeps file order among equal frame indexes, so FindFrameOrder returns the
    // first one listed.
    std::stable_sort(order.begin(), order.end(),
                     [](const IntrusivePtr<LayerZOrderEntry>& a, const IntrusivePtr<LayerZOrderEntry>& b) {
                         return a->frameIndex > b->frameIndex;
                     });
    return order;
}
