#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"
#include "engine/presentation/nodes/PackedNodeRepository.h"
#include "engine/presentation/scene/Node.h"
#include "game/model/faces/MultiLayerAnimation.h"
#include "game/model/faces/UnitFaceElement.h"

#include <cstdint>
#include <string>
#include <vector>

/// Every face element of the client (read from "data/prototype/faceelement", relative to the
/// working folder), the packed node sets their layers draw from ("data/object/packed") and the
/// layer order of unit figures ("data/preset/unitlayerorder.xml"). The sets and the order are read
/// when the repository is created; the elements by Load or the first lookup, once. Lookups keep
/// load order; ids are not checked for uniqueness and the first element with an id wins.
class UnitFaceRepository : public Singleton<UnitFaceRepository>
{
public:
    /// Loads the elements when none are loaded yet.
    void Load();
    /// Clears the elements and reads every ".xml" file of `folder`: a "unitfaceelement" root gives
    /// one element, a "group" root one per "unitfaceelement" child; invalid elements are logged and
    /// skipped.
    void LoadDirectory(const std::string& folder);

    /// The first element with `id`; null when none.
    [[nodiscard]] IntrusivePtr<UnitFaceElement> FindElement(int32_t id);
    /// The ids of the elements of appearance slot `slot` that fit `gender` (forgender 0 or equal),
    /// permanent ones (lifetime 0) or, with `permanent` false, the others; in load order.
    [[nodiscard]] std::vector<uint32_t> GetElements(int slot, int gender, bool permanent);
    /// A preview figure of one element: its layers' standing pose of the default direction.
    [[nodiscard]] IntrusivePtr<Node> BuildFace(const UnitFaceElement& element);

    /// The packed node set of that name (colour balance 0); null when it cannot be loaded.
    [[nodiscard]] IntrusivePtr<PackedNodeSet> GetPackedSet(const std::string& visual);
    [[nodiscard]] const LayerZOrder& GetLayerOrder() const { return m_layerOrder; }
    [[nodiscard]] size_t GetElementCount() const { return m_elements.size(); }

private:
    friend Singleton<UnitFaceRepository>;

    UnitFaceRepository();
    ~UnitFaceRepository();

    /// Reads one element; appends it when valid, else logs `invalidText` + the file name.
    void AddElement(const XMLElement& element, const std::string& fileName, const char* invalidText, int& count);

    IntrusivePtr<PackedNodeRepository> m_packedGraphics;
    LayerZOrder m_layerOrder;
    std::vector<IntrusivePtr<UnitFaceElement>> m_elements;
};
