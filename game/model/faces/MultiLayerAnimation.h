#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/presentation/nodes/PackedNodeSet.h"
#include "engine/presentation/scene/Node.h"

#include <string>
#include <vector>

/// The layers to draw, in drawing order, for the frames from `frameIndex` up to the next entry.
class LayerZOrderEntry : public RefCountedObject
{
public:
    int frameIndex = 0;
    std::vector<int> layers;
};

/// The frame-to-layer-order table, greatest frame index first.
using LayerZOrder = std::vector<IntrusivePtr<LayerZOrderEntry>>;

/// A figure made of stacked layers, each a packed node set with one picture per frame. Builds for a
/// frame a node with one child per drawn layer, in the order the layer order table gives for that
/// frame (index order without a table entry), each successive layer `depthStep` further in z.
class MultiLayerAnimation : public RefCountedObject
{
public:
    /// Takes the layers (see SetLayers) and a copy of `order` when given.
    MultiLayerAnimation(const std::vector<IntrusivePtr<PackedNodeSet>>& layers, const LayerZOrder* order,
                        float depthStep);

    /// Stores the layers (index = layer number, null = not drawn) and works out the frame count
    /// common to them; false for an empty vector and, with a warning, when two layers differ.
    bool SetLayers(const std::vector<IntrusivePtr<PackedNodeSet>>& layers);
    /// A new vivid node with the frame's picture of every drawn layer as children; layer numbers of
    /// the order table outside the layers are skipped with a warning.
    [[nodiscard]] IntrusivePtr<Node> CreateLayerNode(int frame) const;
    /// The entry with the greatest frame index not above `frame`; null when none.
    [[nodiscard]] IntrusivePtr<LayerZOrderEntry> FindFrameOrder(int frame) const;

    /// Reads a layer order file ("multilayerorder" of "frameorder" entries); an empty table, with a
    /// warning when the root element is wrong, otherwise.
    [[nodiscard]] static LayerZOrder LoadLayerZOrder(const std::string& fileName);

    [[nodiscard]] const std::vector<IntrusivePtr<PackedNodeSet>>& GetLayers() const { return m_layers; }
    /// Replaces one layer without recounting frames (null empties it); ignored outside the layers.
    void SetLayer(int index, const IntrusivePtr<PackedNodeSet>& layer);
    [[nodiscard]] size_t GetFrameCount() const { return m_frameCount; }
    [[nodiscard]] float GetDepthStep() const { return m_depthStep; }
    [[nodiscard]] const LayerZOrder& GetLayerOrder() const { return m_order; }

private:
    std::vector<IntrusivePtr<PackedNodeSet>> m_layers;
    size_t m_frameCount = 0;
    float m_depthStep = 0.0f;
    LayerZOrder m_order;
};
